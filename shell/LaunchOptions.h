#pragma once
// The command line of the app: `qelk` opens the desktop window, `qelk --automation` runs headless under
// the line-command driver, `--size WxH` (or `--screen=WxH`) sets the screen size in points (320 x 568 by
// default) and `--location LAT,LNG` the fixed position the location source reports (by default one in
// 深圳 南山区, near the demo service sites). The window's own `--scale=N` and `--screenshot=PATH` are
// accepted and left to it.

#include <optional>
#include <string>
#include <vector>

#include "platform/map/Coordinate.h"
#include "platform/ui/Geometry.h"

struct LaunchOptions {
    bool automation = false;
    plat::Size size{320, 568};
    plat::Coordinate location{22.5400, 113.9540};

    // The arguments after the program name; none (with the reason in error) when they cannot be read.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
};
