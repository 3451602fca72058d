#include "platform/foundation/Regex.h"

#include <unicode/uregex.h>

#include <memory>
#include <string>

#include "platform/foundation/Utf16.h"

namespace plat {
namespace {

struct RegexCloser {
    void operator()(URegularExpression* regex) const { uregex_close(regex); }
};

// In the match engine's steps: a few tens of milliseconds on a desktop. Ordinary inputs finish in
// microseconds; only runaway backtracking reaches it.
constexpr int32_t kStepLimit = 500;

}  // namespace

bool Regex::wholeMatch(std::string_view pattern, std::string_view text) {
    std::u16string pattern16 = Utf16::fromUtf8(pattern);
    std::u16string text16 = Utf16::fromUtf8(text);
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<URegularExpression, RegexCloser> regex(
        uregex_open(pattern16.c_str(), static_cast<int32_t>(pattern16.size()), 0, &where, &status));
    if (U_FAILURE(status) || !regex) return false;
    uregex_setTimeLimit(regex.get(), kStepLimit, &status);
    uregex_setText(regex.get(), text16.c_str(), static_cast<int32_t>(text16.size()), &status);
    if (U_FAILURE(status)) return false;
    bool matched = uregex_matches(regex.get(), 0, &status);
    return U_SUCCESS(status) && matched;
}

}  // namespace plat
