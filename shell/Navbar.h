#pragma once
// The navigation bar of every presented stack: it paints the bar image over itself and keeps one black
// strip over the 40 points above it, behind the status bar. Made by a navigation controller:
//   plat::NavigationController::withNavigationBarClass<Navbar>()

#include "platform/ui/NavigationBar.h"

class Navbar : public plat::NavigationBar {
  public:
    // Tag of the status strip; the bar has at most one view with it.
    static constexpr long kStatusStripTag = 99900;

    using plat::NavigationBar::NavigationBar;

    void drawRect(const plat::Rect& rect) override;
    void setNeedsLayout() override;
};
