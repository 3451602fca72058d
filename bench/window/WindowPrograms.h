#pragma once
// Windowed programs started on the X display for whole-process benchmarks: the desktop app and its
// floor, an empty SDL window of the same size, each in a fresh home folder, and the probes that say
// when its first frame is on screen. Include after benchmark/benchmark.h: the X headers' macros would
// break it.

// clang-format off
#include "tests/qelk/XWindowProbe.h"
// clang-format on
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "tests/support/AppProcess.h"

namespace windowbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Program {
    std::string name;   // as reported
    std::string title;  // its window's title
    std::vector<std::string> arguments;
    std::function<bool(Display*, Window)> drawn;  // its first frame is on screen
};

// The empty window, filled with one colour, at the app's window size for that scale.
inline Program floorProgram(int scale) {
    const int width = 320 * scale, height = 568 * scale;
    return {"floor",
            "floor",
            {QELK_BIN_DIR "/empty_window", std::to_string(width) + "x" + std::to_string(height)},
            [width, height](Display* d, Window w) {
                // The middle of the window in the fill colour (40,200,120).
                return xprobe::countPixels(
                           d, w, width / 2 - 10, height / 2 - 10, 20, 20,
                           [](const xprobe::Rgb& c) { return c.r == 40 && c.g == 200 && c.b == 120; }) == 400;
            }};
}

// The app on its home tab.
inline Program appProgram(int scale) {
    return {"qelk",
            "qelk",
            {QELK_BIN_DIR "/qelk", "--scale=" + std::to_string(scale)},
            [scale](Display* d, Window w) {
                // The home tab's title in the selected colour, the me tab's not.
                return xprobe::selectedTabTitlePixels(d, w, 0, scale) > 0 &&
                       xprobe::selectedTabTitlePixels(d, w, 1, scale) == 0;
            }};
}

// The server tears a client's windows down after the client is gone; a launch starts only once the
// previous one's window has left, so it cannot be mistaken for the new one.
inline bool waitUntilGone(Display* display, const std::string& title) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (xprobe::findWindowNamed(display, DefaultRootWindow(display), title) != 0) {
        if (Clock::now() > deadline) return false;
        xprobe::waitOnDisplay(display, std::chrono::milliseconds(1));
    }
    return true;
}

// A program started in a fresh home folder; the process ends and the folder goes with the object.
class Launch {
  public:
    Launch(Display* display, const Program& program) : display_(display), program_(program) {
        if (!waitUntilGone(display, program.title)) {
            failure_ = "an earlier window named " + program.title + " stays";
            return;
        }
        char pattern[] = "/tmp/qelk-window-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            failure_ = "no temporary folder";
            return;
        }
        home_ = pattern;
        started_ = Clock::now();
        process_ = std::make_unique<testsupport::AppProcess>(testsupport::AppLaunch{
            .binary = program.arguments[0],
            .arguments = std::vector<std::string>(program.arguments.begin() + 1, program.arguments.end()),
            .home = home_,
            .environment = {"SDL_VIDEODRIVER=x11"},
            .input = std::nullopt,
            .capture = false});
        if (!process_->started()) failure_ = "cannot start " + program.arguments[0];
    }
    ~Launch() {
        process_.reset();  // ended (SIGTERM) and waited for
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    pid_t pid() const { return process_ ? process_->pid() : -1; }

    // Seconds from the start until the first frame is on screen, or why there is none.
    std::variant<double, std::string> waitForFirstFrame() {
        if (!failure_.empty()) return failure_;
        const auto deadline = started_ + std::chrono::seconds(30);
        for (;;) {
            const Window window =
                xprobe::findWindowNamed(display_, DefaultRootWindow(display_), program_.title, true);
            if (window != 0 && program_.drawn(display_, window))
                return std::chrono::duration<double>(Clock::now() - started_).count();
            if (process_->hasEnded()) return program_.name + " ended before its first frame";
            if (Clock::now() > deadline) {
                const bool found =
                    xprobe::findWindowNamed(display_, DefaultRootWindow(display_), program_.title) != 0;
                return program_.name + " showed no frame within 30 s (window " +
                       (found ? "not drawn or not mapped" : "not found") + ")";
            }
            // Polling the server; a tighter loop would take time from the program under measurement.
            xprobe::waitOnDisplay(display_, std::chrono::microseconds(500));
            xprobe::drainEvents(display_);
        }
    }

  private:
    Display* display_;
    Program program_;
    fs::path home_;
    Clock::time_point started_;
    std::unique_ptr<testsupport::AppProcess> process_;
    std::string failure_;
};

// A window that is gone, or not yet mapped, answers requests with errors; the probes read those as
// "not there yet" instead of letting Xlib end the process.
inline int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The main of a window benchmark: takes Google Benchmark's arguments, opens the X display, registers
// the benchmarks on it, runs them and prints the summary.
inline int runOnDisplay(const char* name, std::vector<char*> args,
                        const std::function<void(Display*)>& registerAll,
                        const std::function<void()>& summary) {
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s needs an X display: run it under xvfb-run\n", name);
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    registerAll(display);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    XCloseDisplay(display);
    return 0;
}

}  // namespace windowbench
