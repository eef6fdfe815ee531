#pragma once
// `FileWorker`: one thread that does file work (reading, checking, renaming and removing files)
// so that no frame waits for the disk.
//
// Jobs run one at a time, in the order they were given. `Run` returns a task whose result the
// frame polls without blocking:
//
//   auto task = platform::FileWorker::Shared().Run([path] { return ReadAndCheck(path); });
//   co_await platform::Until{[&] { return task->IsDone(); }};
//   Use(task->Result());
//
// A job must own everything it touches (copies of paths and limits, never a pointer to a
// component): the component that asked may be gone when it runs. A task nobody holds any more is
// dropped before it starts, so a destroyed caller costs nothing; work that must happen even then
// (removing a file) goes through `Post`, which always runs. Stopping (or destroying) the worker
// lets the running job finish, drops the jobs not started yet and joins the thread; a job given
// after that runs at once on the caller's thread. The shared worker stops at exit.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

// The result of one job given to `FileWorker::Run`.
template <class T>
class FileTask {
  public:
    // True once the job ran; Result() may be read from then on.
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    T& Result() { return *result_; }

  private:
    friend class FileWorker;
    std::optional<T> result_;
    std::atomic<bool> done_{false};
};

class FileWorker {
  public:
    // The worker of the process, started on first use and joined at exit.
    static FileWorker& Shared();

    FileWorker();
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    // Runs `job` (returning a T) on the worker; skipped when the task is released before it starts.
    template <class Job>
    auto Run(Job job) -> std::shared_ptr<FileTask<decltype(job())>> {
        using T = decltype(job());
        auto task = std::make_shared<FileTask<T>>();
        Post([weak = std::weak_ptr<FileTask<T>>(task), job = std::move(job)]() mutable {
            const auto held = weak.lock();
            if (!held) return;
            held->result_.emplace(job());
            held->done_.store(true, std::memory_order_release);
        });
        return task;
    }

    // Runs `job` on the worker, whoever waits for it.
    void Post(std::function<void()> job);

    // Drops the jobs not started, waits for the running one and joins the thread.
    void Stop();

    // Blocks until every job given so far has run (tests and benchmarks; never in a frame).
    void WaitIdle();

  private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a job is running
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
