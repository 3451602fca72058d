#pragma once
// Work that must not hold the main thread (a transfer that may wait seconds for its answer) runs on a
// small shared pool of worker threads. A job hands its result back with RunLoop::main().post, so the
// result is used on the main thread, on a later turn of the loop.
//
// The pool grows a thread whenever every thread is busy, up to kMaxThreads; beyond that, jobs wait in
// order. Its threads live as long as the process.

#include <cstddef>
#include <functional>

namespace plat {

class WorkerPool {
  public:
    static constexpr std::size_t kMaxThreads = 8;

    static WorkerPool& shared();

    // Queues the job; it runs on a worker thread, never inside this call.
    void run(std::function<void()> job);
    // Jobs queued or running.
    std::size_t outstanding() const;
    // Waits until every job handed in so far (and any they queue) has ended, or the time is up.
    // True when nothing is left.
    bool waitUntilIdle(double seconds) { return waitUntilOutstanding(0, seconds); }
    // Waits until at most `jobs` jobs are queued or running, or the time is up. True when no more are left:
    // a test can let every job end but one it holds.
    bool waitUntilOutstanding(std::size_t jobs, double seconds);
    // On the main thread: runs the main loop's posted work, waits for the jobs it set off and runs what
    // they hand back, over again until nothing is left or the time is up. True when nothing is left.
    bool drainMainLoopUntilIdle(double seconds);

  private:
    WorkerPool();
    struct Impl;
    Impl* impl_;
};

}  // namespace plat
