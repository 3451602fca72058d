/*
 * Measures text, either with a measurer installed by setMeasurer() or with a deterministic
 * estimate, and shrinks a font until a caller's test passes. The measurer is a function-local
 * static guarded by its own mutex. sizeOfText() copies it under the lock and calls it unlocked.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace plat {
namespace {

std::mutex& measurerMutex() {
    static std::mutex m;
    return m;
}
Font::Measurer& measurer() {
    static Font::Measurer m;
    return m;
}

// Width of one UTF-8 sequence in ems: ASCII is narrow, everything else (CJK above all) a full em.
double glyphWidth(unsigned char lead) { return lead < 0x80 ? 0.55 : 1.0; }

Size estimate(std::string_view text, const Font& font, double maxWidth, int numberOfLines) {
    const double em = font.pointSize();
    double lineWidth = 0, widest = 0;
    // Empty text has no lines and measures {0,0}; a lone "\n" counts as two lines.
    int lines = text.empty() ? 0 : 1;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        i += len;
        if (lead == '\n') {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            ++lines;
            continue;
        }
        double w = glyphWidth(lead) * em;
        // Wrapping happens before a character that would overflow, never on an empty line, so a
        // glyph wider than maxWidth still takes a line of its own.
        if (maxWidth > 0 && lineWidth > 0 && lineWidth + w > maxWidth) {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            ++lines;
        }
        lineWidth += w;
    }
    widest = std::max(widest, lineWidth);
    // The width is still the widest of all wrapped lines, even lines past the cap.
    if (numberOfLines > 0) lines = std::min(lines, numberOfLines);
    // This only matters when a single glyph was wider than maxWidth.
    if (maxWidth > 0) widest = std::min(widest, maxWidth);
    return {std::ceil(widest), std::ceil(lines * font.lineHeight())};
}

}  // namespace

Size Font::sizeOfText(std::string_view text, double maxWidth, int numberOfLines) const {
    Measurer m;
    {
        std::lock_guard lock(measurerMutex());
        // Copied so that measuring runs unlocked, and setMeasurer() on another thread does not
        // wait on it.
        m = measurer();
    }
    if (m) return m(text, *this, maxWidth, numberOfLines);
    return estimate(text, *this, maxWidth, numberOfLines);
}

Font::Measurer Font::setMeasurer(Measurer m) {
    std::lock_guard lock(measurerMutex());
    Measurer old = std::move(measurer());
    measurer() = std::move(m);
    // The previous measurer is returned so the caller can put it back.
    return old;
}

FittedFont largestFitting(const Font& font, double smallest, const std::function<bool(const Font&)>& fits) {
    // A smallest size above the font's own is lowered to it, so at least one size is tried.
    smallest = std::min(smallest, font.pointSize());
    // Steps of 0.5 go down from the font's size, and std::max makes the last step land exactly on
    // smallest. With 17 and 12.2 the sizes are 17, 16.5, …, 12.5, 12.2, then {12.2, false} if none
    // fits.
    for (double size = font.pointSize();; size = std::max(smallest, size - 0.5)) {
        const Font sized(size, font.isBold());
        if (fits(sized)) return {sized, true};
        if (size <= smallest) return {sized, false};
    }
}

}  // namespace plat
