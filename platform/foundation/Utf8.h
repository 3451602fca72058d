#pragma once
// Checks that bytes are well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF), as needed before bytes from the network or a database are taken as text.

#include <string_view>

namespace plat {

class Utf8 {
  public:
    static bool isValid(std::string_view bytes);
};

}  // namespace plat
