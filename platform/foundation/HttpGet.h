#pragma once
// A blocking HTTP GET of a text (the store's version lookup, the map service's searches). The caller waits
// for the answer, so the wait is bounded: 10 s to connect and 20 s for the whole transfer. Certificates
// and host names are checked for https. Neither the address nor the body is ever logged; a body past
// HttpBody::kMaxBytes is a failure.
//
// A transfer on a worker thread can be called off from another thread through a Cancel it was given: one
// not begun, or still connecting, never sends its request; one under way ends at once; all as a failure.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class HttpGet {
  public:
    class Cancel {
      public:
        Cancel() = default;
        Cancel(const Cancel&) = delete;
        Cancel& operator=(const Cancel&) = delete;

        // Any thread: every transfer given this object ends, now and later.
        void cancel();
        bool isCancelled() const;

      private:
        friend class HttpGet;
        // The transfers under way, woken by cancel(); false when cancelled already.
        bool enter(void* transfer);
        void leave(void* transfer);

        mutable std::mutex mutex_;
        bool cancelled_ = false;
        std::vector<void*> underWay_;
    };

    // The body of a 2xx answer, when it is UTF-8; nothing on any failure (no network, timeout, an
    // error status, a body that is not UTF-8, a cancelled transfer).
    static std::optional<std::string> text(std::string_view url, Cancel* cancel = nullptr);

    // Shorter limits for tests; non-positive values restore the defaults.
    static void setTimeoutsForTesting(double connectSeconds, double totalSeconds);
};

}  // namespace plat
