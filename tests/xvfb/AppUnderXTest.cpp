// Starts the app binary in an X window, clicks its tab bar through XTest and reads the drawn pixels
// back from the X server: the title of the selected tab is drawn in the selected colour, the others not.
// Its close button then ends the app with status 0.

// gtest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include "tests/xvfb/XWindowProbe.h"
#include <X11/extensions/XTest.h>
// clang-format on
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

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

class AppProcess {
  public:
    AppProcess(const fs::path& binary, const fs::path& home) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        env.push_back("HOME=" + home.string());
        env.push_back("XDG_DATA_HOME=" + (home / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        env.push_back("SDL_VIDEODRIVER=x11");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = binary.string(), scale = "--scale=1";
        char* argv[] = {path.data(), scale.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~AppProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        exitStatus();
    }
    bool started() const { return pid_ > 0; }
    // Waits for the app to end; its wait status.
    int exitStatus() {
        int status = -1;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
};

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
    if (display == nullptr) GTEST_SKIP() << "no X display; the test runs under xvfb-run";
    // A window that goes away while the tree is walked (the app replaces its first window as it
    // starts) is "not found", not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    const fs::path home = fs::temp_directory_path() / ("qelk-x-" + std::to_string(getpid()));
    fs::create_directories(home);
    {
        AppProcess app(fs::path(QELK_BIN_DIR) / "qelk", home);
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
        const int status = app.exitStatus();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }
    XCloseDisplay(display);
    std::error_code ec;
    fs::remove_all(home, ec);
}

}  // namespace
