#pragma once
// The X errors the window layer takes upon itself (see XErrors.cpp).

namespace plat {

// Installs, once for the process, an X error handler in front of whatever handler is in place: an
// event sent to a window that no longer exists is dropped; every other error goes on to the handler
// before it (Xlib's own ends the process). Call it before SDL starts its X video, so that SDL's handler
// hands such errors on to this one, and SDL puts this one back when it stops.
void dropEventsSentToGoneWindows();

}  // namespace plat
