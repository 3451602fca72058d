/*
 * Jobs go into one queue in Impl, and worker threads take them in order. run starts a new thread
 * only while queued jobs outnumber idle threads, and never past kMaxThreads. The queue, the
 * waiting and running counts and the thread count are only read or changed under the one mutex.
 * Each job's end wakes everything waiting on `ended`, so outstanding() and both waits always see
 * queued plus running jobs as one total.
 */
#include "platform/foundation/WorkerPool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace plat {

struct WorkerPool::Impl {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable ended;  // a job ended
    std::deque<std::function<void()>> queue;
    std::size_t threads = 0;
    std::size_t waiting = 0;  // threads waiting for a job
    std::size_t running = 0;  // jobs running now

    void loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++waiting;
            // The predicate covers spurious wakeups and the case where another idle thread took
            // the job first.
            work.wait(lock, [this] { return !queue.empty(); });
            --waiting;
            std::function<void()> job = std::move(queue.front());
            queue.pop_front();
            // running is raised before the lock is released, so a job is never counted as neither
            // queued nor running.
            ++running;
            lock.unlock();
            if (job) job();
            // The job's captures go before the pool counts it as ended.
            job = nullptr;
            lock.lock();
            --running;
            // notify_all, because waiters may wait for different thresholds and each must recheck
            // its own.
            ended.notify_all();
        }
    }
};

WorkerPool& WorkerPool::shared() {
    // Never destroyed: its threads may still be finishing a job while the process exits.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

WorkerPool::WorkerPool() : impl_(new Impl) {}

void WorkerPool::run(std::function<void()> job) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back(std::move(job));
        // Example: two idle threads and a third job queued gives waiting 2 < size 3, so a thread
        // starts; with a third idle thread, none would.
        if (impl_->waiting < impl_->queue.size() && impl_->threads < kMaxThreads) {
            ++impl_->threads;
            std::thread([impl = impl_] { impl->loop(); }).detach();
        }
    }
    // Notified after the lock is released, so the woken thread does not block at once on the
    // mutex.
    impl_->work.notify_one();
}

std::size_t WorkerPool::outstanding() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->queue.size() + impl_->running;
}

bool WorkerPool::waitUntilOutstanding(std::size_t jobs, double seconds) {
    std::unique_lock lock(impl_->mutex);
    // A negative or zero time checks the predicate once and returns without waiting.
    return impl_->ended.wait_for(lock, std::chrono::duration<double>(seconds > 0 ? seconds : 0),
                                 [&] { return impl_->queue.size() + impl_->running <= jobs; });
}

bool WorkerPool::drainMainLoopUntilIdle(double seconds) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point deadline =
        Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
    // Draining first lets work already posted set off its jobs before they are counted.
    RunLoop::main().drain();
    while (outstanding() > 0) {
        const double left = std::chrono::duration<double>(deadline - Steady::now()).count();
        // The time left is taken from one fixed deadline, so all rounds together never exceed
        // `seconds`.
        if (left <= 0 || !waitUntilIdle(left)) return false;
        RunLoop::main().drain();
    }
    return true;
}

}  // namespace plat
