/*
 * Keeps an on/off state at a fixed 51 x 31 size, whatever frame is given. Taps flip the state and
 * send value-changed; setOn from code sends nothing.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/NibAttributes.h"

namespace plat {

Switch::Switch() : Control(Rect{0, 0, 51, 31}) {}

Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, {51, 31}}) {}

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::didTapInside() {
    // Flips before sending, so action targets read the new state.
    setOn(!on_);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::applyNibAttributes(const NibAttributes& a) {
    Control::applyNibAttributes(a);
    // Forces the size back after the base attributes may have set a frame.
    setFrame({frame().origin, {51, 31}});
    if (auto b = a.boolean("on")) setOn(*b);
}

}  // namespace plat
