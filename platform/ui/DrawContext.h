#pragma once
// Where drawRect() draws. The renderer makes a context current while it draws a view tree; without a
// renderer (tests) there is none and drawing calls do nothing.

#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace plat {

class Image;

class DrawContext {
  public:
    virtual ~DrawContext() = default;
    // Rectangles are in the coordinates of the view being drawn.
    virtual void fillRect(const Rect& rect, const Color& color) = 0;
    // The image scaled to fill rect.
    virtual void drawImage(const Image& image, const Rect& rect) = 0;
    virtual void drawText(std::string_view text, const Rect& rect, const Font& font, const Color& color) = 0;

    static DrawContext* current();
    // The renderer sets its context for the time of one drawRect() call and clears it afterwards.
    static void setCurrent(DrawContext* context);
};

}  // namespace plat
