/*
 * Turns a request target's query into a map of percent-decoded names and values. parseQueryText
 * cuts the text after the first "?" at each "&", and percentDecode decodes each side of "=",
 * reading the two digits after every "%" with hexValue.
 */
#include "server/QueryText.h"

namespace courier {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // A "%" needs two more characters: for "%4" i+2 equals the size, so the text is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::optional<std::map<std::string, std::string>> parseQueryText(std::string_view target) {
    std::map<std::string, std::string> members;
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return members;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view member = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Empty members, as in "a=1&&b=2" or after a trailing "&", are skipped. A member with no
        // "=" or an empty name fails the whole query, as does a repeated name.
        if (member.empty()) continue;
        const std::size_t eq = member.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        auto name = percentDecode(member.substr(0, eq));
        auto value = percentDecode(member.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        if (!members.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
    }
    return members;
}

}  // namespace courier
