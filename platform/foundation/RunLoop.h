#pragma once
// The main run loop: posted work and timers on one thread, read against the process clock.
// In the app the loop waits for the next timer or an outside wake-up (window events); in tests the
// clock is a ManualClock and advance() fires what falls due, in time order, without sleeping.
//
// Contract (implemented in RunLoop.cpp):
//  - post(fn) queues fn; it runs on the next drain(), in posting order. Safe from any thread.
//  - addTimer(fireAt, interval, fn): one-shot when interval <= 0, else repeating every interval.
//    Due timers fire in fire-time order; equal times fire in the order they were added.
//  - advance(dt) (manual clock only): drains work already posted, then repeatedly takes the earliest
//    timer due at or before now+dt, moves the clock to its fire time, fires it, drains posted work;
//    finally sets the clock to now+dt and drains once more. Work posted from other threads is drained
//    too. A repeating timer is rescheduled before its action runs, so the action may cancel or move it.
//  - runOnce(maxWait) (system clock): drains, fires due timers, then waits up to maxWait or until
//    the next timer, posted work or a wake() from another thread, and fires what fell due meanwhile.
//    A repeating timer that missed fires (a busy loop) fires once and keeps its rhythm.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Clock.h"

namespace plat {

using TimerId = std::uint64_t;

class RunLoop {
  public:
    static RunLoop& main();

    // Work to run on the loop's thread at its next drain.
    void post(std::function<void()> work);
    // Runs every posted item (including ones posted while draining).
    void drain();

    TimerId addTimer(double fireAt, double interval, std::function<void()> fire);
    void cancelTimer(TimerId id);
    // Moves a pending timer's next fire time (absolute seconds since 1970).
    void setFireDate(TimerId id, double fireAt);
    std::optional<double> fireDate(TimerId id) const;
    bool isPending(TimerId id) const;
    // Earliest pending fire time.
    std::optional<double> nextFireDate() const;
    // The loop's current time: the manual clock when one is installed, else the process clock.
    double now() const;

    // Installs a manual clock (also as the process clock) for deterministic runs; nullptr goes back to
    // the system clock. Pending timers and posted work are dropped.
    void useManualClock(std::shared_ptr<ManualClock> clock);
    std::shared_ptr<ManualClock> manualClock() const;
    void advance(double seconds);

    // One turn with the real clock (see above). Returns after firing what was due.
    void runOnce(double maxWaitSeconds);
    // Wakes a runOnce() that is waiting; safe from any thread.
    void wake();
    // A loop that waits for its events elsewhere (the desktop window waits in SDL) is woken through
    // this handler: post() and wake() call it, on the calling thread, so work from other threads
    // runs without delay. nullptr removes it.
    void setWakeHandler(std::function<void()> handler);

    // The end of the run: drops every timer and every posted item unrun, and what dropping them posts in
    // turn, so what their actions hold (screens) is destroyed now, on this thread, before the process's
    // static objects go.
    void shutDown();

    ~RunLoop();

  private:
    RunLoop();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A run-loop timer object: scheduled on the main loop, fires its action with itself as argument,
// carries a user-info value, can be invalidated and have its fire date moved.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Action = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Action action,
                                            std::shared_ptr<void> userInfo = nullptr);
    void invalidate();
    bool isValid() const;
    void setFireDate(double fireAt);
    double fireDate() const;
    double interval() const { return interval_; }
    const std::shared_ptr<void>& userInfo() const { return userInfo_; }

    ~Timer();

  private:
    Timer(double interval, bool repeats, Action action, std::shared_ptr<void> userInfo);
    void fire();
    double interval_;
    bool repeats_;
    Action action_;
    std::shared_ptr<void> userInfo_;
    std::optional<TimerId> id_;
    bool valid_ = true;
    bool firing_ = false;
    double lastFireDate_ = 0;
};

// Runs work once on the main loop after a delay (seconds from now). Returns the underlying timer.
TimerId performAfterDelay(double seconds, std::function<void()> work);

}  // namespace plat
