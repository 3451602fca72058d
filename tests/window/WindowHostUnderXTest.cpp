// The window host in a real X server (run under xvfb-run, see CMakeLists.txt). Under X, work posted from
// another thread wakes the waiting loop through an X event that SDL sends to the window over a second
// connection; one that reaches the server after the window has gone is an X error, and Xlib's answer to
// an X error is to end the process with status 1. Closing the window while other threads post must end
// cleanly however their wake-ups and the close interleave.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/window/XErrors.h"

namespace plat {
namespace {

TEST(WindowHostUnderX, ClosingWhileOtherThreadsPostEndsCleanly) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display; the test runs under xvfb-run";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Paths::setResources(QELK_BIN_DIR);
    Application::shared().reset();

    // SDL's video stays up between the windows, so that each round costs only a window. It starts here
    // as the window host starts it: after the host's X error handler is in place.
    dropEventsSentToGoneWindows();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

    // More posting threads than cores, each posting at moments of its own (a busy wait of up to half a
    // millisecond apart), so that one is often held off the processor in the middle of its wake-up
    // while the loop closes the window.
    std::atomic<bool> stop{false};
    std::atomic<long> posted{0}, ran{0};
    std::vector<std::thread> posters;
    const unsigned threads = std::max(4u, 2 * std::thread::hardware_concurrency());
    for (unsigned i = 0; i < threads; ++i) {
        posters.emplace_back([&, i] {
            std::minstd_rand random(i + 1);
            while (!stop.load()) {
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
    // their own, so a wake-up can be under way as the loop moves on), and closes it.
    for (int round = 0; round < 400; ++round) {
        auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->makeKeyAndVisible();
        WindowHost::Options options;
        options.scale = 1;
        WindowHost host(*window, options);
        ASSERT_TRUE(host.isOpen());
        for (int turn = 0; turn < 3; ++turn) host.processEvents(0.001);
        host.close();
    }
    stop = true;
    for (std::thread& t : posters) t.join();
    RunLoop::main().drain();
    EXPECT_GT(ran.load(), 0);
    Application::shared().reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Paths::reset();
}

}  // namespace
}  // namespace plat
