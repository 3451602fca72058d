#pragma once
// The device screen: its bounds in points (320 x 568 unless set; tests and the window may set others).

#include "platform/ui/Geometry.h"

namespace plat {

class Screen {
  public:
    static Screen& mainScreen();

    Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    void setSize(Size size) { size_ = size; }
    // Height of the status bar strip at the top of the screen.
    static constexpr double statusBarHeight() { return 20; }

  private:
    Screen() = default;
    Size size_{320, 568};
};

}  // namespace plat
