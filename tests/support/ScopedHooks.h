#pragma once
// Guards for the process-wide hooks tests set: each puts the previous state back when it goes, so a
// failed assertion that ends a test early leaves nothing behind for the tests after it.

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/foundation/HttpGet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/map/LocationManager.h"
#include "platform/map/LocationSource.h"
#include "platform/map/MapServices.h"
#include "shell/LocateMe.h"

// Pins the device time zone ($TZ).
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> previous_;
};

namespace testsupport {

// A forced reachability answer; none afterwards.
class ScopedReachability {
  public:
    explicit ScopedReachability(plat::Reachability::Override value) { set(value); }
    ~ScopedReachability() { plat::Reachability::setOverride(plat::Reachability::Override::None); }
    void set(plat::Reachability::Override value) { plat::Reachability::setOverride(value); }
    ScopedReachability(const ScopedReachability&) = delete;
    ScopedReachability& operator=(const ScopedReachability&) = delete;
};

// A hook whose setter answers the one it replaces: the given one while the guard lives.
template <class Hook, Hook (*Set)(Hook)>
class ScopedHook {
  public:
    explicit ScopedHook(Hook hook) : previous_(Set(std::move(hook))) {}
    ~ScopedHook() { Set(std::move(previous_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

  private:
    Hook previous_;
};

// Addresses handed to the system's opener go to the recorder instead.
using ScopedUrlRecorder = ScopedHook<plat::UrlOpener::Recorder, &plat::UrlOpener::setRecorderForTesting>;
// Log lines go to the sink instead.
using ScopedLogSink = ScopedHook<plat::Log::Sink, &plat::Log::setSink>;
// The screens' locating engine.
using ScopedLocateMeEngine = ScopedHook<LocateMe::Engine, &LocateMe::setEngine>;

// Short time limits for the HTTP fetches; the built-in ones afterwards.
class ScopedHttpTimeouts {
  public:
    ScopedHttpTimeouts(double connectSeconds, double totalSeconds) {
        plat::HttpGet::setTimeoutsForTesting(connectSeconds, totalSeconds);
    }
    ~ScopedHttpTimeouts() { plat::HttpGet::setTimeoutsForTesting(0, 0); }
    ScopedHttpTimeouts(const ScopedHttpTimeouts&) = delete;
    ScopedHttpTimeouts& operator=(const ScopedHttpTimeouts&) = delete;
};

// The map service's base address; none afterwards.
class ScopedMapServiceUrl {
  public:
    explicit ScopedMapServiceUrl(const std::string& url) { plat::MapServices::setServiceUrl(url); }
    ~ScopedMapServiceUrl() { plat::MapServices::setServiceUrl(""); }
    ScopedMapServiceUrl(const ScopedMapServiceUrl&) = delete;
    ScopedMapServiceUrl& operator=(const ScopedMapServiceUrl&) = delete;
};

// The location source and the permission answers as a fresh run has them, while the guard lives and after.
class ScopedLocation {
  public:
    ScopedLocation() { reset(); }
    ~ScopedLocation() { reset(); }
    ScopedLocation(const ScopedLocation&) = delete;
    ScopedLocation& operator=(const ScopedLocation&) = delete;

  private:
    static void reset() {
        plat::LocationSource::shared().reset();
        plat::LocationManager::reset();
    }
};

}  // namespace testsupport
