// Idle cost in the window, whole process: starts a windowed program on the X display, waits for its
// first frame and a few seconds more, then for 30 s reads the processor time it spends (user and
// system time from /proc/<pid>/stat) and at the end its resident memory (VmRSS; VmHWM is the peak).
// The app shows its home tab, untouched (the banner turns by itself every 3 s), drawn at 2x; the floor
// is an empty SDL window of the same size, measured in the same run on the same server.
//
// Run under an X server with room for a 640 x 1136 window:
//   xvfb-run -a -s "-screen 0 800x1200x24" build/bin/idle_bench [--seconds=30]
// Each program is measured once (one iteration, manual time: the window measured); a summary with the
// differences follows.

// benchmark comes before the X headers, whose macros would break it.
#include <benchmark/benchmark.h>
// clang-format off
#include "bench/window/WindowPrograms.h"
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

using windowbench::Program;

constexpr int kScale = 2;
// Start-up work (the database copy, the page dots put in place) is over by then.
constexpr double kSettleSeconds = 2;

Display* gDisplay = nullptr;
double gSeconds = 30;

struct Idle {
    double cpuShare = 0;  // of one core, over the window
    double rssMb = 0;
    double peakMb = 0;
};
std::map<std::string, Idle> gIdle;

// Processor seconds the process has spent so far, user and system.
std::optional<double> cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The name in parentheses may hold spaces; the fields after it start with the state (field 3).
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::vector<std::string> f;
    for (std::string s; fields >> s;) f.push_back(s);
    if (f.size() < 13) return std::nullopt;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(f[11]) + std::stod(f[12])) / ticks;  // utime, stime: fields 14 and 15
}

// A "Vm...:  1234 kB" line of /proc/<pid>/status, in megabytes.
std::optional<double> statusMb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
    }
    return std::nullopt;
}

void idleInWindow(benchmark::State& state, const Program& program) {
    for (auto _ : state) {
        windowbench::Launch launch(gDisplay, program);
        const auto first = launch.waitForFirstFrame();
        if (auto* reason = std::get_if<std::string>(&first)) {
            state.SkipWithError(reason->c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const auto before = cpuSeconds(launch.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(gSeconds));
        const auto after = cpuSeconds(launch.pid());
        const auto rss = statusMb(launch.pid(), "VmRSS");
        const auto peak = statusMb(launch.pid(), "VmHWM");
        if (!before || !after || !rss || !peak) {
            state.SkipWithError((program.name + " ended while it was measured").c_str());
            break;
        }
        const Idle idle{(*after - *before) / gSeconds, *rss, *peak};
        gIdle[program.name] = idle;
        state.SetIterationTime(gSeconds);
        state.counters["cpu_percent"] = idle.cpuShare * 100;
        state.counters["rss_MB"] = idle.rssMb;
        state.counters["peak_rss_MB"] = idle.peakMb;
    }
}

void printSummary() {
    std::printf("\nidle on the home tab at %dx, %.0f s\n", kScale, gSeconds);
    std::printf("%-8s %12s %10s %10s\n", "program", "cpu % core", "rss MB", "peak MB");
    for (const char* name : {"floor", "qelk"}) {
        const auto it = gIdle.find(name);
        if (it == gIdle.end()) continue;
        std::printf("%-8s %12.2f %10.1f %10.1f\n", name, it->second.cpuShare * 100, it->second.rssMb,
                    it->second.peakMb);
    }
    if (gIdle.contains("floor") && gIdle.contains("qelk"))
        std::printf("qelk - floor: %+.2f %% of a core, %+.1f MB resident\n",
                    (gIdle["qelk"].cpuShare - gIdle["floor"].cpuShare) * 100,
                    gIdle["qelk"].rssMb - gIdle["floor"].rssMb);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            gSeconds = std::atof(argv[i] + 10);
            if (!(gSeconds > 0)) {
                std::fprintf(stderr, "idle_bench: --seconds wants a positive number\n");
                return 1;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    return windowbench::runOnDisplay(
        "idle_bench", args,
        [](Display* display) {
            gDisplay = display;
            for (const Program& program :
                 {windowbench::floorProgram(kScale), windowbench::appProgram(kScale)}) {
                benchmark::RegisterBenchmark(("IdleOnHomeTab/" + program.name).c_str(), idleInWindow, program)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            }
        },
        printSummary);
}
