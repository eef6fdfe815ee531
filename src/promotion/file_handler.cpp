/*
 * Reads and writes whole files through POSIX calls, refusing to open a link as the final path
 * component. Replacing content goes through a synced sibling file and a rename, so a reader finds
 * either the old content or the new, while appending writes in place. Replace() hands its reason
 * to the caller; the WriteFile() overloads log it instead.
 */
#include "promotion/file_handler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

namespace Orvelle::Bellmast {

namespace {

// write() may take only part of the data: if 4 of 10 bytes go out, the next call starts at offset
// 4 with 6 left. A result of zero counts as failure, which keeps the loop from spinning. Empty
// content succeeds without a write.
bool WriteAll(int fd, std::string_view content) {
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

void LogFailure(const std::string& what, const std::string& file, const std::string& reason) {
    platform::log::Error("FileHandler: cannot " + what + " " + platform::log::Quoted(file) + ": " + reason);
}

// The content of a regular file reached without following a link; nothing when it is missing.
bool ReadWhole(const std::string& file, std::string& out) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the type check below then
    // refuses it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) LogFailure("read", file, std::strerror(errno));
        return false;
    }
    struct stat info {};
    // Asking the descriptor, not the path, ensures that the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        LogFailure("read", file, "it is not a plain file");
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // Drops the unfilled tail when the file turned out shorter than its reported size.
    out.resize(got);
    ::close(fd);
    return true;
}

}  // namespace

// Calls for the same `file` must not overlap, since they share one temporary name.
bool FileHandler::Replace(const std::string& file, std::string_view content, std::string& error) {
    const std::string temporary = file + ".tmp";
    // A leftover from an interrupted run must go, or O_EXCL would make the open below fail.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        error = "cannot replace " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Synced before the rename, so that after a crash `file` does not name content that never
    // reached the disk.
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    // Saved because close() may change errno; a failed rename sets its own afterwards.
    const int writeErrno = errno;
    ::close(fd);
    // rename() replaces a link at `file` by the new file, never writing through it.
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        error = std::strerror(written ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void FileHandler::WriteFile(const std::string& file, std::string_view text, bool append) {
    std::string error;
    if (!append) {
        if (!Replace(file, text, error)) LogFailure("write", file, error);
        return;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogFailure("write", file, std::strerror(errno));
        return;
    }
    if (!WriteAll(fd, text)) LogFailure("write", file, std::strerror(errno));
    ::close(fd);
}

void FileHandler::WriteFile(const std::string& file, const std::vector<std::byte>& datas) {
    std::string error;
    if (!Replace(file, {reinterpret_cast<const char*>(datas.data()), datas.size()}, error))
        LogFailure("write", file, error);
}

// A missing or refused file gives an empty string, the same as an empty file.
std::string FileHandler::ReadFile(const std::string& file) {
    std::string out;
    ReadWhole(file, out);
    return out;
}

std::vector<std::byte> FileHandler::ReadBytes(const std::string& file) {
    std::string out;
    if (!ReadWhole(file, out)) return {};
    const auto* begin = reinterpret_cast<const std::byte*>(out.data());
    return {begin, begin + out.size()};
}

}  // namespace Orvelle::Bellmast
