#pragma once
// Read-only text, one or more lines.

#include <optional>
#include <string>
#include <utility>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace plat {

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// "left", "center", "right" as interface files write them.
std::optional<TextAlignment> textAlignmentNamed(const std::string& name);

class Label : public View {
  public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    // Colour while highlighted; none means the text colour.
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color) { highlightedTextColor_ = color; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The colour the text is drawn in now.
    Color currentTextColor() const;
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 0 means any number of lines.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // 0 (the default): the text is set in font() as numberOfLines() and lineBreakMode() say. Above 0: the
    // whole text is fitted into the bounds, wrapped at their width into as many lines as their height
    // holds (numberOfLines() still caps them when not 0), in font() or, when that is too large, a smaller
    // size down to this one; only a text that does not fit even then ends in "…". A one-line label fits
    // its width only: the line is drawn centred on the bounds, standing out of them when they are lower.
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);

    // How the text is set in the bounds now: what the drawing uses.
    struct TextFit {
        Font font;
        int numberOfLines = 1;  // 0: any number
        LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    };
    TextFit textFit() const;

    Size sizeThatFits(Size size) const override;
    std::string displayedText() const override { return text_; }
    void applyNibAttributes(const NibAttributes& attributes) override;

  private:
    std::string text_;
    Font font_ = Font::defaultFont();
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool enabled_ = true;
    double minimumFontSize_ = 0;
    // The last fit and what it was made for: a label is drawn again and again with the same text.
    struct FitKey {
        std::string text;
        Size size;
        Font font;
        int numberOfLines = 0;
        LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
        double minimumFontSize = 0;
        bool operator==(const FitKey&) const = default;
    };
    mutable std::optional<std::pair<FitKey, TextFit>> fit_;
};

}  // namespace plat
