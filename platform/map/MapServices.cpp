/*
 * Keeps the key and base address in one function-local static guarded by a mutex, so they may be
 * set and read from any thread; each getter returns a copy taken under the lock.
 */
#include "platform/map/MapServices.h"

#include <mutex>

#include "BuildSettings.h"

namespace plat {
namespace {

struct Settings {
    std::mutex mutex;
    std::string key;
    std::string url = build_settings::kMapUrl;
};

Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace

void MapServices::setApiKey(std::string key) {
    std::lock_guard lock(settings().mutex);
    settings().key = std::move(key);
}

std::string MapServices::apiKey() {
    std::lock_guard lock(settings().mutex);
    return settings().key;
}

void MapServices::setServiceUrl(std::string baseUrl) {
    std::lock_guard lock(settings().mutex);
    // An empty address restores the build setting.
    settings().url = baseUrl.empty() ? std::string(build_settings::kMapUrl) : std::move(baseUrl);
}

std::string MapServices::serviceUrl() {
    std::lock_guard lock(settings().mutex);
    return settings().url;
}

}  // namespace plat
