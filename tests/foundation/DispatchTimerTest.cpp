#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DispatchTimer.h"
#include "platform/foundation/RunLoop.h"

namespace plat {
namespace {

// Stands in for a screen whose button shows the countdown; updated on the main queue only.
struct CountdownButton {
    std::vector<std::string> titles;
    bool enabled = true;
    int updatesOffMain = 0;
};

// The countdown as the password-reset screen runs it: a counter shared by the ticks of one source,
// each tick handing the button change to the main queue, the last one cancelling the source.
std::weak_ptr<DispatchTimer> startCountdown(const std::shared_ptr<CountdownButton>& button, int from,
                                            std::atomic<int>& ticksOnMain,
                                            std::atomic<int>& ticksAfterCancel) {
    auto timer = DispatchTimer::create();
    auto counter = std::make_shared<int>(from);
    timer->setTimer(Clock::seconds(), 1.0, 0);
    timer->setEventHandler([timer, counter, button, &ticksOnMain, &ticksAfterCancel] {
        if (onMainQueue()) ++ticksOnMain;
        if (timer->isCancelled()) ++ticksAfterCancel;
        if (*counter > 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%.2d", *counter);
            dispatchAsyncMain([button, title = std::string(text)] {
                if (!onMainQueue()) ++button->updatesOffMain;
                button->titles.push_back(title + " S");
                button->enabled = false;
            });
            --*counter;
        } else {
            timer->cancel();
            dispatchAsyncMain([button] {
                if (!onMainQueue()) ++button->updatesOffMain;
                button->titles.push_back("again");
                button->enabled = true;
            });
        }
    });
    timer->resume();
    return timer;
}

class DispatchTimerTest : public ::testing::Test {
  protected:
    void SetUp() override { RunLoop::main().useManualClock(std::make_shared<ManualClock>(1'500'000'000.0)); }
    void TearDown() override { RunLoop::main().useManualClock(nullptr); }
};

TEST_F(DispatchTimerTest, CountdownTicksEverySecondOffTheMainQueueAndEndsCancelled) {
    auto button = std::make_shared<CountdownButton>();
    std::weak_ptr<CountdownButton> buttonAlive = button;
    std::atomic<int> ticksOnMain{0}, ticksAfterCancel{0};
    std::weak_ptr<DispatchTimer> timer = startCountdown(button, 60, ticksOnMain, ticksAfterCancel);
    button.reset();  // the source keeps the screen alive until it ends

    RunLoop::main().advance(0);  // the first tick comes at once
    ASSERT_FALSE(buttonAlive.expired());
    EXPECT_EQ(buttonAlive.lock()->titles, (std::vector<std::string>{"60 S"}));
    EXPECT_FALSE(buttonAlive.lock()->enabled);

    RunLoop::main().advance(50.0);
    EXPECT_EQ(buttonAlive.lock()->titles.back(), "10 S");
    RunLoop::main().advance(1.0);
    EXPECT_EQ(buttonAlive.lock()->titles.back(), "09 S");
    RunLoop::main().advance(8.0);  // 59 s after the start
    EXPECT_EQ(buttonAlive.lock()->titles.back(), "01 S");
    EXPECT_FALSE(buttonAlive.lock()->enabled);

    auto finished = buttonAlive.lock();
    RunLoop::main().advance(1.0);
    EXPECT_EQ(finished->titles.size(), 61u);
    EXPECT_EQ(finished->titles.back(), "again");
    EXPECT_TRUE(finished->enabled);
    EXPECT_EQ(finished->updatesOffMain, 0);
    EXPECT_EQ(ticksOnMain.load(), 0);
    for (const auto& title : finished->titles) EXPECT_NE(title, "00 S");

    RunLoop::main().advance(30.0);
    EXPECT_EQ(finished->titles.size(), 61u);
    EXPECT_EQ(ticksAfterCancel.load(), 0);
    EXPECT_TRUE(timer.expired()) << "the handler held the source until it was cancelled";
    finished.reset();
    EXPECT_TRUE(buttonAlive.expired()) << "the handler's captures are released after the cancel";
}

TEST_F(DispatchTimerTest, WithoutAnIntervalTheSourceFiresOnce) {
    int ticks = 0;
    auto timer = DispatchTimer::create();
    timer->setTimer(Clock::seconds() + 2.0, 0, 0);
    timer->setEventHandler([&] { ++ticks; });
    timer->resume();
    RunLoop::main().advance(1.9);
    EXPECT_EQ(ticks, 0);
    RunLoop::main().advance(10.0);
    EXPECT_EQ(ticks, 1);
    timer->cancel();
}

TEST_F(DispatchTimerTest, SuspendedOrDroppedSourcesDoNotTick) {
    int ticks = 0;
    auto suspended = DispatchTimer::create();
    suspended->setTimer(Clock::seconds(), 1.0, 0);
    suspended->setEventHandler([&] { ++ticks; });
    {
        auto dropped = DispatchTimer::create();
        dropped->setTimer(Clock::seconds(), 1.0, 0);
        dropped->setEventHandler([&] { ++ticks; });
        dropped->resume();
    }
    RunLoop::main().advance(5.0);
    EXPECT_EQ(ticks, 0);
}

TEST_F(DispatchTimerTest, ANewTimerSettingRestartsTheTicks) {
    std::vector<double> at;
    const double start = Clock::seconds();
    auto timer = DispatchTimer::create();
    timer->setTimer(start, 1.0, 0);
    timer->setEventHandler([&] { at.push_back(Clock::seconds() - start); });
    timer->resume();
    RunLoop::main().advance(1.5);
    timer->setTimer(Clock::seconds() + 5.0, 2.0, 0);
    RunLoop::main().advance(8.0);
    timer->cancel();
    EXPECT_EQ(at, (std::vector<double>{0.0, 1.0, 6.5, 8.5}));
}

// The app's sources tick on a worker thread against the system clock.
TEST(DispatchTimerWorkerTest, TicksRunOnAWorkerAndTheCancelledSourceReleasesItsHandlerOnTheMainLoop) {
    RunLoop::main().useManualClock(nullptr);
    const auto mainThread = std::this_thread::get_id();
    auto screen = std::make_shared<int>(0);  // what the handler keeps alive
    std::weak_ptr<int> screenAlive = screen;
    std::vector<std::string> shown;  // touched on the main thread only
    std::atomic<int> ticksOnMainThread{0}, ticksAfterCancel{0};

    auto timer = DispatchTimer::create();
    auto counter = std::make_shared<int>(5);
    timer->setTimer(Clock::seconds(), 0.002, 0);
    timer->setEventHandler(
        [timer, counter, screen, mainThread, &shown, &ticksOnMainThread, &ticksAfterCancel] {
            if (std::this_thread::get_id() == mainThread || onMainQueue()) ++ticksOnMainThread;
            if (timer->isCancelled()) ++ticksAfterCancel;
            if (*counter > 0) {
                dispatchAsyncMain([&shown, n = *counter] { shown.push_back(std::to_string(n)); });
                --*counter;
            } else {
                timer->cancel();
                dispatchAsyncMain([&shown] { shown.push_back("again"); });
            }
        });
    timer->resume();
    screen.reset();
    timer.reset();

    // Each runOnce returns as soon as the worker posts; the limit only guards against a hang.
    for (int turn = 0; turn < 10'000 && !screenAlive.expired(); ++turn) RunLoop::main().runOnce(1.0);
    EXPECT_TRUE(screenAlive.expired());
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "again"}));
    EXPECT_EQ(ticksOnMainThread.load(), 0);
    EXPECT_EQ(ticksAfterCancel.load(), 0);
}

TEST(DispatchTimerWorkerTest, UpdatesArriveInOrder) {
    RunLoop::main().useManualClock(nullptr);
    std::vector<int> seen;
    bool done = false;
    auto timer = DispatchTimer::create();
    auto counter = std::make_shared<int>(0);
    timer->setTimer(Clock::seconds(), 0.001, 0);
    timer->setEventHandler([counter, &seen, &done] {
        int n = ++*counter;
        if (n <= 20) dispatchAsyncMain([&seen, n] { seen.push_back(n); });
        if (n == 20) dispatchAsyncMain([&done] { done = true; });
    });
    timer->resume();
    for (int turn = 0; turn < 10'000 && !done; ++turn) RunLoop::main().runOnce(1.0);
    timer->cancel();
    timer.reset();  // joins the worker
    RunLoop::main().drain();
    ASSERT_EQ(seen.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(seen[i], i + 1);
}

// The end of a run in the middle of countdowns, on a worker and under a manual clock: each source holds
// itself and its screen, and nothing else would ever let go of them.
TEST(DispatchTimerShutDownTest, CancelAllAndTheLoopsShutDownReleaseWhatRunningSourcesHold) {
    std::vector<std::weak_ptr<int>> screens;
    std::atomic<int> ticks{0};
    auto start = [&](double first) {
        auto screen = std::make_shared<int>(0);
        screens.push_back(screen);
        auto timer = DispatchTimer::create();
        timer->setTimer(first, 1.0, 0);
        timer->setEventHandler([timer, screen, &ticks] {
            ++ticks;
            dispatchAsyncMain([screen] { ++*screen; });
        });
        timer->resume();
        // Work that the loop still holds at the end: a pending timer and a posted item.
        performAfterDelay(60, [screen] { ++*screen; });
        dispatchAsyncMain([screen] { ++*screen; });
    };
    RunLoop::main().useManualClock(nullptr);
    start(Clock::seconds() + 3600);  // a worker waiting for its first tick
    RunLoop::main().useManualClock(std::make_shared<ManualClock>(1'500'000'000.0));
    start(Clock::seconds());
    RunLoop::main().advance(2.5);
    EXPECT_EQ(ticks.load(), 3);

    DispatchTimer::cancelAll();
    RunLoop::main().shutDown();
    for (const auto& screen : screens) EXPECT_TRUE(screen.expired());
    EXPECT_EQ(RunLoop::main().nextFireDate(), std::nullopt);
    RunLoop::main().useManualClock(nullptr);
}

}  // namespace
}  // namespace plat
