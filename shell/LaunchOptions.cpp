/*
 * Turns the argument list into LaunchOptions in one pass, left to right. Each recognised option
 * overwrites its field, so the last of a repeated option wins, and options not given keep the
 * struct's defaults. The first bad or unknown argument ends the pass, with a message in error and
 * no options. Size and location values go through small parsers that accept a text only when it is
 * read to its very end.
 */
#include "shell/LaunchOptions.h"

#include <charconv>

namespace {
// A positive whole or decimal number of points, e.g. "375" or "187.5".
std::optional<double> parsePoints(const std::string& text) {
    // from_chars must consume the whole text, so "375pt" and "" fail. !(value > 0) also turns away
    // NaN, and anything above 100000 is refused.
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !(value > 0) || value > 100000) return std::nullopt;
    return value;
}

std::optional<plat::Size> parseSize(const std::string& text) {
    // The text is split at the first 'x': "375x667" gives "375" and "667", while "375x" leaves an
    // empty height and fails.
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto width = parsePoints(text.substr(0, x));
    auto height = parsePoints(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return plat::Size{*width, *height};
}
// "LAT,LNG" in decimal degrees, neither of them 0 (a fix at 0 counts as no fix).
std::optional<plat::Coordinate> parseLocation(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto number = [](const std::string& part) -> std::optional<double> {
        double value = 0;
        const char* end = part.data() + part.size();
        auto [ptr, ec] = std::from_chars(part.data(), end, value);
        // Empty parts and an exact 0 fail here; the range check comes after both numbers are read.
        if (part.empty() || ec != std::errc() || ptr != end || value == 0) return std::nullopt;
        return value;
    };
    auto lat = number(text.substr(0, comma));
    auto lng = number(text.substr(comma + 1));
    if (!lat || !lng || *lat < -90 || *lat > 90 || *lng < -180 || *lng > 180) return std::nullopt;
    return plat::Coordinate{*lat, *lng};
}

// The value of an option given as "--name value" or "--name=value"; false at a missing value.
bool optionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
                 std::string& value) {
    // This is called only when the argument is the name itself or starts with the name and '='. In
    // the second form the value starts one character past the name, after the '='. When the value
    // is the next argument, i is moved past it so the caller's loop does not read it as an option.
    const std::string& argument = arguments[i];
    if (argument == name) {
        if (i + 1 == arguments.size()) return false;
        value = arguments[++i];
    } else {
        value = argument.substr(name.size() + 1);
    }
    return true;
}
}  // namespace

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string& error) {
    LaunchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--automation") {
            options.automation = true;
        } else if (argument.rfind("--scale=", 0) == 0 || argument.rfind("--screenshot=", 0) == 0) {
            // Only the '=' forms are skipped here; "--scale 2" falls through to the
            // unknown-argument branch.
            continue;  // the desktop window reads these itself
        } else if (argument == "--size" || argument.rfind("--size=", 0) == 0 ||
                   argument.rfind("--screen=", 0) == 0) {
            std::string value;
            if (argument.rfind("--screen=", 0) == 0) {
                // The 9 here and the 7 below are the lengths of "--screen=" and "--size=".
                value = argument.substr(9);
            } else if (argument == "--size") {
                if (i + 1 == arguments.size()) {
                    error = "--size needs a value such as 375x667";
                    return std::nullopt;
                }
                value = arguments[++i];
            } else {
                value = argument.substr(7);
            }
            auto size = parseSize(value);
            if (!size) {
                error = "--size takes WIDTHxHEIGHT in points, such as 375x667, not \"" + value + "\"";
                return std::nullopt;
            }
            // A later size replaces an earlier one, so --size 375x667 --screen=414x896 ends at 414
            // x 896.
            options.size = *size;
        } else if (argument == "--location" || argument.rfind("--location=", 0) == 0) {
            std::string value;
            if (!optionValue(arguments, i, "--location", value)) {
                error = "--location needs a value such as 22.54,113.954";
                return std::nullopt;
            }
            auto location = parseLocation(value);
            if (!location) {
                error = "--location takes LAT,LNG in decimal degrees, such as 22.54,113.954, not \"" + value +
                        "\"";
                return std::nullopt;
            }
            options.location = *location;
        } else {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    return options;
}

const char* LaunchOptions::usage() {
    return "usage: qelk [--automation] [--size WIDTHxHEIGHT] [--location LAT,LNG] [--scale=N] "
           "[--screenshot=PATH]\n"
           "  (no option)         open the app in a desktop window\n"
           "  --automation        run headless, driven by line commands on standard input\n"
           "  --size WxH          screen size in points (default 320x568), e.g. 375x667; also --screen=WxH\n"
           "  --location LAT,LNG  the position the app is told it is at (default 22.54,113.954)\n"
           "  --scale=N           window pixels per point, 1 to 4 (default: 2 where the display has room)\n"
           "  --screenshot=PNG    draw the first screen into a PNG file instead of opening a window\n";
}
