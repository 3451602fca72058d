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
#include "bench/window/WindowPrograms.h"
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {

using windowbench::Program;

Display* gDisplay = nullptr;
std::map<std::string, std::vector<double>> gLaunches;  // seconds per launch, by program

void launchToFirstFrame(benchmark::State& state, const Program& program) {
    for (auto _ : state) {
        auto launch = windowbench::Launch(gDisplay, program).waitForFirstFrame();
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
    for (const Program& program : {windowbench::floorProgram(1), windowbench::appProgram(1)}) {
        benchmark::RegisterBenchmark(("LaunchToFirstFrame/" + program.name).c_str(), launchToFirstFrame,
                                     program)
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
    return windowbench::runOnDisplay(
        "first_frame_bench", args,
        [](Display* display) {
            gDisplay = display;
            registerLaunches();
        },
        printSummary);
}
