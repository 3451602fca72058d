#pragma once
// A fingerprint of everything a frame of the window would show: the tree's geometry, texts, colours,
// states and flags, the open alerts and the first responder. The window redraws when it changes, so a
// timer or posted work that changes the screen shows at once and an idle screen costs no drawing.

#include <cstdint>

namespace plat {

class Window;

class TreeSignature {
  public:
    static std::uint64_t of(Window& window);
};

}  // namespace plat
