/*
 * Measures text with TextPainter::measure, the same Pango layout that drawing uses;
 * installAsFontMeasurer sends Font's own measuring through it too.
 */
#include "platform/render/TextMetrics.h"

#include "platform/render/TextPainter.h"

namespace plat {

TextMetrics TextMetrics::of(std::string_view text, const Font& font, double maxWidth, int numberOfLines) {
    return TextPainter::measure(text, font, maxWidth, numberOfLines);
}

void TextMetrics::installAsFontMeasurer() {
    Font::setMeasurer([](std::string_view text, const Font& font, double maxWidth, int lines) {
        // Font receives only the rounded size; line, glyph and face counts are dropped.
        return TextPainter::measure(text, font, maxWidth, lines).size;
    });
}

}  // namespace plat
