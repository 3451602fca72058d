/*
 * Keeps the process-wide service settings in one mutex-guarded slot, created on first use from the
 * build defaults.
 */
#include "service/ServiceSettings.h"

#include <mutex>

#include "BuildSettings.h"

namespace {
struct Slot {
    std::mutex mutex;
    ServiceSettings settings = ServiceSettings::defaults();
};
Slot& slot() {
    static Slot s;
    return s;
}
}  // namespace

ServiceSettings ServiceSettings::defaults() {
    return {build_settings::kBaseUrl, build_settings::kAppCode, build_settings::kDigestSecret};
}

ServiceSettings ServiceSettings::current() {
    std::lock_guard lock(slot().mutex);
    // Returns a copy, so a later set does not change settings a caller already holds.
    return slot().settings;
}

void ServiceSettings::set(ServiceSettings settings) {
    std::lock_guard lock(slot().mutex);
    slot().settings = std::move(settings);
}
