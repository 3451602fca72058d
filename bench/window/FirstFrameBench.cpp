// Launch to first frame, whole process: spawns a windowed program on the X display, times from the
// spawn until its window is mapped and shows its first drawn frame, then ends it. The app is measured
// beside a floor, an empty SDL window filled with one colour, in the same run and on the same server.
//
// Run under an X server with room for the window:
//   xvfb-run -a -s "-screen 0 800x1000x24" build/bin/first_frame_bench
// Each repetition is one launch (one iteration, manual time); the aggregates are over launches
// (15 unless --benchmark_repetitions says otherwise). A summary with the ratio of medians follows.

// benchmark comes before the X headers, whose macros would break it.
#include <benchmark/benchmark.h>
// clang-format off
#include "tests/xvfb/XWindowProbe.h"
// clang-format on
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Display* gDisplay = nullptr;
std::map<std::string, std::vector<double>> gLaunches;  // seconds per launch, by program

struct Program {
    std::string name;   // as reported
    std::string title;  // its window's title
    std::vector<std::string> arguments;
    std::function<bool(Display*, Window)> drawn;  // its first frame is on screen
};

const Program& floorProgram() {
    static const Program p{"floor", "floor", {QELK_BIN_DIR "/empty_window"}, [](Display* d, Window w) {
                               // The middle of the window in the fill colour (40,200,120).
                               return xprobe::countPixels(d, w, 150, 274, 20, 20, [](const xprobe::Rgb& c) {
                                          return c.r == 40 && c.g == 200 && c.b == 120;
                                      }) == 400;
                           }};
    return p;
}

const Program& appProgram() {
    static const Program p{"qelk", "qelk", {QELK_BIN_DIR "/qelk", "--scale=1"}, [](Display* d, Window w) {
                               // The home tab's title in the selected colour, the me tab's not.
                               return xprobe::selectedTabTitlePixels(d, w, 0) > 0 &&
                                      xprobe::selectedTabTitlePixels(d, w, 1) == 0;
                           }};
    return p;
}

// A window that is gone, or not yet mapped, answers requests with errors; the probes read those as
// "not there yet" instead of letting Xlib end the process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

bool isOwnHomeVariable(const char* entry) {
    for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",
                             "XDG_STATE_HOME=", "SDL_VIDEODRIVER="})
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    return false;
}

pid_t spawnIn(const Program& program, const fs::path& home) {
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

void endProcess(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The server tears a client's windows down after the client is gone; a launch starts only once the
// previous one's window has left, so it cannot be mistaken for the new one.
bool waitUntilGone(const std::string& title) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (xprobe::findWindowNamed(gDisplay, DefaultRootWindow(gDisplay), title) != 0) {
        if (Clock::now() > deadline) return false;
        xprobe::waitOnDisplay(gDisplay, std::chrono::milliseconds(1));
    }
    return true;
}

// One launch: seconds from spawn to the first frame on screen, or a reason it failed.
std::variant<double, std::string> launchOnce(const Program& program) {
    if (!waitUntilGone(program.title))
        return std::string("an earlier window named ") + program.title + " stays";
    char pattern[] = "/tmp/qelk-first-frame-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return std::string("no temporary folder");
    const fs::path home(pattern);

    const auto start = Clock::now();
    const pid_t pid = spawnIn(program, home);
    std::variant<double, std::string> result = std::string("cannot start ") + program.arguments[0];
    if (pid > 0) {
        const auto deadline = start + std::chrono::seconds(30);
        for (;;) {
            const Window window =
                xprobe::findWindowNamed(gDisplay, DefaultRootWindow(gDisplay), program.title, true);
            if (window != 0 && program.drawn(gDisplay, window)) {
                result = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                result = program.name + " ended before its first frame";
                break;
            }
            if (Clock::now() > deadline) {
                const bool found =
                    xprobe::findWindowNamed(gDisplay, DefaultRootWindow(gDisplay), program.title) != 0;
                result = program.name + " showed no frame within 30 s (window " +
                         (found ? "not drawn or not mapped" : "not found") + ")";
                break;
            }
            // Polling the server; a tighter loop would take time from the program under measurement.
            xprobe::waitOnDisplay(gDisplay, std::chrono::microseconds(500));
            xprobe::drainEvents(gDisplay);
        }
        endProcess(pid);
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    return result;
}

void launchToFirstFrame(benchmark::State& state, const Program& program) {
    for (auto _ : state) {
        auto launch = launchOnce(program);
        if (auto* reason = std::get_if<std::string>(&launch)) {
            state.SkipWithError(reason->c_str());
            break;
        }
        const double seconds = std::get<double>(launch);
        gLaunches[program.name].push_back(seconds);
        state.SetIterationTime(seconds);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void registerLaunches() {
    for (const Program* program : {&floorProgram(), &appProgram()}) {
        benchmark::RegisterBenchmark(("LaunchToFirstFrame/" + program->name).c_str(), launchToFirstFrame,
                                     *program)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("min",
                                [](const std::vector<double>& v) {
                                    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
                                })
            ->ComputeStatistics("max",
                                [](const std::vector<double>& v) {
                                    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
                                })
            ->ReportAggregatesOnly(true);
    }
}

void printSummary() {
    std::printf("\nlaunch to first frame, %s\n", "milliseconds over launches");
    std::printf("%-8s %6s %9s %9s %9s\n", "program", "runs", "median", "min", "worst");
    for (const char* name : {"floor", "qelk"}) {
        const auto& v = gLaunches[name];
        if (v.empty()) continue;
        std::printf("%-8s %6zu %9.1f %9.1f %9.1f\n", name, v.size(), median(v) * 1e3,
                    *std::min_element(v.begin(), v.end()) * 1e3, *std::max_element(v.begin(), v.end()) * 1e3);
    }
    if (!gLaunches["floor"].empty() && !gLaunches["qelk"].empty())
        std::printf("qelk / floor, ratio of medians: %.2f\n",
                    median(gLaunches["qelk"]) / median(gLaunches["floor"]));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=15";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; }))
        args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    gDisplay = XOpenDisplay(nullptr);
    if (gDisplay == nullptr) {
        std::fprintf(stderr, "first_frame_bench needs an X display: run it under xvfb-run\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    registerLaunches();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    XCloseDisplay(gDisplay);
    return 0;
}
