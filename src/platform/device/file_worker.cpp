#include "platform/device/file_worker.h"

#include <cstdlib>
#include <exception>

#include "platform/core/log.h"

namespace platform {

FileWorker& FileWorker::Shared() {
    // Never destroyed: statics torn down after it at exit (the engine's routines) may still give
    // it jobs, which then run at once.
    static FileWorker* const worker = [] {
        auto* made = new FileWorker();
        std::atexit([] { worker->Stop(); });
        return made;
    }();
    return *worker;
}

FileWorker::FileWorker() : thread_([this] { Loop(); }) {}

FileWorker::~FileWorker() { Stop(); }

void FileWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FileWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    job();  // stopped (the process is ending): nothing waits any more
}

void FileWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return (jobs_.empty() && !running_) || stopping_; });
}

void FileWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) break;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& error) {
            log::Error(std::string("FileWorker: a job failed: ") + error.what());
        }
        job = nullptr;  // what the job held goes here, off the frame
        lock.lock();
        running_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace platform
