#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace plat {
namespace {

// Kept in a shared_ptr so the fire action outlives a cancel that happens while it runs (a timer that
// invalidates itself from its own action).
using FireAction = std::shared_ptr<std::function<void()>>;

struct TimerEntry {
    double fireAt;
    double interval;  // <= 0: one-shot
    std::uint64_t order;
    FireAction fire;
};

// The platform skips the fires a repeating timer missed and keeps its rhythm from the scheduled time.
double nextRepeat(double scheduled, double interval, double now) {
    double next = scheduled + interval;
    if (next <= now) next = scheduled + interval * (std::floor((now - scheduled) / interval) + 1.0);
    return next;
}

}  // namespace

struct RunLoop::Impl {
    mutable std::mutex mutex;
    std::condition_variable wakeup;
    std::deque<std::function<void()>> posted;
    std::map<TimerId, TimerEntry> timers;
    TimerId nextId = 1;
    std::uint64_t nextOrder = 1;
    std::shared_ptr<ManualClock> manual;
    bool woken = false;
    std::function<void()> wakeHandler;

    double nowLocked() const { return manual ? manual->now() : Clock::seconds(); }

    // The earliest timer (fire time, then order of adding) due at or before limit.
    std::map<TimerId, TimerEntry>::iterator earliestDue(double limit) {
        auto best = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->second.fireAt > limit) continue;
            if (best == timers.end() || it->second.fireAt < best->second.fireAt ||
                (it->second.fireAt == best->second.fireAt && it->second.order < best->second.order)) {
                best = it;
            }
        }
        return best;
    }

    // Takes the earliest timer due at or before limit out of the schedule (a repeating one is
    // rescheduled before it fires, so its action may cancel or move it). When advancing a manual clock
    // the clock first moves to the fire time.
    FireAction takeDue(double limit, bool moveManualClock) {
        std::lock_guard lock(mutex);
        auto it = earliestDue(limit);
        if (it == timers.end()) return nullptr;
        TimerEntry& entry = it->second;
        if (moveManualClock && manual && entry.fireAt > manual->now()) manual->set(entry.fireAt);
        FireAction fire = entry.fire;
        if (entry.interval > 0) {
            entry.fireAt = nextRepeat(entry.fireAt, entry.interval, nowLocked());
        } else {
            timers.erase(it);  // the action survives through `fire`
        }
        return fire;
    }
};

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads may still post to it while the process exits.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

void RunLoop::post(std::function<void()> work) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->posted.push_back(std::move(work));
        if (impl_->wakeHandler) impl_->wakeHandler();
    }
    impl_->wakeup.notify_all();
}

void RunLoop::drain() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->posted.empty()) return;
            work = std::move(impl_->posted.front());
            impl_->posted.pop_front();
        }
        if (work) work();
    }
}

TimerId RunLoop::addTimer(double fireAt, double interval, std::function<void()> fire) {
    std::lock_guard lock(impl_->mutex);
    TimerId id = impl_->nextId++;
    impl_->timers.emplace(id, TimerEntry{fireAt, interval, impl_->nextOrder++,
                                         std::make_shared<std::function<void()>>(std::move(fire))});
    return id;
}

void RunLoop::cancelTimer(TimerId id) {
    FireAction dropped;  // released after the lock: its captures may call back into the loop
    {
        std::lock_guard lock(impl_->mutex);
        auto it = impl_->timers.find(id);
        if (it == impl_->timers.end()) return;
        dropped = std::move(it->second.fire);
        impl_->timers.erase(it);
    }
}

void RunLoop::setFireDate(TimerId id, double fireAt) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->timers.find(id);
    if (it != impl_->timers.end()) it->second.fireAt = fireAt;
}

std::optional<double> RunLoop::fireDate(TimerId id) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return std::nullopt;
    return it->second.fireAt;
}

bool RunLoop::isPending(TimerId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->timers.count(id) != 0;
}

std::optional<double> RunLoop::nextFireDate() const {
    std::lock_guard lock(impl_->mutex);
    std::optional<double> earliest;
    for (const auto& [id, entry] : impl_->timers) {
        if (!earliest || entry.fireAt < *earliest) earliest = entry.fireAt;
    }
    return earliest;
}

double RunLoop::now() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->nowLocked();
}

void RunLoop::useManualClock(std::shared_ptr<ManualClock> clock) {
    std::map<TimerId, TimerEntry> droppedTimers;
    std::deque<std::function<void()>> droppedWork;
    {
        std::lock_guard lock(impl_->mutex);
        droppedTimers.swap(impl_->timers);
        droppedWork.swap(impl_->posted);
        impl_->manual = clock;
    }
    Clock::setCurrent(std::move(clock));
    // The dropped actions are destroyed here, outside the lock.
}

std::shared_ptr<ManualClock> RunLoop::manualClock() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->manual;
}

void RunLoop::advance(double seconds) {
    std::shared_ptr<ManualClock> clock = manualClock();
    if (!clock) return;
    const double target = clock->now() + std::max(0.0, seconds);
    drain();
    while (FireAction fire = impl_->takeDue(target, true)) {
        (*fire)();
        fire.reset();
        drain();
    }
    clock->set(std::max(clock->now(), target));
    drain();
}

void RunLoop::runOnce(double maxWaitSeconds) {
    auto fireDue = [this] {
        while (FireAction fire = impl_->takeDue(now(), false)) {
            (*fire)();
            fire.reset();
            drain();
        }
    };
    drain();
    fireDue();
    {
        std::unique_lock lock(impl_->mutex);
        double wait = std::max(0.0, maxWaitSeconds);
        double current = impl_->nowLocked();
        for (const auto& [id, entry] : impl_->timers)
            wait = std::min(wait, std::max(0.0, entry.fireAt - current));
        if (wait > 0 && impl_->posted.empty() && !impl_->woken) {
            impl_->wakeup.wait_for(lock, std::chrono::duration<double>(wait),
                                   [this] { return impl_->woken || !impl_->posted.empty(); });
        }
        impl_->woken = false;
    }
    fireDue();
    drain();
}

void RunLoop::shutDown() {
    for (;;) {
        std::map<TimerId, TimerEntry> droppedTimers;
        std::deque<std::function<void()>> droppedWork;
        {
            std::lock_guard lock(impl_->mutex);
            droppedTimers.swap(impl_->timers);
            droppedWork.swap(impl_->posted);
        }
        if (droppedTimers.empty() && droppedWork.empty()) return;
        // Destroyed here, outside the lock: their captures may post or cancel in turn.
    }
}

void RunLoop::wake() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->woken = true;
        if (impl_->wakeHandler) impl_->wakeHandler();
    }
    impl_->wakeup.notify_all();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->wakeHandler = std::move(handler);
}

// The platform treats a non-positive repeat interval as a tenth of a millisecond.
constexpr double kMinimumRepeatInterval = 0.0001;

Timer::Timer(double interval, bool repeats, Action action, std::shared_ptr<void> userInfo)
    : interval_(interval), repeats_(repeats), action_(std::move(action)), userInfo_(std::move(userInfo)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Action action,
                                        std::shared_ptr<void> userInfo) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(action), std::move(userInfo)));
    RunLoop& loop = RunLoop::main();
    double period = repeats ? std::max(interval, kMinimumRepeatInterval) : 0.0;
    timer->lastFireDate_ = loop.now() + std::max(interval, 0.0);
    // The loop holds the timer (and through its action, the target) until it is invalidated or, for a
    // one-shot, has fired.
    timer->id_ = loop.addTimer(timer->lastFireDate_, period, [timer] { timer->fire(); });
    return timer;
}

void Timer::fire() {
    if (!valid_) return;
    if (id_) {
        if (auto next = RunLoop::main().fireDate(*id_)) lastFireDate_ = *next;
    }
    firing_ = true;
    if (action_) action_(*this);
    firing_ = false;
    if (!repeats_) {
        valid_ = false;
        id_.reset();
    }
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (id_) {
        TimerId id = *id_;
        id_.reset();
        RunLoop::main().cancelTimer(id);
    }
}

bool Timer::isValid() const {
    // A timer the loop dropped (a new manual clock) is no longer valid either.
    return valid_ && (firing_ || (id_ && RunLoop::main().isPending(*id_)));
}

void Timer::setFireDate(double fireAt) {
    if (!valid_ || !id_) return;
    lastFireDate_ = fireAt;
    RunLoop::main().setFireDate(*id_, fireAt);
}

double Timer::fireDate() const {
    if (valid_ && id_) {
        if (auto pending = RunLoop::main().fireDate(*id_)) return *pending;
    }
    return lastFireDate_;
}

TimerId performAfterDelay(double seconds, std::function<void()> work) {
    RunLoop& loop = RunLoop::main();
    return loop.addTimer(loop.now() + std::max(seconds, 0.0), 0.0, std::move(work));
}

}  // namespace plat
