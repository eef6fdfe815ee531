/*
 * Writes a run's output through a memory buffer to a file descriptor. Write collects text, Flush
 * and Close push it out, and the first fault is kept, after which further text is dropped.
 */
#include "run_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gloamward::app {
namespace {

// Large enough that a run writes to the disk now and then, not at every line.
constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

RunOutputFile::~RunOutputFile() {
    if (fd_ >= 0) Close();
}

bool RunOutputFile::Open(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    buffer_.reserve(kBufferBytes);
    return true;
}

void RunOutputFile::Write(std::string_view text) {
    if (fd_ < 0 || Failed()) return;
    // Flushing first keeps the order, also for a text too large to buffer, which is then written
    // directly. With 65000 bytes waiting, 1000 more would pass 65536.
    if (buffer_.size() + text.size() > kBufferBytes) Flush();
    if (text.size() > kBufferBytes) {
        WriteOut(text);
        return;
    }
    buffer_.append(text);
}

void RunOutputFile::Flush() {
    WriteOut(buffer_);
    buffer_.clear();
}

void RunOutputFile::WriteOut(std::string_view text) {
    while (fd_ >= 0 && !Failed() && !text.empty()) {
        const ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as an I/O error, as retrying it could loop forever. A partial
        // write goes round again with the rest.
        if (written <= 0) {
            Fail(written < 0 ? errno : EIO);
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool RunOutputFile::Close() {
    if (fd_ < 0) return !Failed();
    Flush();
    // Some file systems tell a failed write only here.
    if (::close(fd_) != 0 && errno != EINTR) Fail(errno);
    fd_ = -1;
    return !Failed();
}

void RunOutputFile::Fail(int error) {
    if (!Failed()) fault_ = std::strerror(error);
}

}  // namespace gloamward::app
