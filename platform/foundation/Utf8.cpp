/*
 * Checks bytes against the well-formed UTF-8 table: each lead byte fixes the sequence length and
 * its second byte's range, and later bytes must be continuations.
 */
#include "platform/foundation/Utf8.h"

namespace plat {

bool Utf8::isValid(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    auto continuation = [&](std::size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char b = at(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;   // overlong
            if (b == 0xED) high = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;   // overlong
            if (b == 0xF4) high = 0x8F;  // beyond U+10FFFF
        } else {
            // Leads 0x80 to 0xC1 (continuations and overlong two-byte forms) and 0xF5 up start no
            // sequence.
            return false;
        }
        // For example E0 9F BF fails here, its second byte being below A0; a sequence cut off at
        // the end fails here or below.
        if (i + 1 >= n || at(i + 1) < low || at(i + 1) > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!continuation(i + k)) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace plat
