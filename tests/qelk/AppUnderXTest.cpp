// Starts the app binary in an X window, clicks its tab bar through XTest and reads the drawn pixels
// back from the X server: the title of the selected tab is drawn in the selected colour, the others not.
// Its close button then ends the app with status 0. A row file damaged in the install stops the app
// when the click opens its table, with one line on standard error.

// gtest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include "tests/qelk/XWindowProbe.h"
#include <X11/extensions/XTest.h>
// clang-format on
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/qelk/DamagedInstall.h"
#include "tests/support/AppProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The app is another process: its frames arrive when they arrive, so the checks below poll against a
// deadline.
bool eventually(Display* display, const std::function<bool()>& condition,
                std::chrono::milliseconds within = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (condition()) return true;
        xprobe::waitOnDisplay(display, std::chrono::milliseconds(20));
        xprobe::drainEvents(display);
    }
    return condition();
}

using xprobe::findWindowNamed;

int selectedColourPixels(Display* display, Window window, int tab) {
    return xprobe::selectedTabTitlePixels(display, window, tab);
}

void movePointer(Display* display, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
}

// What the window manager sends when the window's close button is pressed.
void pressCloseButton(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void click(Display* display, Window window, int x, int y) {
    movePointer(display, window, x, y);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

TEST(AppUnderX, TabTitlesTakeTheSelectedColourWhenClicked) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display; the test runs under xvfb-run";
    // A window that goes away while the tree is walked (the app replaces its first window as it
    // starts) is "not found", not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    const fs::path home = fs::temp_directory_path() / ("qelk-x-" + std::to_string(getpid()));
    fs::create_directories(home);
    {
        testsupport::AppProcess app({.arguments = {"--scale=1"},
                                     .home = home,
                                     .environment = {"SDL_VIDEODRIVER=x11"},
                                     .capture = false});
        ASSERT_TRUE(app.started());

        Window window = 0;
        ASSERT_TRUE(eventually(display, [&] {
            window = findWindowNamed(display, DefaultRootWindow(display), "qelk", true);
            return window != 0;
        })) << "the app's window never appeared";

        // Launch: the home tab is selected.
        EXPECT_TRUE(eventually(display, [&] {
            return selectedColourPixels(display, window, 0) > 0 &&
                   selectedColourPixels(display, window, 1) == 0;
        }));

        click(display, window, 160, 543);  // the "我" tab
        EXPECT_TRUE(eventually(display,
                               [&] {
                                   return selectedColourPixels(display, window, 1) > 0 &&
                                          selectedColourPixels(display, window, 0) == 0;
                               }))
            << "the me tab's title did not take the selected colour; selected-colour pixels per tab: "
            << selectedColourPixels(display, window, 0) << " " << selectedColourPixels(display, window, 1)
            << " " << selectedColourPixels(display, window, 2);

        click(display, window, 45, 543);  // back to "首页"
        EXPECT_TRUE(eventually(display, [&] {
            return selectedColourPixels(display, window, 0) > 0 &&
                   selectedColourPixels(display, window, 1) == 0 &&
                   selectedColourPixels(display, window, 2) == 0;
        })) << "the home tab's title did not take the selected colour again";

        pressCloseButton(display, window);
        const testsupport::AppRun run = app.finish();
        EXPECT_EQ(run.exitCode, 0) << "wait status " << run.status;
    }
    XCloseDisplay(display);
    std::error_code ec;
    fs::remove_all(home, ec);
}

// The row file of the me tab's table without one of its outlets: the click on the tab opens the table,
// the row cannot be made, and the app stops with status 1. Beside the line scripts wait for, standard
// error holds exactly one line, naming the file.
TEST(AppUnderX, ADamagedRowFileStopsTheWindowWithOneLine) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display; the test runs under xvfb-run";
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    qelktest::ScratchDir dir;
    const fs::path file = qelktest::installWithDamagedInterfaceFile(dir, "ToolsTableViewCell", "name");
    ASSERT_FALSE(file.empty());
    {
        testsupport::AppProcess app(
            {.binary = file.parent_path().parent_path().parent_path() / "qelk",
             .arguments = {"--scale=1"},
             .home = dir.path(),
             .environment = {"SDL_VIDEODRIVER=x11", qelktest::withoutSuppressionSummary()}});
        ASSERT_TRUE(app.started());
        ASSERT_TRUE(app.readErrorUntil("Window: shown"));
        Window window = 0;
        ASSERT_TRUE(eventually(display, [&] {
            window = findWindowNamed(display, DefaultRootWindow(display), "qelk", true);
            return window != 0 && selectedColourPixels(display, window, 0) > 0;
        })) << "the app's window never showed its home tab";

        click(display, window, 160, 543);  // the "我" tab
        const testsupport::AppRun run = app.finish();
        EXPECT_EQ(run.exitCode, 1) << "wait status " << run.status << "\n" << run.err;
        EXPECT_EQ(run.err, "Window: shown\n" +
                               qelktest::damagedInterfaceFileLine(file.string() +
                                                                  ": outlet \"name\" is not connected") +
                               "\n");
    }
    XCloseDisplay(display);
}

}  // namespace
