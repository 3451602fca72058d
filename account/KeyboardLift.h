#pragma once
// How the forms in a scroll view keep the control being edited above the keyboard: the control's tag
// times the form's step, from the view's top edge, less a fifth of the screen, is how far the form
// moves up; nothing moves unless that comes to at least one point. When editing ends the view goes
// back to the form's rest position (the scroll offset stays where the lift put it).

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class KeyboardLift {
  public:
    // The lift for a control; every figure cut to whole points, the fifth cut toward zero.
    static long offsetFor(double viewTop, long tag, long step, double screenHeight);
    // Lifts the view and scrolls the form by the control's lift, when it is at least 1.
    static void begin(plat::View& view, plat::ScrollView& form, long tag, long step);
    // Puts the view's top back at restTop.
    static void end(plat::View& view, double restTop);
};
