/*
 * Converts between UTF-8 and UTF-16 with ICU, sizing each output for the worst case and trimming
 * it to the length ICU reports; empty, oversized or failing input yields an empty string.
 */
#include "platform/foundation/Utf16.h"

#include <unicode/ustring.h>

#include <climits>

namespace plat {

std::u16string Utf16::fromUtf8(std::string_view text) {
    if (text.empty() || text.size() > INT32_MAX) return {};
    // A four-byte sequence gives two units and every shorter one at most one, replacements
    // included.
    std::u16string out(text.size(), u'\0');  // never more UTF-16 units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string Utf16::toUtf8(std::u16string_view text) {
    if (text.empty() || text.size() > INT32_MAX / 3) return {};
    // The size check above keeps this product within int32_t; a surrogate pair needs only four
    // bytes for two units.
    std::string out(text.size() * 3, '\0');  // a UTF-16 unit never takes more than three UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(length));
    return out;
}

}  // namespace plat
