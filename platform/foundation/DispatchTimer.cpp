#include "platform/foundation/DispatchTimer.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace plat {
namespace {

thread_local bool inBackgroundTick = false;

struct BackgroundScope {
    bool previous = inBackgroundTick;
    BackgroundScope() { inBackgroundTick = true; }
    ~BackgroundScope() { inBackgroundTick = previous; }
};

using SharedHandler = std::shared_ptr<const DispatchTimer::Handler>;
using SteadyTime = std::chrono::steady_clock::time_point;

// Hands the last reference of a handler to the main loop, where its captures are destroyed.
void releaseOnMain(SharedHandler handler) {
    if (handler) RunLoop::main().post([dropped = std::move(handler)] {});
}

SteadyTime steadyFromWall(double wallSeconds) {
    auto delay = std::chrono::duration<double>(wallSeconds - Clock::seconds());
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(delay);
}

}  // namespace

struct DispatchTimer::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    SharedHandler handler;
    double start = 0;
    double interval = 0;
    bool resumed = false;
    bool cancelled = false;
    bool rearmed = false;              // setTimer after resume: the worker starts over from the new start
    std::optional<TimerId> loopTimer;  // under a manual clock
    std::thread worker;

    // One tick: the handler runs without the lock, so it may cancel its own source or post work.
    void tick() {
        BackgroundScope background;
        SharedHandler running;
        {
            std::lock_guard lock(mutex);
            if (cancelled) return;
            running = handler;
        }
        if (running && *running) (*running)();
        std::lock_guard lock(mutex);
        // While the source still holds the handler this is not the last reference; otherwise it is
        // released on the main loop.
        if (handler == running) running.reset();
        if (running) releaseOnMain(std::move(running));
    }

    void runWorker() {
        std::unique_lock lock(mutex);
        SteadyTime due = steadyFromWall(start);
        bool waitingForTick = true;  // false after a one-shot fired: only cancel or a new setting wakes it
        auto interrupted = [this] { return cancelled || rearmed; };
        while (!cancelled) {
            if (!waitingForTick) {
                changed.wait(lock, interrupted);
            } else if (!changed.wait_until(lock, due, interrupted)) {
                lock.unlock();
                tick();
                lock.lock();
                if (!rearmed) {
                    if (interval <= 0) {
                        waitingForTick = false;
                    } else {
                        // Ticks missed while the handler ran late are coalesced, as the platform does.
                        auto period = std::chrono::duration_cast<SteadyTime::duration>(
                            std::chrono::duration<double>(interval));
                        if (period <= SteadyTime::duration::zero()) period = SteadyTime::duration(1);
                        due += period;
                        auto now = std::chrono::steady_clock::now();
                        if (due <= now) due += period * ((now - due) / period + 1);
                    }
                    continue;
                }
            }
            if (rearmed) {
                rearmed = false;
                due = steadyFromWall(start);
                waitingForTick = true;
            }
        }
    }

    // No tick starts after this returns (a tick that is running finishes).
    void cancel() {
        SharedHandler dropped;
        std::optional<TimerId> timer;
        {
            std::lock_guard lock(mutex);
            if (cancelled) return;
            cancelled = true;
            dropped = std::move(handler);
            timer = loopTimer;
            loopTimer.reset();
        }
        changed.notify_all();
        if (timer) RunLoop::main().cancelTimer(*timer);
        releaseOnMain(std::move(dropped));
    }

    // Waits for the worker to end, unless this is the worker.
    static void finish(std::thread worker) {
        if (!worker.joinable()) return;
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();  // the worker holds the state and ends by itself
        } else {
            worker.join();
        }
    }

    // Every source made, for cancelAll(). Never destroyed: a worker may still be ending as the process
    // exits.
    struct Registry {
        std::mutex mutex;
        std::vector<std::weak_ptr<State>> sources;
    };
    static Registry& registry() {
        static auto* sources = new Registry;
        return *sources;
    }

    void scheduleOnLoop(const std::shared_ptr<State>& self) {
        std::weak_ptr<State> weak = self;
        loopTimer = RunLoop::main().addTimer(start, interval, [weak] {
            if (auto state = weak.lock()) state->tick();
        });
    }
};

std::shared_ptr<DispatchTimer> DispatchTimer::create() {
    std::shared_ptr<DispatchTimer> timer(new DispatchTimer());
    State::Registry& registry = State::registry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.sources, [](const std::weak_ptr<State>& source) { return source.expired(); });
    registry.sources.push_back(timer->state_);
    return timer;
}

void DispatchTimer::cancelAll() {
    std::vector<std::shared_ptr<State>> running;
    {
        State::Registry& registry = State::registry();
        std::lock_guard lock(registry.mutex);
        for (const auto& source : registry.sources) {
            if (auto state = source.lock()) running.push_back(std::move(state));
        }
        registry.sources.clear();
    }
    for (const auto& state : running) {
        state->cancel();
        std::thread worker;
        {
            std::lock_guard lock(state->mutex);
            worker = std::move(state->worker);
        }
        State::finish(std::move(worker));
    }
}

DispatchTimer::DispatchTimer() : state_(std::make_shared<State>()) { state_->start = Clock::seconds(); }

DispatchTimer::~DispatchTimer() {
    cancel();
    std::thread worker;
    {
        std::lock_guard lock(state_->mutex);
        worker = std::move(state_->worker);
    }
    State::finish(std::move(worker));
}

void DispatchTimer::setTimer(double start, double interval, double /*leeway*/) {
    std::optional<TimerId> oldLoopTimer;
    {
        std::lock_guard lock(state_->mutex);
        state_->start = start;
        state_->interval = interval;
        if (!state_->resumed || state_->cancelled) return;
        if (state_->loopTimer) {
            oldLoopTimer = state_->loopTimer;
            state_->scheduleOnLoop(state_);
        } else {
            state_->rearmed = true;
        }
    }
    if (oldLoopTimer) RunLoop::main().cancelTimer(*oldLoopTimer);
    state_->changed.notify_all();
}

void DispatchTimer::setEventHandler(Handler handler) {
    SharedHandler previous;
    {
        std::lock_guard lock(state_->mutex);
        previous = std::move(state_->handler);
        state_->handler = std::make_shared<const Handler>(std::move(handler));
    }
    releaseOnMain(std::move(previous));
}

void DispatchTimer::resume() {
    std::lock_guard lock(state_->mutex);
    if (state_->resumed || state_->cancelled) return;
    state_->resumed = true;
    if (RunLoop::main().manualClock()) {
        state_->scheduleOnLoop(state_);
    } else {
        state_->worker = std::thread([state = state_] { state->runWorker(); });
    }
}

void DispatchTimer::cancel() { state_->cancel(); }

bool DispatchTimer::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

void dispatchAsyncMain(std::function<void()> work) { RunLoop::main().post(std::move(work)); }

bool onMainQueue() { return !inBackgroundTick; }

}  // namespace plat
