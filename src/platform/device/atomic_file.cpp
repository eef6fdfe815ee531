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

// A plain file of its own: not a fifo or a device, and no second name (a hard link) through which
// the truncation and the writes would reach another file.
bool IsPlainFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

// The file that a write to `target` replaces: `target` itself, or, when it is a symbolic link, the
// file at the end of its chain of links (so the links stay and keep naming it).
bool FollowLinks(const std::filesystem::path& target, std::filesystem::path& file, std::string& error) {
    constexpr int kMaxLinks = 40;  // as the kernel allows in one path
    std::filesystem::path path = target;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        std::error_code code;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, code))) {
            file = path;
            return true;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(path, code);
        if (code) {
            error = fmt::format("could not read the link '{}': {}", path.string(), code.message());
            return false;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    error = fmt::format("'{}' is a chain of more than {} symbolic links", target.string(), kMaxLinks);
    return false;
}

// Something left at the temporary's name that is not a plain file (a link, a folder, a fifo, a
// second name of another file) would fail every write or be written through; it is taken out of
// the way. A name that is only a link goes (nothing is lost with it); a folder, with whatever it
// holds, is kept aside.
bool ClearBlockingTemporary(const std::filesystem::path& temporary, std::string& error) {
    struct stat info {};
    if (::lstat(temporary.c_str(), &info) != 0) return true;  // nothing there, or open says why
    if (S_ISREG(info.st_mode) && info.st_nlink == 1) return true;
    if (S_ISDIR(info.st_mode)) {
        if (!KeepFileAside(temporary, "blocking", error).empty()) return true;
        // Another writer may have moved it first.
        return ::lstat(temporary.c_str(), &info) != 0 && errno == ENOENT;
    }
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        error = fmt::format("could not remove '{}', which is in the way: {}", temporary.string(),
                            ErrnoText(errno));
        return false;
    }
    return true;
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
    std::filesystem::path file;
    if (!FollowLinks(target, file, error)) return false;
    const std::filesystem::path temporary = AtomicWriteTemporaryPath(file);
    // Each round either writes or clears one thing found at the temporary's name; only something
    // that keeps reappearing there runs out the rounds.
    constexpr int kMaxRounds = 100;
    for (int round = 0; round < kMaxRounds; ++round) {
        if (!ClearBlockingTemporary(temporary, error)) return false;
        // O_NONBLOCK: a fifo that appeared since the check must not hang the save.
        FileDescriptor handle(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
        if (!handle.Valid()) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) continue;  // cleared next round
            error = fmt::format("could not create '{}': {}", temporary.string(), ErrnoText(errno));
            return false;
        }
        if (!LockExclusive(handle.Get())) {
            error = fmt::format("could not lock '{}': {}", temporary.string(), ErrnoText(errno));
            return false;
        }
        if (!StillNamed(handle.Get(), temporary) || !IsPlainFile(handle.Get())) continue;

        // From here on this writer owns the temporary until it is renamed or removed.
        auto fail = [&](std::string_view step) {
            error = fmt::format("could not {} '{}': {}", step, temporary.string(), ErrnoText(errno));
            ::unlink(temporary.c_str());
            return false;
        };
        if (::ftruncate(handle.Get(), 0) != 0) return fail("truncate");
        if (!WriteAll(handle.Get(), contents)) return fail("write");
        if (::fsync(handle.Get()) != 0) return fail("sync");
        if (::rename(temporary.c_str(), file.c_str()) != 0) {
            error = fmt::format("could not rename '{}' to '{}': {}", temporary.string(), file.string(),
                                ErrnoText(errno));
            ::unlink(temporary.c_str());
            return false;
        }
        if (!SyncFolder(file.parent_path(), error)) {
            error =
                fmt::format("'{}' was replaced but may not survive a power loss: {}", file.string(), error);
            return false;
        }
        return true;
    }
    error = fmt::format("could not write '{}': something other than a plain file keeps appearing there",
                        temporary.string());
    return false;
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
