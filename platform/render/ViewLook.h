#pragma once
// A fingerprint of what a view's own drawing depends on: its class, style, texts, images, state and
// the place it takes among its siblings, without its geometry or its subviews. The renderer redraws a
// view's pixels when its fingerprint changes, so everything the renderer reads to draw a view must be
// in it; a view whose drawRect() shows state of its own calls setNeedsDisplay() when that changes.

#include <cstdint>

namespace plat {

class View;

std::uint64_t viewLook(const View& view);

}  // namespace plat
