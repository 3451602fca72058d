#include "platform/window/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <mutex>

namespace plat {
namespace {

XErrorHandler previousHandler = nullptr;

// SDL wakes its waiting loop from other threads by sending an X event to the window over a second
// connection. That event may reach the server only after the window is gone (the loop can wake for
// something else and close the window while the send is still under way; the server orders requests
// of different connections as it likes), and the error comes back on that second connection, read
// whenever SDL next uses it, at the latest when it closes it. Xlib's default answer to any X error
// is to end the process with status 1, which would turn a clean close into a failure. An event for a
// window that is gone has nowhere to go and nothing depends on it, so it is dropped.
int handleXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void dropEventsSentToGoneWindows() {
    static std::once_flag once;
    std::call_once(once, [] { previousHandler = XSetErrorHandler(handleXError); });
}

}  // namespace plat
