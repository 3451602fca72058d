#pragma once
// One finger (or mouse button) on the screen, as the views see it.

#include "platform/ui/Geometry.h"

namespace plat {

class View;

struct Touch {
    // Position in window coordinates.
    Point windowLocation;
    // Position in the coordinates of view's bounds.
    Point locationInView(const View& view) const;
};

}  // namespace plat
