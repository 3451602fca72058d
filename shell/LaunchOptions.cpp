#include "shell/LaunchOptions.h"

#include <charconv>

namespace {
// A positive whole or decimal number of points, e.g. "375" or "187.5".
std::optional<double> parsePoints(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !(value > 0) || value > 100000) return std::nullopt;
    return value;
}

std::optional<plat::Size> parseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto width = parsePoints(text.substr(0, x));
    auto height = parsePoints(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return plat::Size{*width, *height};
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
            continue;  // the desktop window reads these itself
        } else if (argument == "--size" || argument.rfind("--size=", 0) == 0 ||
                   argument.rfind("--screen=", 0) == 0) {
            std::string value;
            if (argument.rfind("--screen=", 0) == 0) {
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
            options.size = *size;
        } else {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    return options;
}

const char* LaunchOptions::usage() {
    return "usage: qelk [--automation] [--size WIDTHxHEIGHT] [--scale=N] [--screenshot=PATH]\n"
           "  (no option)       open the app in a desktop window\n"
           "  --automation      run headless, driven by line commands on standard input\n"
           "  --size WxH        screen size in points (default 320x568), e.g. 375x667; also --screen=WxH\n"
           "  --scale=N         window pixels per point, 1 to 4 (default: 2 where the display has room)\n"
           "  --screenshot=PNG  draw the first screen into a PNG file instead of opening a window\n";
}
