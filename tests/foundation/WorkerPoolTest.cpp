// The shared worker pool: jobs run off the calling thread and hand their results back through the main
// loop; at most kMaxThreads run at once and the rest start in the order they were queued; the waits end
// when the jobs have or when the time is up.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"

namespace plat {
namespace {

// Jobs that note when they start and then wait until the test lets each one go.
class Gate {
  public:
    explicit Gate(std::size_t jobs) : open_(jobs, false) {}
    // However the test ends, no job is left waiting on a gate that has gone.
    ~Gate() {
        openAll();
        EXPECT_TRUE(WorkerPool::shared().waitUntilIdle(10));
    }

    std::function<void()> job(std::size_t index) {
        return [this, index] {
            std::unique_lock lock(mutex_);
            started_.push_back(index);
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_[index]; });
        };
    }
    // The jobs started so far, in the order they started, once at least `count` have (bounded wait).
    std::vector<std::size_t> started(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return started_.size() >= count; });
        return started_;
    }
    void open(std::size_t index) {
        std::lock_guard lock(mutex_);
        open_[index] = true;
        changed_.notify_all();
    }
    void openAll() {
        std::lock_guard lock(mutex_);
        std::fill(open_.begin(), open_.end(), true);
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> started_;
    std::vector<bool> open_;
};

class WorkerPoolTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pool().waitUntilIdle(10)) << "jobs of an earlier test still run"; }
    void TearDown() override { EXPECT_TRUE(pool().drainMainLoopUntilIdle(10)); }
    static WorkerPool& pool() { return WorkerPool::shared(); }
};

TEST_F(WorkerPoolTest, JobsRunOffTheCallingThreadAndHandBackThroughTheMainLoop) {
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;  // main thread only
    std::vector<int> results;
    // A job hands back a result, whose handling sets off a second job.
    pool().run([&] {
        const std::thread::id here = std::this_thread::get_id();
        RunLoop::main().post([&, here] {
            ranOn.push_back(here);
            results.push_back(1);
            pool().run([&] {
                const std::thread::id there = std::this_thread::get_id();
                RunLoop::main().post([&, there] {
                    ranOn.push_back(there);
                    results.push_back(2);
                });
            });
        });
    });
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(pool().drainMainLoopUntilIdle(10));
    EXPECT_EQ(results, (std::vector<int>{1, 2}));
    ASSERT_EQ(ranOn.size(), 2u);
    EXPECT_NE(ranOn[0], main);
    EXPECT_NE(ranOn[1], main);
    EXPECT_EQ(pool().outstanding(), 0u);
}

TEST_F(WorkerPoolTest, AtMostTheThreadCapRunAtOnceAndTheRestStartInTheOrderQueued) {
    constexpr std::size_t kCap = WorkerPool::kMaxThreads;
    constexpr std::size_t kJobs = kCap + 3;
    Gate gate(kJobs);
    for (std::size_t i = 0; i < kJobs; ++i) pool().run(gate.job(i));

    std::vector<std::size_t> started = gate.started(kCap);
    ASSERT_EQ(started.size(), kCap);
    std::sort(started.begin(), started.end());
    std::vector<std::size_t> first(kCap);
    std::iota(first.begin(), first.end(), 0);
    EXPECT_EQ(started, first);
    EXPECT_EQ(pool().outstanding(), kJobs);
    // Nothing ends while every job waits: the waits give up when the time is up.
    EXPECT_FALSE(pool().waitUntilIdle(0));
    EXPECT_FALSE(pool().waitUntilOutstanding(kJobs - 1, 0));
    EXPECT_FALSE(pool().drainMainLoopUntilIdle(0));

    // Each job let go frees one thread, which takes the job queued longest.
    for (std::size_t i = 0; i < 3; ++i) {
        gate.open(i);
        started = gate.started(kCap + i + 1);
        ASSERT_EQ(started.size(), kCap + i + 1);
        EXPECT_EQ(started.back(), kCap + i);
    }
    EXPECT_TRUE(pool().waitUntilOutstanding(kJobs - 3, 10));
    EXPECT_EQ(pool().outstanding(), kJobs - 3);

    gate.openAll();
    EXPECT_TRUE(pool().waitUntilIdle(10));
    EXPECT_EQ(pool().outstanding(), 0u);
}

}  // namespace
}  // namespace plat
