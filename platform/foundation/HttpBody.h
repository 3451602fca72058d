#pragma once
// The body of an HTTP reply as libcurl hands it over, piece by piece. No reply this app reads comes
// near 8 MB; a body past that is refused while it arrives, so a runaway server can neither fill the
// memory nor hold the waiting screen while a huge text is parsed.

#include <cstddef>
#include <string>

namespace plat {

class HttpBody {
  public:
    static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;

    // libcurl's write callback; `body` is the std::string the pieces are appended to. A piece that would
    // take the body past kMaxBytes is refused, which makes libcurl stop the transfer with a write error.
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* body);
};

}  // namespace plat
