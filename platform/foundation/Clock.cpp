/*
 * Keeps the process-wide clock in a function-local shared_ptr that is read and replaced only
 * through atomic shared_ptr operations. Installing null puts a new system clock back.
 */
#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace plat {
namespace {
std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
}  // namespace

// The reference stays valid only while the slot still holds this clock, because a later setCurrent
// can release it.
Clock& Clock::current() { return *std::atomic_load(&slot()); }

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    std::atomic_store(&slot(), std::move(clock));
}

double Clock::seconds() { return current().now(); }

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace plat
