#pragma once
// Runs the real gloamward executable in a child process and captures its streams and exit code.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace gloamward::app {

struct ProcessOutput {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// A temporary file that a child process writes one of its streams to.
class CaptureFile {
  public:
    CaptureFile() : path_(testing::TempDir() + "gloamward_capture_XXXXXX"), fd_(mkstemp(path_.data())) {}
    ~CaptureFile() {
        if (fd_ >= 0) {
            close(fd_);
            unlink(path_.c_str());
        }
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return fd_; }

    std::string Contents() const {
        std::string contents;
        char buffer[4096];
        lseek(fd_, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            contents.append(buffer, static_cast<std::size_t>(n));
        return contents;
    }

  private:
    std::string path_;
    int fd_;
};

// Runs it with `args`, in this process's environment with `environment` ("NAME=value" each) laid
// over it.
inline ProcessOutput RunGloamward(const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment = {}) {
    const std::string binary = GLOAMWARD_BINARY;
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view inherited = *entry;
        bool replaced = false;
        for (const std::string& given : environment) {
            const std::string_view name = std::string_view(given).substr(0, given.find('=') + 1);
            replaced = replaced || inherited.starts_with(name);
        }
        if (!replaced) envp.push_back(*entry);
    }
    for (const std::string& given : environment)
        envp.push_back(const_cast<char*>(given.c_str()));
    envp.push_back(nullptr);

    CaptureFile out;
    CaptureFile err;
    EXPECT_GE(out.fd(), 0);
    EXPECT_GE(err.fd(), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    ProcessOutput output;
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << binary << ": error " << spawnError;
        return output;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) output.exitCode = WEXITSTATUS(status);
    output.out = out.Contents();
    output.err = err.Contents();
    return output;
}

}  // namespace gloamward::app
