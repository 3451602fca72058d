#include "platform/foundation/DateFormatter.h"

#include <unicode/udat.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Utf16.h"

namespace plat {
namespace {
constexpr double kMillis = 1000.0;
// Fixed-format dates: ASCII digits and the Gregorian calendar in every locale.
constexpr char kLocale[] = "en_US_POSIX@calendar=gregorian";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when both texts are the same apart from leading zeros of their numbers: the read text then
// names exactly the date that the pattern writes (no day 30 of February rolled into March, no other
// separators).
bool sameDigitsAndText(std::string_view read, std::string_view written) {
    size_t i = 0, j = 0;
    while (i < read.size() && j < written.size()) {
        if (isDigit(read[i]) != isDigit(written[j])) return false;
        if (!isDigit(read[i])) {
            if (read[i++] != written[j++]) return false;
            continue;
        }
        size_t endI = i, endJ = j;
        while (endI < read.size() && isDigit(read[endI])) ++endI;
        while (endJ < written.size() && isDigit(written[endJ])) ++endJ;
        while (i + 1 < endI && read[i] == '0') ++i;
        while (j + 1 < endJ && written[j] == '0') ++j;
        if (read.substr(i, endI - i) != written.substr(j, endJ - j)) return false;
        i = endI;
        j = endJ;
    }
    return i == read.size() && j == written.size();
}
}  // namespace

struct DateFormatter::Impl {
    UDateFormat* format = nullptr;
    ~Impl() {
        if (format != nullptr) udat_close(format);
    }
};

DateFormatter::DateFormatter(std::string pattern)
    : pattern_(std::move(pattern)), zone_(Calendar::deviceTimeZone()), impl_(std::make_unique<Impl>()) {
    std::u16string pattern16 = Utf16::fromUtf8(pattern_);
    std::u16string zone16 = Utf16::fromUtf8(zone_);
    UErrorCode status = U_ZERO_ERROR;
    impl_->format =
        udat_open(UDAT_PATTERN, UDAT_PATTERN, kLocale, zone16.c_str(), static_cast<int32_t>(zone16.size()),
                  pattern16.c_str(), static_cast<int32_t>(pattern16.size()), &status);
    if (U_FAILURE(status)) {
        if (impl_->format != nullptr) udat_close(impl_->format);
        impl_->format = nullptr;
        return;
    }
    // ICU's strict mode wants every numeric field at full width ("2015-3-5" fails for "yyyy-MM-dd"), so
    // the text is read leniently and then held to the pattern by sameDigitsAndText below.
    udat_setLenient(impl_->format, true);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::format(double date) const {
    if (!impl_ || impl_->format == nullptr) return {};
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_format(impl_->format, date * kMillis, buffer, 256, nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        std::u16string big(static_cast<size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = udat_format(impl_->format, date * kMillis, big.data(), length, nullptr, &status);
        return U_FAILURE(status) ? std::string() : Utf16::toUtf8(big);
    }
    if (U_FAILURE(status)) return {};
    return Utf16::toUtf8(std::u16string_view(buffer, static_cast<size_t>(length)));
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
    if (!impl_ || impl_->format == nullptr || text.empty()) return std::nullopt;
    std::u16string text16 = Utf16::fromUtf8(text);
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate date =
        udat_parse(impl_->format, text16.c_str(), static_cast<int32_t>(text16.size()), &position, &status);
    if (U_FAILURE(status) || position != static_cast<int32_t>(text16.size())) return std::nullopt;
    if (!sameDigitsAndText(text, format(date / kMillis))) return std::nullopt;
    return date / kMillis;
}

}  // namespace plat
