/*
 * Turns colour names and hex strings into colours, and colours into text.
 */
#include "platform/ui/Color.h"

#include <cstdio>
#include <map>

namespace plat {

std::optional<Color> Color::fromName(const std::string& name) {
    // Built once on first call. Look-up is exact and case-sensitive, and "gray" and "grey" give
    // the same colour.
    static const std::map<std::string, Color> named = {
        {"black", black()}, {"white", white()},         {"clear", clear()},       {"gray", gray()},
        {"grey", gray()},   {"lightGray", lightGray()}, {"darkGray", darkGray()}, {"red", red()},
        {"green", green()}, {"blue", blue()},           {"yellow", yellow()},     {"orange", orange()},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    // A string of 7 or 9 characters including the '#' means 6 or 8 hex digits.
    if (!name.empty() && name[0] == '#' && (name.size() == 7 || name.size() == 9)) {
        unsigned v[4] = {0, 0, 0, 255};
        // i takes the values 0, 2, 4 (and 6) and reads the digits at i+1 and i+2. For example,
        // "#FF8000" gives v = {255,128,0,255}, and alpha keeps its default of 255 (1.0) unless a
        // fourth pair is present.
        for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
            unsigned byte = 0;
            for (std::size_t k = 1; k <= 2; ++k) {
                char c = name[i + k];
                unsigned d;
                if (c >= '0' && c <= '9')
                    d = static_cast<unsigned>(c - '0');
                else if (c >= 'a' && c <= 'f')
                    d = static_cast<unsigned>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F')
                    d = static_cast<unsigned>(c - 'A' + 10);
                else
                    return std::nullopt;
                byte = byte * 16 + d;
            }
            v[i / 2] = byte;
        }
        return Color::rgb255(v[0], v[1], v[2], v[3] / 255.0);
    }
    return std::nullopt;
}

std::string Color::describe() const {
    char buf[96];
    // %g gives the shortest form, e.g. orange prints as rgba(1,0.5,0,1).
    std::snprintf(buf, sizeof buf, "rgba(%g,%g,%g,%g)", red_, green_, blue_, alpha_);
    return buf;
}

}  // namespace plat
