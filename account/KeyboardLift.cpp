/*
 * Works out how far a form must move up so the control being edited stays above the keyboard, and
 * moves it back when editing ends.
 */
#include "account/KeyboardLift.h"

#include <cmath>

#include "platform/ui/Screen.h"

long KeyboardLift::offsetFor(double viewTop, long tag, long step, double screenHeight) {
    long top = static_cast<long>(std::trunc(viewTop));
    long height = static_cast<long>(std::trunc(screenHeight));
    // With viewTop 64, tag 10, step 15 and screen height 667: 64 + 150 - 133 = 81 points. With tag
    // 3 the result is -24, so nothing moves.
    return top + step * tag - height / 5;
}

void KeyboardLift::begin(plat::View& view, plat::ScrollView& form, long tag, long step) {
    long offset = offsetFor(view.frame().y(), tag, step, plat::Screen::mainScreen().bounds().height());
    if (offset < 1) return;
    // The scroll offset and the view's top move by the same amount. The view's left edge is set to
    // 0.
    form.setContentOffset({form.contentOffset().x, static_cast<double>(offset)});
    plat::Rect frame = view.frame();
    view.setFrame({0, -static_cast<double>(offset), frame.width(), frame.height()});
}

void KeyboardLift::end(plat::View& view, double restTop) {
    plat::Rect frame = view.frame();
    view.setFrame({0, restTop, frame.width(), frame.height()});
}
