#pragma once
// Looks at another process's window from outside, through the X server: finds it by title and counts
// the drawn pixels of a colour. Shared by the X test of the app and the launch benchmark.
// Include after gtest: the X headers' macros (None, Bool) would break it.

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <sys/select.h>

#include <chrono>
#include <string>

namespace xprobe {

// Waits for the X connection to have something to read, at most the given time.
inline void waitOnDisplay(Display* display, std::chrono::microseconds most) {
    const int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval timeout{static_cast<time_t>(most.count() / 1000000),
                    static_cast<suseconds_t>(most.count() % 1000000)};
    select(fd + 1, &readable, nullptr, nullptr, &timeout);
}

// Drops whatever events arrived; the probes ask the server directly.
inline void drainEvents(Display* display) {
    while (XPending(display) > 0) {
        XEvent ignored;
        XNextEvent(display, &ignored);
    }
}

// The first window with the title; with viewableOnly, the first one mapped (a program may replace its
// first window by another with the same title while it starts, e.g. for a different visual).
inline Window findWindowNamed(Display* display, Window parent, const std::string& name,
                              bool viewableOnly = false) {
    char* title = nullptr;
    if (XFetchName(display, parent, &title) != 0 && title != nullptr) {
        XWindowAttributes attributes{};
        const bool match =
            name == title && (!viewableOnly || (XGetWindowAttributes(display, parent, &attributes) != 0 &&
                                                attributes.map_state == IsViewable));
        XFree(title);
        if (match) return parent;
    }
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = findWindowNamed(display, children[i], name, viewableOnly);
    if (children != nullptr) XFree(children);
    return found;
}

struct Rgb {
    int r, g, b;
};

// Pixels of the rectangle for which match(Rgb) holds; -1 when the server gives no image (a window not
// yet mapped, or gone).
template <typename Match>
int countPixels(Display* display, Window window, int x, int y, int width, int height, Match match) {
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int count = 0;
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const unsigned long pixel = XGetPixel(image, px, py);
            const Rgb c{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                        static_cast<int>(pixel & 0xff)};
            if (match(c)) ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

// Pixels of a tab bar title strip (0 home, 1 me, 2 more) drawn in the selected colour (0,150,253) or a
// blend of it, in a window drawn at the given scale.
inline int selectedTabTitlePixels(Display* display, Window window, int tab, int scale = 1) {
    return countPixels(display, window, (30 + 115 * tab) * scale, 546 * scale, 30 * scale, 18 * scale,
                       [](const Rgb& c) { return c.r < 100 && c.g > 90 && c.b > 170; });
}

}  // namespace xprobe
