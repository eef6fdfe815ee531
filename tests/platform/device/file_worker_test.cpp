#include "platform/device/file_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(FileWorker, RunsJobsInOrderAndHandsTheirResultsToWhoeverPolls) {
    platform::FileWorker worker;
    std::vector<int> order;  // written by the worker only
    auto first = worker.Run([&] {
        order.push_back(1);
        return std::string("one");
    });
    worker.Post([&] { order.push_back(2); });
    auto third = worker.Run([&] {
        order.push_back(3);
        return 3;
    });
    while (!third->IsDone())
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(first->Result(), "one");
    EXPECT_EQ(third->Result(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // Stopped (as at exit), it runs what it is still given at once, on the caller's thread.
    worker.Stop();
    const auto caller = std::this_thread::get_id();
    auto late = worker.Run([&] { return std::this_thread::get_id() == caller; });
    ASSERT_TRUE(late->IsDone());
    EXPECT_TRUE(late->Result());
}

TEST(FileWorker, DropsATaskNobodyHoldsAndJoinsWithJobsStillQueued) {
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    std::atomic<bool> started{false};
    std::thread releaser;
    {
        platform::FileWorker worker;
        worker.Post([&] {
            while (!release)
                std::this_thread::sleep_for(1ms);
        });
        worker.Run([&] { return ++ran; });  // released at once: skipped
        auto held = worker.Run([&] { return ++ran; });
        worker.Post([&] { ++ran; });
        release = true;
        worker.WaitIdle();
        EXPECT_TRUE(held->IsDone());
        EXPECT_EQ(held->Result(), 1);
        EXPECT_EQ(ran, 2);

        // Destroyed while a job runs and another waits: the running one finishes, the other is dropped.
        release = false;
        worker.Post([&] {
            started = true;
            while (!release)
                std::this_thread::sleep_for(1ms);
            ++ran;
        });
        worker.Post([&] { ran += 100; });
        while (!started)
            std::this_thread::sleep_for(1ms);
        releaser = std::thread([&] {
            std::this_thread::sleep_for(20ms);
            release = true;
        });
    }
    releaser.join();
    EXPECT_EQ(ran, 3);
}

}  // namespace
