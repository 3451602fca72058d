#include "platform/ui/Label.h"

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

void Label::setNumberOfLines(int lines) { numberOfLines_ = lines < 0 ? 0 : lines; }

Color Label::currentTextColor() const {
    if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
    return textColor_;
}

Size Label::sizeThatFits(Size size) const {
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
