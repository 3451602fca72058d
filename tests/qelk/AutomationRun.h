#pragma once
// The app binary under line commands, as a script drives it: the commands one per line on the standard
// input of `qelk --automation`, the replies read back as JSON, one per line of its output (a line that
// is no JSON reads as a discarded value).

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/AppProcess.h"

namespace qelktest {

inline std::string commandLines(const std::vector<std::string>& commands) {
    std::string input;
    for (const auto& command : commands) input += command + "\n";
    return input;
}

inline std::vector<nlohmann::json> replies(const std::string& out) {
    std::vector<nlohmann::json> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        all.push_back(nlohmann::json::parse(line, nullptr, false));
    return all;
}

struct AutomationRun {
    testsupport::AppRun run;
    std::vector<nlohmann::json> replies;
};

// arguments: more of the app's command line after --automation.
inline AutomationRun drive(const std::vector<std::string>& commands,
                           std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), "--automation");
    testsupport::AppRun run = testsupport::runApp({.arguments = arguments, .input = commandLines(commands)});
    std::vector<nlohmann::json> all = replies(run.out);
    return {std::move(run), std::move(all)};
}

}  // namespace qelktest
