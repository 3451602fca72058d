#pragma once
// A timer source on the background queue: its handler runs off the main thread at a start time and
// then every interval, until the source is cancelled. In the app each source has a worker thread;
// when the main run loop has a manual clock, the ticks are fired by RunLoop::advance at their virtual
// times, on the calling thread but marked as off the main queue, so tests stay deterministic.
//
// Like the platform's sources, a resumed source keeps running only while someone holds it: a handler
// that should cancel its own source captures it, which keeps both alive until cancel(). Handlers are
// released on the main loop, so whatever they captured (a screen) is destroyed on the main thread.

#include <functional>
#include <memory>

namespace plat {

class DispatchTimer {
  public:
    using Handler = std::function<void()>;

    // A new, suspended source on the global background queue.
    static std::shared_ptr<DispatchTimer> create();

    // start: absolute wall time (seconds since 1970, as Clock::seconds()); interval <= 0 fires once;
    // leeway: how late a tick may come (ticks are never deliberately delayed).
    void setTimer(double start, double interval, double leeway);
    void setEventHandler(Handler handler);
    // Starts the ticks; later calls do nothing.
    void resume();
    // No tick starts after this returns (a tick that is running finishes). Safe from a tick.
    void cancel();
    bool isCancelled() const;

    // The end of the run: cancels every source still running and waits for its worker, so no tick runs
    // after this returns and every handler's last reference waits on the main loop, which lets go of it
    // there (RunLoop::shutDown).
    static void cancelAll();

    ~DispatchTimer();
    DispatchTimer(const DispatchTimer&) = delete;
    DispatchTimer& operator=(const DispatchTimer&) = delete;

  private:
    struct State;
    DispatchTimer();
    std::shared_ptr<State> state_;
};

// Queues work on the main loop (the main queue), from any thread.
void dispatchAsyncMain(std::function<void()> work);

// False while a background tick runs (on a worker thread, or simulated under a manual clock).
bool onMainQueue();

}  // namespace plat
