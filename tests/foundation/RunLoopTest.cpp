/*
 * Drives the process-wide RunLoop::main through a ManualClock. The tests cover the order of posted
 * work, timers firing at their own times, repeats, cancelling, moving fire dates and the lifetime
 * of Timer objects. Because the loop is shared, each test installs a fresh clock, and installing a
 * clock drops every pending timer and piece of work; this keeps tests from seeing each other's
 * leftovers. A second fixture runs on the system clock to cover overdue repeats, the wake handler
 * and a wait ended by work posted from another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace plat {
namespace {

// The manual clock starts here, so fire dates are written as kStart + offset and elapsed() reports
// seconds since it.
constexpr double kStart = 1'000'000.0;

class RunLoopTest : public ::testing::Test {
  protected:
    // A new clock per test also clears whatever an earlier test left queued, as
    // InstallingAClockDropsPendingTimersAndWork shows.
    void SetUp() override {
        clock_ = std::make_shared<ManualClock>(kStart);
        loop().useManualClock(clock_);
    }
    // Puts the loop back on the system clock, so later suites do not inherit a frozen time.
    void TearDown() override { loop().useManualClock(nullptr); }
    static RunLoop& loop() { return RunLoop::main(); }
    // Clock::seconds() follows the installed manual clock; inside a timer action this reads that
    // timer's own time.
    double elapsed() const { return Clock::seconds() - kStart; }

    std::shared_ptr<ManualClock> clock_;
};

// "c" is posted while "a" runs, so it queues behind "b". drain keeps going until the queue is
// empty, including work added during the drain. Nothing runs at post time.
TEST_F(RunLoopTest, PostedWorkRunsInOrderIncludingWorkPostedWhileDraining) {
    std::vector<std::string> seen;
    loop().post([&] {
        seen.push_back("a");
        loop().post([&] { seen.push_back("c"); });
    });
    loop().post([&] { seen.push_back("b"); });
    EXPECT_TRUE(seen.empty());
    loop().drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

// advance(0) moves no time but still runs posted work, including work posted from another thread.
TEST_F(RunLoopTest, WorkPostedFromAnotherThreadIsDrainedByAdvance) {
    int ran = 0;
    std::thread other([&] { loop().post([&] { ++ran; }); });
    other.join();
    loop().advance(0);
    EXPECT_EQ(ran, 1);
}

// advance(2.0) fires everything due at or before kStart + 2 in time order, with ties in the order
// they were added. The clock stands at each timer's own time while it fires, so "first" sees 1.0,
// not 2.0. "beyond" stays pending.
TEST_F(RunLoopTest, AdvanceFiresTimersInTimeOrderAtTheirOwnTimes) {
    std::vector<std::pair<std::string, double>> fired;
    auto record = [&](std::string name) { return [&, name] { fired.emplace_back(name, elapsed()); }; };
    loop().addTimer(kStart + 2.0, 0, record("late"));
    loop().addTimer(kStart + 1.0, 0, record("first"));
    loop().addTimer(kStart + 1.0, 0, record("second"));  // same time: order of adding
    loop().addTimer(kStart + 5.0, 0, record("beyond"));

    loop().advance(2.0);
    std::vector<std::pair<std::string, double>> expected{{"first", 1.0}, {"second", 1.0}, {"late", 2.0}};
    EXPECT_EQ(fired, expected);
    EXPECT_DOUBLE_EQ(elapsed(), 2.0);
    EXPECT_TRUE(loop().nextFireDate().has_value());
    EXPECT_DOUBLE_EQ(*loop().nextFireDate(), kStart + 5.0);
}

// Work posted by a timer's action runs before the next timer fires, even when both timers fall
// within one advance.
TEST_F(RunLoopTest, WorkPostedByATimerRunsBeforeTheNextTimer) {
    std::vector<std::string> seen;
    loop().addTimer(kStart + 1.0, 0, [&] {
        seen.push_back("tick");
        loop().post([&] { seen.push_back("posted"); });
    });
    loop().addTimer(kStart + 2.0, 0, [&] { seen.push_back("next"); });
    loop().advance(3.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"tick", "posted", "next"}));
}

TEST_F(RunLoopTest, RepeatingTimerKeepsItsRhythmAndStopsWhenCancelledFromItsOwnAction) {
    std::vector<double> at;
    TimerId id = 0;
    id = loop().addTimer(kStart + 1.0, 1.5, [&] {
        at.push_back(elapsed());
        if (at.size() == 3) loop().cancelTimer(id);
    });
    loop().advance(10.0);
    EXPECT_EQ(at, (std::vector<double>{1.0, 2.5, 4.0}));
    EXPECT_FALSE(loop().isPending(id));
}

// At 1.0 the new timer is set for 1.5, which lies past this advance's end at 1.2. It fires only
// once a later advance of 0.3 reaches 1.5.
TEST_F(RunLoopTest, TimerAddedWhileFiringFiresInTheSameAdvanceWhenDue) {
    std::vector<double> at;
    loop().addTimer(kStart + 1.0, 0, [&] {
        at.push_back(elapsed());
        loop().addTimer(loop().now() + 0.5, 0, [&] { at.push_back(elapsed()); });
    });
    loop().advance(1.2);
    EXPECT_EQ(at, (std::vector<double>{1.0}));
    loop().advance(0.3);
    EXPECT_EQ(at, (std::vector<double>{1.0, 1.5}));
}

// Moving the timer from 1.0 to 3.0 means 2.9 seconds are not enough. Once the one-shot timer
// fires, it has no fire date left.
TEST_F(RunLoopTest, SetFireDateMovesAPendingTimer) {
    int fired = 0;
    TimerId id = loop().addTimer(kStart + 1.0, 0, [&] { ++fired; });
    loop().setFireDate(id, kStart + 3.0);
    EXPECT_EQ(loop().fireDate(id), kStart + 3.0);
    loop().advance(2.9);
    EXPECT_EQ(fired, 0);
    loop().advance(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loop().fireDate(id), std::nullopt);
}

// Neither the timer due at 1.0 nor the posted work runs after the swap, however far the new clock
// advances.
TEST_F(RunLoopTest, InstallingAClockDropsPendingTimersAndWork) {
    int ran = 0;
    loop().addTimer(kStart + 1.0, 0, [&] { ++ran; });
    loop().post([&] { ++ran; });
    loop().useManualClock(std::make_shared<ManualClock>(kStart));
    loop().advance(5.0);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop().nextFireDate(), std::nullopt);
}

// The delay counts from now: 0.09 falls short of 0.1, and the following advance fires it once.
TEST_F(RunLoopTest, PerformAfterDelayRunsOnceAfterTheDelay) {
    int ran = 0;
    performAfterDelay(0.1, [&] { ++ran; });
    loop().advance(0.09);
    EXPECT_EQ(ran, 0);
    loop().advance(1.0);
    EXPECT_EQ(ran, 1);
}

// The loop holds a scheduled Timer alive after the caller's last reference goes. Once a one-shot
// has fired, the loop lets go, so the weak pointer expires and a later advance fires nothing.
TEST_F(RunLoopTest, OneShotTimerFiresOnceWithItsUserInfoAndIsReleasedAfterwards) {
    auto info = std::make_shared<std::string>("alert");
    std::vector<std::string> seen;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduled(
            1.5, false,
            [&](Timer& t) { seen.push_back(*std::static_pointer_cast<std::string>(t.userInfo())); }, info);
        weak = timer;
        EXPECT_TRUE(timer->isValid());
        EXPECT_DOUBLE_EQ(timer->fireDate(), kStart + 1.5);
    }
    ASSERT_FALSE(weak.expired()) << "the run loop keeps a scheduled timer alive";
    loop().advance(1.4);
    EXPECT_TRUE(seen.empty());
    loop().advance(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"alert"}));
    EXPECT_TRUE(weak.expired());
    loop().advance(5.0);
    EXPECT_EQ(seen.size(), 1u);
}

// Fires at 3 and 6. The second action invalidates the timer, so isValid turns false right away, no
// fire happens at 9 or later, and the timer is released.
TEST_F(RunLoopTest, RepeatingTimerInvalidatedFromItsActionStopsAndIsReleased) {
    int fired = 0;
    std::weak_ptr<Timer> weak = Timer::scheduled(3.0, true, [&](Timer& t) {
        if (++fired == 2) t.invalidate();
        EXPECT_EQ(t.isValid(), fired < 2);
    });
    loop().advance(20.0);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(weak.expired());
}

// Worked times: the first fire is at 3. At 4 the fire date moves to 7, and the rhythm restarts
// from there every 3 seconds, giving 7, 10 and 13 by the end at 13. After invalidate, setFireDate
// is ignored.
TEST_F(RunLoopTest, MovingARepeatingTimersFireDatePostponesItsNextFireAndRestartsTheRhythm) {
    std::vector<double> at;
    auto timer = Timer::scheduled(3.0, true, [&](Timer&) { at.push_back(elapsed()); });
    loop().advance(4.0);  // fired at 3
    timer->setFireDate(loop().now() + 3.0);
    EXPECT_DOUBLE_EQ(timer->fireDate(), kStart + 7.0);
    loop().advance(9.0);
    EXPECT_EQ(at, (std::vector<double>{3.0, 7.0, 10.0, 13.0}));
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    timer->setFireDate(loop().now() + 1.0);  // no effect on an invalid timer
    loop().advance(10.0);
    EXPECT_EQ(at.size(), 4u);
}

// Installing a clock invalidates Timer objects as well as dropping their loop entries.
TEST_F(RunLoopTest, TimersDroppedWithTheClockAreNoLongerValid) {
    auto timer = Timer::scheduled(1.0, true, [](Timer&) {});
    loop().useManualClock(std::make_shared<ManualClock>(kStart));
    EXPECT_FALSE(timer->isValid());
}

// The app's own loop, on the system clock.
class SystemRunLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { RunLoop::main().useManualClock(nullptr); }
};

// Scheduled 10.5 seconds ago with a 1-second repeat: runOnce fires it once, not eleven times. The
// next date is scheduled + 11, the first repeat slot after now. Cancelling keeps this timer out of
// later tests on the shared loop.
TEST_F(SystemRunLoopTest, RunOnceFiresOverdueTimersAndSkipsTheRepeatsTheyMissed) {
    RunLoop& loop = RunLoop::main();
    int fired = 0;
    double scheduled = loop.now() - 10.5;
    TimerId id = loop.addTimer(scheduled, 1.0, [&] { ++fired; });
    loop.runOnce(0);
    EXPECT_EQ(fired, 1);
    ASSERT_TRUE(loop.fireDate(id).has_value());
    EXPECT_DOUBLE_EQ(*loop.fireDate(id), scheduled + 11.0);
    loop.cancelTimer(id);
}

// One call for the post and one for the explicit wake, both made on the other thread; hence the
// atomic counter. After the handler is cleared, a post calls nothing.
TEST_F(SystemRunLoopTest, AWakeHandlerHearsWorkPostedAndWakesFromAnyThread) {
    RunLoop& loop = RunLoop::main();
    std::atomic<int> heard = 0;
    loop.setWakeHandler([&] { ++heard; });
    std::thread other([&] {
        loop.post([] {});
        loop.wake();
    });
    other.join();
    EXPECT_EQ(heard, 2);
    loop.setWakeHandler(nullptr);
    loop.post([] {});
    loop.drain();
    EXPECT_EQ(heard, 2);
}

// runOnce(60) returns once the posted work has run. The loop covers a return that happens before
// the other thread's post arrives.
TEST_F(SystemRunLoopTest, WorkPostedFromAnotherThreadEndsTheWait) {
    RunLoop& loop = RunLoop::main();
    bool ran = false;
    std::thread other([&] { loop.post([&] { ran = true; }); });
    // Without the post this would wait a whole minute.
    while (!ran) loop.runOnce(60.0);
    other.join();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace plat
