// reply_fuzz: runs one reply fuzz target for a time or a number of inputs.
//
//   reply_fuzz <target> --corpus <folder> [--seconds S] [--runs N] [--seed N]
//   reply_fuzz <target> --replay <file>...
//   reply_fuzz --list
//
// Every corpus entry runs first as it is, then mutated entries until the budget ends. The seed is
// printed so that a run can be repeated; QELK_FUZZ_SECONDS and QELK_FUZZ_SEED stand in for the
// options. A broken invariant prints the input, saves it as fuzz-failure.bin and aborts.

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
    std::fprintf(stderr,
                 "usage: reply_fuzz <target> --corpus <folder> [--seconds S] [--runs N] [--seed N]\n"
                 "       reply_fuzz <target> --replay <file>...\n"
                 "       reply_fuzz --list\n");
    return 2;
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
        } else if (args[i] == "--replay") {
            while (i + 1 < args.size()) replays.emplace_back(args[++i]);
        } else {
            return usage();
        }
    }

    std::unique_ptr<fuzz::Target> target = found->second();
    if (!replays.empty()) {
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
    if (!seeded) seed = static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    if (seconds <= 0 && runs == 0) seconds = 10;
    std::printf("%s: seed %llu, %zu corpus entries, budget %gs / %llu runs (replay: QELK_FUZZ_SEED=%llu)\n",
                name.c_str(), seed, corpus.size(), seconds, runs, seed);
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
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
            std::printf("%s: %llu runs\n", name.c_str(), done);
            std::fflush(stdout);
        }
    }
    fuzz::setCurrentInput(nullptr);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: %llu runs in %.1fs (%.0f/s), seed %llu, no invariant broken\n", name.c_str(), done, elapsed,
                done / std::max(elapsed, 1e-9), seed);
    return 0;
}
