/*
 * Sizes a form's scroll view, works out how far a field's form must rise, moves it up when editing
 * begins and puts its top back when editing ends. Every function is static, so nothing is kept
 * between a begin and its end.
 */
#include "shell/KeyboardLift.h"

#include <cmath>

#include "platform/ui/Screen.h"

void KeyboardLift::prepare(plat::ScrollView& scrollView, double heights) {
    plat::Rect screen = plat::Screen::mainScreen().bounds();
    scrollView.setFrame({0, 0, std::trunc(screen.width()), std::trunc(screen.height())});
    scrollView.setBackgroundColor(plat::Color::white());
    // The content height is the truncated screen height times heights, e.g. 568 × 2 = 1136 points.
    scrollView.setContentSize({scrollView.frame().width(), scrollView.frame().height() * heights});
}

// With tag 3, step 50, top 0 and a 568-point screen the lift is 150 + 0 − 113 = 37. A view already
// at −37 gets 150 − 37 − 113 = 0, so a second begin does not lift it further.
long KeyboardLift::lift(long tag, double step, double viewTop, double screenHeight) {
    // Every figure is cut to whole points first; the fifth is cut toward zero.
    return static_cast<long>(std::trunc(static_cast<double>(tag) * step)) +
           static_cast<long>(std::trunc(viewTop)) - static_cast<long>(std::trunc(screenHeight)) / 5;
}

void KeyboardLift::begin(plat::ScrollView* scrollView, plat::View& view, long tag, double step) {
    long d = lift(tag, step, view.frame().y(), plat::Screen::mainScreen().bounds().height());
    if (d < 1) return;
    if (scrollView) scrollView->setContentOffset({scrollView->contentOffset().x, static_cast<double>(d)});
    plat::Rect frame = view.frame();
    view.setFrame({0, -static_cast<double>(d), frame.width(), frame.height()});
}

void KeyboardLift::end(plat::View& view, double restTop) {
    plat::Rect frame = view.frame();
    view.setFrame({0, restTop, frame.width(), frame.height()});
}
