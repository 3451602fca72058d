#pragma once
// A font: the system face at a size, regular or bold. Text measuring is approximate until the renderer
// installs a real measurer, so layout in tests stays the same on every machine.

#include <functional>
#include <string_view>

#include "platform/ui/Geometry.h"

namespace plat {

class Font {
  public:
    constexpr Font() = default;
    constexpr Font(double size, bool bold) : size_(size), bold_(bold) {}

    static constexpr Font systemFontOfSize(double size) { return {size, false}; }
    static constexpr Font boldSystemFontOfSize(double size) { return {size, true}; }
    // The default font of labels and fields.
    static constexpr Font defaultFont() { return {17, false}; }

    constexpr double pointSize() const { return size_; }
    constexpr bool isBold() const { return bold_; }
    double lineHeight() const { return size_ * 1.2; }

    // Size of the text in this font, wrapped to maxWidth (<= 0: no wrapping) in at most numberOfLines
    // lines (0: any number). Uses the installed measurer, else the built-in estimate: an ASCII character
    // is 0.55 em wide, any other 1 em; lines are lineHeight() high.
    Size sizeOfText(std::string_view text, double maxWidth = 0, int numberOfLines = 1) const;

    using Measurer = std::function<Size(std::string_view text, const Font& font, double maxWidth, int lines)>;
    // The renderer installs its own measurer; an empty one restores the estimate. Returns the previous.
    static Measurer setMeasurer(Measurer measurer);

    friend constexpr bool operator==(const Font&, const Font&) = default;

  private:
    double size_ = 17;
    bool bold_ = false;
};

// A size of a font that a text is fitted to: the largest from the font's own down to the smallest, half a
// point at a time, in which the text fits; where it fits in none of them, the smallest.
struct FittedFont {
    Font font;
    bool fits = false;
};
FittedFont largestFitting(const Font& font, double smallest, const std::function<bool(const Font&)>& fits);

}  // namespace plat
