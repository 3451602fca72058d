#pragma once
// Keeps the field being edited above the keyboard on the forms laid out in a scroll view: the form
// moves up by the field's tag times the form's step, less a fifth of the screen, and comes back to the
// form's rest position when editing ends.

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class KeyboardLift {
  public:
    // A form's scroll view covers the screen on white and scrolls over `heights` times the screen's
    // height, room for the lift. The about page lays out its scroll view the same way.
    static void prepare(plat::ScrollView& scrollView, double heights = 2);
    // The lift for a field with the tag on a view whose top is viewTop; at least 1 means "move".
    static long lift(long tag, double step, double viewTop, double screenHeight);
    // When the field begins editing: scrolls the form and moves the view up, or leaves both.
    static void begin(plat::ScrollView* scrollView, plat::View& view, long tag, double step);
    // When editing ends: the view's top goes back to rest; the scroll offset stays.
    static void end(plat::View& view, double restTop);
};
