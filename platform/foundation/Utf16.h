#pragma once
// Conversions between the app's UTF-8 text and the UTF-16 that ICU works in. Ill-formed input
// becomes U+FFFD rather than failing.

#include <string>
#include <string_view>

namespace plat {

class Utf16 {
  public:
    static std::u16string fromUtf8(std::string_view text);
    static std::string toUtf8(std::u16string_view text);
};

}  // namespace plat
