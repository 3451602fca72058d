#pragma once
// A blocking HTTP GET of a text (the store's version lookup). The caller waits for the answer, so the
// wait is bounded: 10 s to connect and 20 s for the whole transfer. Certificates and host names are
// checked for https. Neither the address nor the body is ever logged; a body past HttpBody::kMaxBytes
// is a failure.

#include <optional>
#include <string>
#include <string_view>

namespace plat {

class HttpGet {
  public:
    // The body of a 2xx answer, when it is UTF-8; nothing on any failure (no network, timeout, an
    // error status, a body that is not UTF-8).
    static std::optional<std::string> text(std::string_view url);

    // Shorter limits for tests; non-positive values restore the defaults.
    static void setTimeoutsForTesting(double connectSeconds, double totalSeconds);
};

}  // namespace plat
