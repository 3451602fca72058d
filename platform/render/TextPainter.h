#pragma once
// Lays out and draws text with Pango for the renderer. Layouts are kept from frame to frame (a screen
// redraws the same texts again and again) and dropped once a frame no longer uses them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/TextMetrics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

typedef struct _cairo cairo_t;

namespace plat {

struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 1;  // 0: any number
    LineBreakMode lineBreak = LineBreakMode::TruncateTail;
    bool centreVertically = true;
    // Text taller than its box stands out above and below it instead of being cut (a label, whose
    // drawing is not clipped to its bounds); the sides are cut either way.
    bool overflowsVertically = false;
    // A single line wider than its box shows its end (a field being typed into).
    bool keepEndVisible = false;
};

// How a drawn text was set, for a caller that asks; rectangles in the coordinates it was drawn in.
struct TextSetting {
    std::vector<std::string> lines;  // the lines shown, each the part of the text it holds
    bool whole = false;              // the lines shown reach the end of the text
    bool ellipsized = false;
    bool hyphenAdded = false;  // a line broken inside a word got a hyphen the text does not have
    Rect ink;                  // what the shown lines' glyphs cover
    Rect clip;                 // what the drawing let through
};

struct DrawnText {
    int glyphs = 0;
    int unknownGlyphs = 0;
    // Where a caret after the last character goes, in the coordinates the text was drawn in.
    Rect caret;
    // What the drawing may have touched (the box, or more where the text stands out of it).
    Rect painted;
};

class TextPainter {
  public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Starts a frame on a context whose transformation holds the scale factor.
    void beginFrame(cairo_t* cr, double scale);
    // Draws the text in the box (clipped to it) in the current user space of cr; fills setting, when
    // given, with how it was set.
    DrawnText draw(cairo_t* cr, std::string_view text, const Rect& box, const TextStyle& style,
                   TextSetting* setting = nullptr);

    static TextMetrics measure(std::string_view text, const Font& font, double maxWidth, int numberOfLines);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
