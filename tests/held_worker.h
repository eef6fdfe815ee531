#pragma once
// Holds the shared file worker busy until released (or destroyed), so that a test can show what a
// frame does while file work is still waiting.

#include <future>

#include "platform/device/file_worker.h"

namespace test {

class HeldWorker {
  public:
    HeldWorker() {
        platform::FileWorker::Shared().Post([held = release_.get_future().share()] { held.wait(); });
    }
    ~HeldWorker() { Release(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

    void Release() {
        if (released_) return;
        released_ = true;
        release_.set_value();
    }

  private:
    std::promise<void> release_;
    bool released_ = false;
};

}  // namespace test
