#include "platform/device/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

namespace platform {
namespace {

std::string ErrnoText(int errorNumber) { return std::strerror(errorNumber); }

// Closes the descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool LockExclusive(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// True while `fd` is still the file at `path`: another writer may have renamed the temporary we
// opened over the target while we waited for the lock, or removed it after a failure.
bool StillNamed(int fd, const std::filesystem::path& path) {
    struct stat byFd {};
    struct stat byPath {};
    if (::fstat(fd, &byFd) != 0 || ::stat(path.c_str(), &byPath) != 0) return false;
    return byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path name = folder.empty() ? std::filesystem::path(".") : folder;
    FileDescriptor dir(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid() || ::fsync(dir.Get()) != 0) {
        error = fmt::format("could not sync folder '{}': {}", name.string(), ErrnoText(errno));
        return false;
    }
    return true;
}

// Renames without ever replacing an existing file. Falls back to link + unlink on file systems
// without RENAME_NOREPLACE.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        int failure = errno;
        ::unlink(to.c_str());
        return failure;
    }
    return 0;
}

std::string UtcTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::filesystem::path AtomicWriteTemporaryPath(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    return temporary;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents, std::string& error) {
    const std::filesystem::path temporary = AtomicWriteTemporaryPath(target);
    for (;;) {
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (!file.Valid()) {
            error = fmt::format("could not create '{}': {}", temporary.string(), ErrnoText(errno));
            return false;
        }
        if (!LockExclusive(file.Get())) {
            error = fmt::format("could not lock '{}': {}", temporary.string(), ErrnoText(errno));
            return false;
        }
        if (!StillNamed(file.Get(), temporary)) continue;  // lost a race with another writer

        // From here on this writer owns the temporary until it is renamed or removed.
        auto fail = [&](std::string_view step) {
            error = fmt::format("could not {} '{}': {}", step, temporary.string(), ErrnoText(errno));
            ::unlink(temporary.c_str());
            return false;
        };
        if (::ftruncate(file.Get(), 0) != 0) return fail("truncate");
        if (!WriteAll(file.Get(), contents)) return fail("write");
        if (::fsync(file.Get()) != 0) return fail("sync");
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            error = fmt::format("could not rename '{}' to '{}': {}", temporary.string(), target.string(),
                                ErrnoText(errno));
            ::unlink(temporary.c_str());
            return false;
        }
        if (!SyncFolder(target.parent_path(), error)) {
            error =
                fmt::format("'{}' was replaced but may not survive a power loss: {}", target.string(), error);
            return false;
        }
        return true;
    }
}

std::filesystem::path KeepFileAside(const std::filesystem::path& file, std::string_view label,
                                    std::string& error) {
    const std::string base = fmt::format("{}.{}-{}", file.string(), label, UtcTimestamp());
    constexpr int kMaxAttempts = 1000;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        std::filesystem::path aside = attempt == 1 ? base : fmt::format("{}-{}", base, attempt);
        int failure = RenameNoReplace(file, aside);
        if (failure == 0) return aside;
        if (failure != EEXIST) {
            error = fmt::format("could not rename '{}' to '{}': {}", file.string(), aside.string(),
                                ErrnoText(failure));
            return {};
        }
    }
    error = fmt::format("could not rename '{}': {} kept-aside names '{}...' are taken", file.string(),
                        kMaxAttempts, base);
    return {};
}

}  // namespace platform
