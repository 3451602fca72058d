// Starts the app binary in an X window, clicks its tab bar through XTest and reads the drawn pixels
// back from the X server: the title of the selected tab is drawn in the selected colour, the others not.

// gtest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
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

// Waits for the X connection to have something to read, at most the given time. The app is another
// process: its frames arrive when they arrive, so the checks below poll against a deadline.
void waitOnDisplay(Display* display, std::chrono::milliseconds most) {
    const int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval timeout{0, static_cast<suseconds_t>(most.count() * 1000)};
    select(fd + 1, &readable, nullptr, nullptr, &timeout);
}

bool eventually(Display* display, const std::function<bool()>& condition,
                std::chrono::milliseconds within = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (condition()) return true;
        waitOnDisplay(display, std::chrono::milliseconds(20));
        while (XPending(display) > 0) {
            XEvent ignored;
            XNextEvent(display, &ignored);
        }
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
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool started() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

// The first window on screen with that name. An unmapped one may be a window the app is about to
// replace, and reading or clicking it would fail.
Window findWindowNamed(Display* display, Window parent, const std::string& name) {
    char* title = nullptr;
    if (XFetchName(display, parent, &title) != 0 && title != nullptr) {
        const bool match = name == title;
        XFree(title);
        XWindowAttributes attributes{};
        if (match && XGetWindowAttributes(display, parent, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            return parent;
    }
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) found = findWindowNamed(display, children[i], name);
    if (children != nullptr) XFree(children);
    return found;
}

struct Rgb {
    int r, g, b;
};

// Pixels of the tab title strip drawn in the selected colour (0,150,253), or a blend of it.
int selectedColourPixels(Display* display, Window window, int tab) {
    const int x = 30 + 115 * tab, y = 546, width = 30, height = 18;
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int count = 0;
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const unsigned long pixel = XGetPixel(image, px, py);
            const Rgb c{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                        static_cast<int>(pixel & 0xff)};
            if (c.r < 100 && c.g > 90 && c.b > 170) ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

void movePointer(Display* display, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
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
    // The app's windows come and go while the tree is walked; a vanished one is simply not found.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    const fs::path home = fs::temp_directory_path() / ("qelk-x-" + std::to_string(getpid()));
    fs::create_directories(home);
    {
        AppProcess app(fs::path(QELK_BIN_DIR) / "qelk", home);
        ASSERT_TRUE(app.started());

        Window window = 0;
        ASSERT_TRUE(eventually(display, [&] {
            window = findWindowNamed(display, DefaultRootWindow(display), "qelk");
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
    }
    XCloseDisplay(display);
    std::error_code ec;
    fs::remove_all(home, ec);
}

}  // namespace
