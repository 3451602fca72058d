// reply_fuzz: runs one reply fuzz target for a time or a number of inputs.
//
//   reply_fuzz <target> --corpus <folder> [--seconds S] [--runs N] [--seed N] [--jobs K]
//   reply_fuzz <target> --replay <file>...
//   reply_fuzz --list
//
// Every corpus entry runs first as it is, then mutated entries until the budget ends. The seed is
// printed so that a run can be repeated; QELK_FUZZ_SECONDS and QELK_FUZZ_SEED stand in for the
// options. A broken invariant (or a sanitizer's report) prints the input, saves it as
// fuzz-failure.bin and aborts.
//
// --jobs K runs the target in K processes with the seeds seed .. seed+K-1, each for the time given and
// its share of the runs; the runs add up. A process that stops names its seed and saves its input as
// fuzz-failure-<seed>.bin.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzKit.h"
#include "tests/fuzz/Mutator.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> readCorpus(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> corpus;
    for (const auto& file : files) corpus.push_back(readFile(file));
    return corpus;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: reply_fuzz <target> --corpus <folder> [--seconds S] [--runs N] [--seed N] [--jobs K]\n"
        "       reply_fuzz <target> --replay <file>...\n"
        "       reply_fuzz --list\n");
    return 2;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Freed blocks wait in a smaller quarantine than the default 256 MB before their memory is used again:
// the screens free a few hundred kilobytes per input (mostly the database's buffers), so a use after
// free within an input and its next few is still caught, while a full-size quarantine would hand every
// allocation fresh, cold pages. ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

struct Outcome {
    unsigned long long runs = 0;
    double seconds = 0;
};

// The corpus as it is, then mutated inputs until the runs or the seconds are spent (0: no limit).
Outcome fuzzFor(const std::string& name, const fuzz::Factory& factory, const std::vector<std::string>& corpus,
                unsigned long long seed, unsigned long long runs, double seconds) {
    std::unique_ptr<fuzz::Target> target = factory();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    unsigned long long done = 0;
    for (const std::string& entry : corpus) {
        fuzz::setCurrentInput(&entry);
        target->run(entry);
        ++done;
    }
    fuzz::Mutator mutator(seed, corpus);
    while ((runs == 0 || done < runs) && (seconds <= 0 || Clock::now() < deadline)) {
        const std::string input = mutator.next();
        fuzz::setCurrentInput(&input);
        target->run(input);
        ++done;
        if (done % 100'000 == 0) {
            std::printf("%s: %llu runs (seed %llu)\n", name.c_str(), done, seed);
            std::fflush(stdout);
        }
    }
    fuzz::setCurrentInput(nullptr);
    return {done, std::chrono::duration<double>(Clock::now() - start).count()};
}

// K processes, one seed each; their runs add up. Returns the exit status of the whole.
int fuzzInJobs(const std::string& name, const fuzz::Factory& factory, const std::vector<std::string>& corpus,
               unsigned long long seed, unsigned long long runs, double seconds, unsigned long long jobs) {
    std::printf("%s: %llu jobs, seeds %llu..%llu, %zu corpus entries, budget %gs / %llu runs in all\n",
                name.c_str(), jobs, seed, seed + jobs - 1, corpus.size(), seconds, runs);
    std::fflush(stdout);
    struct Job {
        pid_t pid;
        unsigned long long seed;
        int results;  // the read end of the pipe the job reports its runs on
    };
    std::vector<Job> started;
    for (unsigned long long i = 0; i < jobs; ++i) {
        const unsigned long long jobSeed = seed + i;
        const unsigned long long share = runs == 0 ? 0 : runs / jobs + (i < runs % jobs ? 1 : 0);
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("pipe");
            return 2;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            ::close(fds[0]);
            fuzz::setFailureFile("fuzz-failure-" + std::to_string(jobSeed) + ".bin");
            const Outcome outcome = fuzzFor(name, factory, corpus, jobSeed, share, seconds);
            const std::string report = std::to_string(outcome.runs) + " " + std::to_string(outcome.seconds);
            (void)!::write(fds[1], report.data(), report.size());
            ::close(fds[1]);
            std::fflush(stdout);
            std::exit(0);
        }
        ::close(fds[1]);
        started.push_back({pid, jobSeed, fds[0]});
    }

    unsigned long long total = 0;
    double longest = 0;
    int failed = 0;
    for (const Job& job : started) {
        std::string report;
        char buffer[128];
        ssize_t n = 0;
        while ((n = ::read(job.results, buffer, sizeof buffer)) > 0)
            report.append(buffer, static_cast<std::size_t>(n));
        ::close(job.results);
        int status = 0;
        ::waitpid(job.pid, &status, 0);
        const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.empty();
        if (!clean) {
            ++failed;
            std::printf(
                "%s: job with seed %llu stopped (%s %d); replay: reply_fuzz %s --replay "
                "fuzz-failure-%llu.bin\n",
                name.c_str(), job.seed, WIFSIGNALED(status) ? "signal" : "exit status",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status), name.c_str(), job.seed);
            continue;
        }
        unsigned long long jobRuns = 0;
        double jobSeconds = 0;
        std::sscanf(report.c_str(), "%llu %lf", &jobRuns, &jobSeconds);
        total += jobRuns;
        longest = std::max(longest, jobSeconds);
    }
    std::printf("%s: %llu runs in %.1fs over %llu jobs (%.0f/s), seeds %llu..%llu, %s\n", name.c_str(), total,
                longest, jobs, total / std::max(longest, 1e-9), seed, seed + jobs - 1,
                failed == 0 ? "no invariant broken" : (std::to_string(failed) + " jobs stopped").c_str());
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Secrets stay in this process's memory: a keyring round trip per accepted login would be most of
    // the time of a run, and what the targets check is whether anything was stored at all.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fuzz-bus", 1);

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    if (args[0] == "--list") {
        for (const auto& [name, factory] : fuzz::registry()) std::printf("%s\n", name.c_str());
        return 0;
    }
    const std::string name = args[0];
    auto found = fuzz::registry().find(name);
    if (found == fuzz::registry().end()) {
        std::fprintf(stderr, "no target %s (see --list)\n", name.c_str());
        return 2;
    }

    std::filesystem::path corpusDir;
    std::vector<std::filesystem::path> replays;
    double seconds = 0;
    unsigned long long runs = 0;
    unsigned long long seed = 0;
    unsigned long long jobs = 1;
    bool seeded = false;
    if (const char* env = std::getenv("QELK_FUZZ_SECONDS")) seconds = std::atof(env);
    if (const char* env = std::getenv("QELK_FUZZ_SEED")) {
        seed = std::strtoull(env, nullptr, 10);
        seeded = true;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--corpus" && hasValue) {
            corpusDir = args[++i];
        } else if (args[i] == "--seconds" && hasValue) {
            seconds = std::atof(args[++i].c_str());
        } else if (args[i] == "--runs" && hasValue) {
            runs = std::strtoull(args[++i].c_str(), nullptr, 10);
        } else if (args[i] == "--seed" && hasValue) {
            seed = std::strtoull(args[++i].c_str(), nullptr, 10);
            seeded = true;
        } else if (args[i] == "--jobs" && hasValue) {
            jobs = std::max(1ULL, std::strtoull(args[++i].c_str(), nullptr, 10));
        } else if (args[i] == "--replay") {
            while (i + 1 < args.size()) replays.emplace_back(args[++i]);
        } else {
            return usage();
        }
    }

    if (!replays.empty()) {
        std::unique_ptr<fuzz::Target> target = found->second();
        for (const auto& file : replays) {
            const std::string input = readFile(file);
            fuzz::setCurrentInput(&input);
            target->run(input);
        }
        std::printf("%s: %zu inputs replayed, no invariant broken\n", name.c_str(), replays.size());
        return 0;
    }

    const std::vector<std::string> corpus = readCorpus(corpusDir);
    if (corpus.empty()) {
        std::fprintf(stderr, "%s: no corpus in %s\n", name.c_str(), corpusDir.c_str());
        return 2;
    }
    if (!seeded)
        seed = static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    if (seconds <= 0 && runs == 0) seconds = 10;
    if (jobs <= 1) {
        std::printf(
            "%s: seed %llu, %zu corpus entries, budget %gs / %llu runs (replay: QELK_FUZZ_SEED=%llu)\n",
            name.c_str(), seed, corpus.size(), seconds, runs, seed);
        std::fflush(stdout);
        const Outcome outcome = fuzzFor(name, found->second, corpus, seed, runs, seconds);
        std::printf("%s: %llu runs in %.1fs (%.0f/s), seed %llu, no invariant broken\n", name.c_str(),
                    outcome.runs, outcome.seconds, outcome.runs / std::max(outcome.seconds, 1e-9), seed);
        return 0;
    }
    return fuzzInJobs(name, found->second, corpus, seed, runs, seconds, jobs);
}
