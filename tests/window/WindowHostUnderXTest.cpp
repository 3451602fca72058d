// The window host in a real X server (run under xvfb-run, see CMakeLists.txt). Under X, work posted from
// another thread wakes the waiting loop through an X event that SDL sends to the window over a second
// connection; one that reaches the server after the window has gone is an X error, and Xlib's answer to
// an X error is to end the process with status 1. Closing the window while other threads post must end
// cleanly however their wake-ups and the close interleave.
//
// Both tests leave SDL's video to the host to start, as in the app: the X error handler they rely on is
// the one the host's own start-up puts in place.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"
// The X headers last: their macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace plat {
namespace {

class WindowHostUnderX : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display; the test runs under xvfb-run";
        // A client of the test's own for the whole test, as a desktop has: Xvfb resets itself when its
        // last client leaves and refuses connections meanwhile, which would fail the next start.
        keepServer_ = XOpenDisplay(nullptr);
        ASSERT_NE(keepServer_, nullptr);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Paths::setResources(QELK_BIN_DIR);
        Application::shared().reset();
    }
    void TearDown() override {
        Application::shared().reset();
        Paths::reset();
        if (keepServer_ != nullptr) XCloseDisplay(keepServer_);
    }

    static std::unique_ptr<WindowHost> open(Window& window) {
        WindowHost::Options options;
        options.scale = 1;
        return std::make_unique<WindowHost>(window, options);
    }

    Display* keepServer_ = nullptr;
};

// What a late wake-up brings back, at a moment of the test's choosing: an event sent to a window that is
// gone, here over a connection of the test's own (Xlib hands every connection's errors to the one
// handler of the process). Without a handler that drops it, Xlib ends the process here.
void sendAnEventToAGoneWindow() {
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    const ::Window gone = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(own, gone);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    XSendEvent(own, gone, False, NoEventMask, &event);
    XSync(own, False);
    XCloseDisplay(own);
}

// SDL puts its own X error handler in front of whatever is there each time its video starts, and puts
// that back when it stops: the host's handler must be in place before the first start and still be
// there at the next one.
TEST_F(WindowHostUnderX, AnEventSentToAGoneWindowIsDroppedOnceTheHostHasStartedItsVideo) {
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->makeKeyAndVisible();
        std::unique_ptr<WindowHost> host = open(*window);
        ASSERT_TRUE(host->isOpen());
        ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), static_cast<Uint32>(SDL_INIT_VIDEO));
        sendAnEventToAGoneWindow();
        host.reset();
        ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the host did not stop the video it started";
    }
}

TEST_F(WindowHostUnderX, ClosingWhileOtherThreadsPostEndsCleanly) {
    // Threads posting at moments of their own (a busy wait of up to half a millisecond apart). Two are
    // enough: a wake-up comes late when the X server takes the close from one connection before the
    // wake-up from the other, which more threads do not make likelier; they only starve the server and
    // the loop of the processor, making each round slower.
    std::atomic<long> posted{0}, ran{0};
    struct Posters {
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        ~Posters() {
            stop = true;
            for (std::thread& t : threads) t.join();
        }
    } posters;
    for (unsigned i = 0; i < 2; ++i) {
        posters.threads.emplace_back([&, i] {
            std::minstd_rand random(i + 1);
            while (!posters.stop.load()) {
                const auto until =
                    std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 500);
                while (std::chrono::steady_clock::now() < until) {
                }
                if (posted.load() - ran.load() > 1000) continue;
                posted.fetch_add(1);
                RunLoop::main().post([&ran] { ran.fetch_add(1); });
            }
        });
    }
    // Each round opens a window, lets posted work wake it a few times (the short waits also end on
    // their own, so a wake-up can be under way as the loop moves on), and closes it. The first round's
    // host starts SDL's video; the test then holds it, so that each later round costs only a window
    // (the other test covers a second start).
    bool videoHeld = false;
    for (int round = 0; round < 400; ++round) {
        auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->makeKeyAndVisible();
        std::unique_ptr<WindowHost> host = open(*window);
        ASSERT_TRUE(host->isOpen());
        if (!videoHeld) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            videoHeld = true;
        }
        for (int turn = 0; turn < 3; ++turn) host->processEvents(0.001);
        host->close();
    }
    posters.stop = true;
    for (std::thread& t : posters.threads) t.join();
    posters.threads.clear();
    RunLoop::main().drain();
    EXPECT_GT(ran.load(), 0);
    // Stopping the video closes SDL's connections; an error still on its way is read there.
    if (videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace plat
