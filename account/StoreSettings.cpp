/*
 * Holds the store addresses process-wide behind one mutex. They start from the build settings, and
 * a set replaces the whole value.
 */
#include "account/StoreSettings.h"

#include <mutex>

#include "BuildSettings.h"

namespace {
struct Slot {
    std::mutex mutex;
    StoreSettings settings = StoreSettings::defaults();
};
Slot& slot() {
    // A function-local static is built on first use, and C++ makes that first build thread-safe.
    static Slot s;
    return s;
}
}  // namespace

StoreSettings StoreSettings::defaults() {
    return {build_settings::kStoreLookupUrl, build_settings::kStorePageUrl, build_settings::kStoreId};
}

StoreSettings StoreSettings::current() {
    std::lock_guard lock(slot().mutex);
    // Returns a copy, so a later set never changes a value already read.
    return slot().settings;
}

void StoreSettings::set(StoreSettings settings) {
    std::lock_guard lock(slot().mutex);
    slot().settings = std::move(settings);
}
