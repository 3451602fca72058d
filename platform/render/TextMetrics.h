#pragma once
// Text measured the way the renderer draws it: Pango in the one CJK face, so that widths, line counts and
// missing glyphs in tests are those of the screen.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace plat {

struct TextMetrics {
    // Every text is set in this family, named explicitly so the output does not depend on the fontconfig
    // defaults of the machine.
    static constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

    Size size;      // rounded up to whole points, like Font::sizeOfText
    int lines = 0;  // lines shown (at most the line limit)
    int glyphs = 0;
    int unknownGlyphs = 0;
    std::vector<std::string> fontFamilies;  // the faces Pango used, each once

    // The text in the font, wrapped at maxWidth (<= 0: no wrapping), at most numberOfLines lines
    // (0: any number).
    static TextMetrics of(std::string_view text, const Font& font, double maxWidth = 0,
                          int numberOfLines = 1);
    // Makes Font::sizeOfText measure with Pango (the window does this so layout matches the drawing;
    // headless tests keep the estimate).
    static void installAsFontMeasurer();
};

}  // namespace plat
