#pragma once
// Windowed programs started on the X display for whole-process benchmarks: the desktop app and its
// floor, an empty SDL window of the same size, each in a fresh home folder, and the probes that say
// when its first frame is on screen. Include after benchmark/benchmark.h: the X headers' macros would
// break it.

// clang-format off
#include "tests/xvfb/XWindowProbe.h"
// clang-format on
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

extern char** environ;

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

inline bool isOwnHomeVariable(const char* entry) {
    for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",
                             "XDG_STATE_HOME=", "SDL_VIDEODRIVER="})
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    return false;
}

inline pid_t spawnIn(const Program& program, const fs::path& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (!isOwnHomeVariable(*e)) env.emplace_back(*e);
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    env.push_back("XDG_STATE_HOME=" + (home / "state").string());
    env.push_back("SDL_VIDEODRIVER=x11");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = program.arguments;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

inline void endProcess(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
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
        pid_ = spawnIn(program, home_);
        if (pid_ <= 0) failure_ = "cannot start " + program.arguments[0];
    }
    ~Launch() {
        if (pid_ > 0) endProcess(pid_);
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    pid_t pid() const { return pid_; }

    // Seconds from the start until the first frame is on screen, or why there is none.
    std::variant<double, std::string> waitForFirstFrame() {
        if (!failure_.empty()) return failure_;
        const auto deadline = started_ + std::chrono::seconds(30);
        for (;;) {
            const Window window =
                xprobe::findWindowNamed(display_, DefaultRootWindow(display_), program_.title, true);
            if (window != 0 && program_.drawn(display_, window))
                return std::chrono::duration<double>(Clock::now() - started_).count();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return program_.name + " ended before its first frame";
            }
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
    pid_t pid_ = -1;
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
