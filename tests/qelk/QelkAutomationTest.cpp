// The app binary in automation mode, as a script drives it: commands on standard input, nothing but
// JSON replies on standard output.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/qelk/AutomationRun.h"

namespace {

using nlohmann::json;

// Each command is one line on the app's standard input and gets one reply line, so reply i answers
// command i.
TEST(QelkAutomation, DrivesTheRealAppThroughItsTabs) {
    const std::vector<std::string> commands = {
        R"({"cmd":"launch","width":375,"height":667})",
        R"({"cmd":"stack"})",
        R"({"cmd":"tap","tab":1})",
        R"({"cmd":"stack"})",
        R"({"cmd":"fly"})",
        R"({"cmd":"tree"})",
        R"({"cmd":"quit"})",
    };
    const auto [run, replies] = qelktest::drive(commands);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A reply line that is no JSON parses to a discarded value, which is no object, so stray
    // output fails here with the whole output shown.
    for (const json& reply : replies) ASSERT_TRUE(reply.is_object() && reply.contains("ok")) << run.out;
    ASSERT_EQ(replies.size(), commands.size()) << run.out;
    EXPECT_EQ(replies[0]["width"], 375);
    const json& before = replies[1]["stack"][0];
    EXPECT_EQ(before["tab"], 0);
    EXPECT_EQ(before["screens"][0]["class"], "MTViewController");
    EXPECT_EQ(replies[2]["ok"], true);
    const json& after = replies[3]["stack"][0];
    // Switching tabs keeps the same outer stack entry; only its tab and first screen change.
    EXPECT_EQ(after["class"], before["class"]);
    EXPECT_EQ(after["tab"], 1);
    EXPECT_EQ(after["screens"][0]["class"], "MyViewController");
    // An unknown command answers an error without ending the session: the tree and quit after it
    // still answer.
    EXPECT_EQ(replies[4], json({{"ok", false}, {"error", "unknown command \"fly\""}}));
    EXPECT_EQ(replies[5]["tree"]["frame"]["width"], 375);
    EXPECT_EQ(replies[6], json({{"ok", true}}));
}

}  // namespace
