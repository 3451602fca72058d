#pragma once
// Digest and escape helpers for signing requests: MD5, lower-case hex, Base64 (standard alphabet,
// padded, one line) and percent-escaping that leaves only the RFC 3986 unreserved characters as they are.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace plat {

class Digest {
  public:
    static std::array<unsigned char, 16> md5(std::string_view bytes);
    static std::string hexLower(std::span<const unsigned char> bytes);
    static std::string base64(std::string_view bytes);
    // Every byte outside A-Z, a-z, 0-9 and "-._~" becomes "%" and two upper-case hex digits.
    static std::string percentEscapeUnreserved(std::string_view bytes);
};

}  // namespace plat
