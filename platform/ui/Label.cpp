/*
 * Label state plus a fitting step. textFit() looks for a font between font() and the minimum font
 * size that fits the text in the bounds, truncates at the tail when even the smallest size fails,
 * and caches the result keyed on every input it read. Nib attributes map onto the setters and warn
 * on unknown alignment or line-break names.
 */
#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/ui/NibAttributes.h"

namespace plat {

std::optional<TextAlignment> textAlignmentNamed(const std::string& name) {
    if (name == "left") return TextAlignment::Left;
    if (name == "center") return TextAlignment::Center;
    if (name == "right") return TextAlignment::Right;
    return std::nullopt;
}

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font) { font_ = font; }

// Negative counts clamp to 0, which means any number of lines.
void Label::setNumberOfLines(int lines) { numberOfLines_ = lines < 0 ? 0 : lines; }

Color Label::currentTextColor() const {
    if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
    return textColor_;
}

void Label::setMinimumFontSize(double size) {
    // A size of zero or below turns fitting off.
    minimumFontSize_ = size > 0 ? size : 0;
    setNeedsDisplay();
}

Label::TextFit Label::textFit() const {
    const TextFit asSet{font_, numberOfLines_, lineBreakMode_};
    const Size box = bounds().size;
    // With fitting off, empty text or a zero-sized box, the label's own settings are returned and
    // nothing is cached.
    if (minimumFontSize_ <= 0 || text_.empty() || box.width <= 0 || box.height <= 0) return asSet;
    FitKey key{text_, box, font_, numberOfLines_, lineBreakMode_, minimumFontSize_};
    // Only the last key is kept, so any change to text, box, font, line count, mode or minimum
    // size refits.
    if (fit_ && fit_->first == key) return fit_->second;

    TextFit fit{font_, numberOfLines_, lineBreakMode_};
    const FittedFont fitted = largestFitting(font_, minimumFontSize_, [&](const Font& font) {
        // One line is drawn centred on the bounds whatever their height: only its width must fit.
        if (numberOfLines_ == 1) return font.sizeOfText(text_, 0, 1).width <= box.width;
        // The fully wrapped text must fit the height, and when lines are capped the capped height
        // must equal the uncapped one, so no line is cut off.
        const Size all = font.sizeOfText(text_, box.width, 0);
        return all.height <= box.height &&
               (numberOfLines_ == 0 ||
                font.sizeOfText(text_, box.width, numberOfLines_).height >= all.height);
    });
    fit.font = fitted.font;
    if (!fitted.fits) {
        // The smallest size, in as many lines as the box holds; the last one ends in "…".
        int lines = 1;
        const Size all = fit.font.sizeOfText(text_, box.width, 0);
        while ((numberOfLines_ == 0 || lines < numberOfLines_) &&
               fit.font.sizeOfText(text_, box.width, lines + 1).height <= box.height &&
               fit.font.sizeOfText(text_, box.width, lines).height < all.height)
            ++lines;
        fit.numberOfLines = lines;
        fit.lineBreakMode = LineBreakMode::TruncateTail;
    }
    fit_.emplace(std::move(key), fit);
    return fit;
}

Size Label::sizeThatFits(Size size) const {
    // A one-line label passes width 0, as textFit() does for one line, so its width is the whole
    // text's.
    double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
    return font_.sizeOfText(text_, maxWidth, numberOfLines_);
}

void Label::applyNibAttributes(const NibAttributes& a) {
    View::applyNibAttributes(a);
    if (auto t = a.string("text")) setText(*t);
    if (auto f = a.font("font")) setFont(*f);
    if (auto c = a.color("textColor")) setTextColor(*c);
    if (auto c = a.color("highlightedTextColor")) setHighlightedTextColor(*c);
    if (auto b = a.boolean("highlighted")) setHighlighted(*b);
    if (auto b = a.boolean("enabled")) setEnabled(*b);
    if (auto n = a.integer("numberOfLines")) setNumberOfLines(static_cast<int>(*n));
    if (auto n = a.number("minimumFontSize")) setMinimumFontSize(*n);
    if (auto s = a.string("textAlignment")) {
        if (auto al = textAlignmentNamed(*s))
            setTextAlignment(*al);
        else
            a.warn("unknown textAlignment \"" + *s + "\"");
    }
    if (auto s = a.string("lineBreakMode")) {
        static const std::pair<const char*, LineBreakMode> modes[] = {
            {"wordWrap", LineBreakMode::WordWrap},
            {"charWrap", LineBreakMode::CharWrap},
            {"clip", LineBreakMode::Clip},
            {"truncateHead", LineBreakMode::TruncateHead},
            {"truncateTail", LineBreakMode::TruncateTail},
            {"truncateMiddle", LineBreakMode::TruncateMiddle},
        };
        // Every entry is compared; a name matching none only warns and leaves the mode unchanged.
        bool known = false;
        for (auto& [name, mode] : modes)
            if (*s == name) {
                setLineBreakMode(mode);
                known = true;
            }
        if (!known) a.warn("unknown lineBreakMode \"" + *s + "\"");
    }
}

}  // namespace plat
