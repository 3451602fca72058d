#pragma once
// The interface files are laid out for a screen 320 points wide. On a screen of another width a
// screen's views are stretched sideways in proportion, their heights unchanged, so every row still
// spans the screen. Tables, scroll views and controls lay out their own insides and are not entered.

#include "platform/ui/View.h"

class ScreenWidth {
  public:
    static constexpr double kDesignWidth = 320;

    // Stretches the subviews of a view loaded from an interface file to the main screen's width.
    static void fit(plat::View& root);
};
