#pragma once
// Runs the real gloamward executable in a child process and captures its streams and exit code.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

// Whose rights a run has: this process's, or, when this process is root, those of the user
// "nobody", for a test of what file permissions refuse (root passes them by).
enum class Rights { Own, Unprivileged };

// Empty when a run with Rights::Unprivileged can start: this process is not root (the run keeps
// its rights), or the user "nobody" may read and enter each of `paths` (the executable, its
// libraries' folder, the content). Otherwise why not, for the test to skip with: a checkout in a
// folder that only root may enter cannot be run as anyone else.
inline std::string WhyUnprivilegedCannotRun(const std::vector<std::string>& paths) {
    if (geteuid() != 0) return {};
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return "there is no user 'nobody' to run as";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(255);
        for (size_t i = 0; i < paths.size(); ++i)
            if (access(paths[i].c_str(), R_OK | X_OK) != 0) _exit(static_cast<int>(i) + 1);
        _exit(0);
    }
    if (child < 0) return std::string("cannot fork: ") + std::strerror(errno);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the check as 'nobody' did not end";
    const int code = WEXITSTATUS(status);
    if (code == 0) return {};
    if (code == 255) return "cannot become the user 'nobody'";
    return "the user 'nobody' cannot read and enter '" + paths[static_cast<size_t>(code) - 1] + "'";
}

// The executable started with `args`, in this process's environment with `environment`
// ("NAME=value" each) laid over it, running until Wait().
class RunningGloamward {
  public:
    RunningGloamward(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                     Rights rights = Rights::Own) {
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

        EXPECT_GE(out_.fd(), 0);
        EXPECT_GE(err_.fd(), 0);
        if (rights == Rights::Unprivileged && geteuid() == 0) {
            StartAsNobody(binary, argv, envp);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out_.fd(), 1);
        posix_spawn_file_actions_adddup2(&actions, err_.fd(), 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        const sigset_t ending = EndingSignals();
        posix_spawnattr_setsigdefault(&attributes, &ending);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const int spawnError =
            posix_spawn(&pid_, binary.c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (spawnError != 0) {
            ADD_FAILURE() << "cannot start " << binary << ": error " << spawnError;
            pid_ = -1;
        }
    }
    // A run that was never waited for is stopped.
    ~RunningGloamward() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    RunningGloamward(const RunningGloamward&) = delete;
    RunningGloamward& operator=(const RunningGloamward&) = delete;

    // Whether it has ended (then Wait() answers at once).
    bool Ended() {
        if (pid_ <= 0 || ended_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        Record(status);
        return true;
    }

    // Sends it `signal` (SIGTERM: it quits as at the end of its frames).
    void Signal(int signal) {
        if (pid_ > 0 && !ended_) kill(pid_, signal);
    }

    // Waits for its end, and what it wrote.
    ProcessOutput Wait() {
        if (pid_ > 0 && !ended_) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            Record(status);
        }
        ProcessOutput output;
        output.exitCode = exitCode_;
        output.out = out_.Contents();
        output.err = err_.Contents();
        pid_ = -1;
        return output;
    }

  private:
    // The signals that end a program, which the run gets with their default actions, as from a
    // terminal, whatever this process ignores (a test started in the background ignores SIGINT).
    static constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
    static sigset_t EndingSignals() {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int ending : kEndingSignals)
            sigaddset(&signals, ending);
        return signals;
    }

    // posix_spawn cannot change the user: the child gives up root's rights itself, between fork
    // and exec, where it may only make system calls.
    void StartAsNobody(const std::string& binary, std::vector<char*>& argv, std::vector<char*>& envp) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            ADD_FAILURE() << "no user 'nobody' to run " << binary << " as";
            return;
        }
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        pid_ = fork();
        if (pid_ == 0) {
            for (const int ending : kEndingSignals)
                sigaction(ending, &byDefault, nullptr);
            const int in = open("/dev/null", O_RDONLY);
            if (in < 0 || dup2(in, 0) < 0 || dup2(out_.fd(), 1) < 0 || dup2(err_.fd(), 2) < 0 ||
                setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(127);
            execve(binary.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (pid_ < 0) ADD_FAILURE() << "cannot start " << binary << ": " << std::strerror(errno);
    }

    void Record(int status) {
        ended_ = true;
        if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    }

    CaptureFile out_;
    CaptureFile err_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
};

// Runs it with `args`, in this process's environment with `environment` ("NAME=value" each) laid
// over it, and waits for its end.
inline ProcessOutput RunGloamward(const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment = {},
                                  Rights rights = Rights::Own) {
    return RunningGloamward(args, environment, rights).Wait();
}

}  // namespace gloamward::app
