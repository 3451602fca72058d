/*
 * Maps a touch's window position into a view's bounds coordinates.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace plat {

Point Touch::locationInView(const View& view) const {
    return view.convertPointFromView(windowLocation, nullptr);
}

}  // namespace plat
