/*
 * Draws the pin as a square head, the rect's width across and in the pin's colour, over a 2-point
 * dark stem. The stem is centred beneath the head and reaches the rect's bottom.
 */
#include "platform/map/PinAnnotationView.h"

#include "platform/ui/DrawContext.h"

namespace plat {

void PinAnnotationView::drawRect(const Rect& rect) {
    DrawContext* context = DrawContext::current();
    if (!context) return;
    Color head = pinColor_ == PinColor::Purple  ? Color::rgb255(140, 60, 200)
                 : pinColor_ == PinColor::Green ? Color::rgb255(40, 170, 60)
                                                : Color::rgb255(220, 40, 40);
    const double w = rect.width();
    context->fillRect(Rect(w / 2 - 1, w - 2, 2, rect.height() - w + 2), Color::darkGray());
    context->fillRect(Rect(0, 0, w, w), head);
}

}  // namespace plat
