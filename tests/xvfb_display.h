#pragma once
// A private X display for tests that need a real window: Xvfb, on a display number it picks
// itself (-displayfd tells which, once it is ready), stopped at the end. X tools (xdotool, xwd)
// run against it with RunOnDisplay.
//
//   test::XvfbDisplay display;
//   ASSERT_TRUE(display.Started()) << display.Error();
//   display.UseInThisProcess();          // or pass display.Environment() to a child
//
// Windows on it draw with SDL's software renderer into a plain X image, without OpenGL: the
// OpenGL that Xvfb offers is Mesa's software one, which keeps memory past exit in libraries it has
// unloaded by then, where the leak checker can tell it from ours by nothing.
//
// A machine without Xvfb or the tools fails the test with a line saying what to install.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace test {

// What a command printed on its standard output, and its exit code (-1: it did not run or exit).
struct CommandResult {
    int exitCode = -1;
    std::string out;
};

namespace xvfb_internal {

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Spawns `args` (looked up on PATH) with `environment` ("NAME=value" each) laid over this
// process's, stdin from /dev/null, stdout to `outFd` (-1: /dev/null) and stderr to /dev/null.
// Descriptors made without close-on-exec stay open in the child.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                   int outFd) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view inherited = *entry;
        bool replaced = false;
        for (const std::string& given : environment)
            replaced = replaced || inherited.starts_with(given.substr(0, given.find('=') + 1));
        if (!replaced) envp.push_back(*entry);
    }
    for (const std::string& given : environment)
        envp.push_back(const_cast<char*>(given.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

inline int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace xvfb_internal

// "" when `program` is on PATH, else the line that says to install Debian's `package`.
inline std::string MissingTool(const std::string& program, const std::string& package) {
    if (xvfb_internal::OnPath(program)) return "";
    return program + " is not installed: install Debian's " + package + " (scripts/setup installs it)";
}

class XvfbDisplay {
  public:
    explicit XvfbDisplay(int width = 1600, int height = 1400) {
        error_ = MissingTool("Xvfb", "xvfb");
        if (!error_.empty()) return;
        int ready[2];
        if (pipe(ready) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        pid_ = xvfb_internal::Spawn(
            {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
             std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
             // Without it the server resets when its last client leaves, and a window opened
             // during the reset finds no display.
             "-noreset"},
            {}, -1);
        close(ready[1]);
        if (pid_ < 0) {
            close(ready[0]);
            error_ = "cannot start Xvfb";
            return;
        }
        // Xvfb writes the display number and a newline once it accepts clients.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{ready[0], POLLIN, 0};
            if (poll(&wait, 1, 200) <= 0) continue;
            char buffer[32];
            const ssize_t n = read(ready[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<size_t>(n));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos) {
            error_ = "Xvfb did not start a display";
            Stop();
            return;
        }
        name_ = ":" + number.substr(0, number.find('\n'));
    }
    ~XvfbDisplay() { Stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Started() const { return !name_.empty(); }
    const std::string& Error() const { return error_; }
    // ":N"
    const std::string& Name() const { return name_; }
    // What a process needs to open its windows here.
    std::vector<std::string> Environment() const {
        return {"DISPLAY=" + name_, "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"};
    }
    void UseInThisProcess() const {
        for (const std::string& entry : Environment()) {
            const size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }

  private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        xvfb_internal::Wait(pid_);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

// Runs an X tool such as {"xdotool", "search", "--name", "x"} on `display`; waits for it.
inline CommandResult RunOnDisplay(const XvfbDisplay& display, const std::vector<std::string>& args) {
    CommandResult result;
    char path[] = "/tmp/gloamward_x_tool_XXXXXX";
    const int out = mkstemp(path);
    if (out < 0) return result;
    unlink(path);
    const pid_t pid = xvfb_internal::Spawn(args, display.Environment(), out);
    if (pid > 0) result.exitCode = xvfb_internal::Wait(pid);
    lseek(out, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, static_cast<size_t>(n));
    close(out);
    return result;
}

// One display for every test of a fixture's suite, for windows in this process: started before the
// suite's first test, stopped after its last. A test's SetUp asserts `display_->Started()`.
//
//   class WindowPan : public test::WithSuiteDisplay<test::WorldTest> { ... };
template <typename Base>
class WithSuiteDisplay : public Base {
  public:
    static void SetUpTestSuite() {
        display_ = new XvfbDisplay();
        if (display_->Started()) display_->UseInThisProcess();
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

  protected:
    static inline XvfbDisplay* display_ = nullptr;
};

}  // namespace test
