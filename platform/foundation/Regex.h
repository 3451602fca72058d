#pragma once
// Whole-text regular-expression matching with ICU's syntax and semantics: \d is any Unicode decimal
// digit, "." one code point, and the match must cover the whole text (a final line break included).

#include <string_view>

namespace plat {

class Regex {
  public:
    // False for a pattern that does not compile, and for a text whose matching would take
    // unreasonably long (nested repetitions that backtrack without end): such a text is refused
    // rather than freezing the screen that asked.
    static bool wholeMatch(std::string_view pattern, std::string_view text);
};

}  // namespace plat
