#pragma once
// The interface files are laid out for a screen 320 points wide. On a screen of another width a
// screen's views are stretched sideways in proportion, their heights unchanged, so every row still
// spans the screen. The content of a plain scroll view (a form) is stretched with it; tables, text views
// and controls lay out their own insides and are not entered.

#include "platform/ui/View.h"

class ScreenWidth {
  public:
    static constexpr double kDesignWidth = 320;

    // Stretches the subviews of a view loaded from an interface file to the main screen's width.
    static void fit(plat::View& root);
    // Widens a row laid out at its current width (a table cell's content, a grid cell's content) to
    // `width`: what lies in its right half keeps its distance to the right edge, what crosses the
    // middle grows with the row, what lies in the left half stays. Icons keep their shape, which a
    // stretch would not.
    static void widenRow(plat::View& row, double width);
    // A table row from an interface file, widened to the main screen's width (every table spans it).
    static void fitRow(plat::View& row);
};
