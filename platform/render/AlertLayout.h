#pragma once
// Where the parts of an open alert sit on the screen: a box of fixed width centred over the dimmed
// screen, the title and the message wrapped inside it, and the buttons along its bottom (two side by
// side, any other number stacked with the cancel button last). The renderer draws from it and the window
// maps clicks with it, so both agree on every button's place.

#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace plat {

class AlertView;

struct AlertLayout {
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;
    static constexpr Font titleFont() { return Font::boldSystemFontOfSize(17); }
    static constexpr Font messageFont() { return Font::systemFontOfSize(13); }
    static constexpr Font buttonFont(bool bold) { return {17, bold}; }

    // All in screen coordinates.
    Rect box;
    Rect title;
    Rect message;
    // 0: the message is shown whole. Otherwise the screen is too short for it: the lines it is cut to,
    // the last ending in "…".
    int messageLines = 0;
    std::vector<Rect> buttons;  // by button index

    static AlertLayout of(const AlertView& alert, Size screen);
    // The index of the button under p, or -1.
    long buttonAt(Point p) const;
};

}  // namespace plat
