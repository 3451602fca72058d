// The app's "fix" command: a position fix for the map views of the running app.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/qelk/AutomationRun.h"

namespace {

using nlohmann::json;

// The replies are read by position, so each expectation below is tied to where its command stands
// in the list; inserting a command shifts every index that follows it.
TEST(QelkFixCommand, FeedsTheMapViewsOfTheRunningApp) {
    const std::vector<std::string> commands = {
        R"({"cmd":"fix","lat":22.54,"lng":113.954})",
        R"({"cmd":"launch"})",
        R"({"cmd":"fix","lat":22.54,"lng":113.954})",
        R"({"cmd":"row","section":2,"row":0,"outlet":"tableView"})",
        R"({"cmd":"fix","lat":22.54,"lng":113.954})",
        R"({"cmd":"fix","lat":"22.54","lng":113.954})",
        R"({"cmd":"fix","lat":91,"lng":113.954})",
        R"({"cmd":"stack"})",
        R"({"cmd":"quit"})",
    };
    // The app starts with a --location position of its own, and every "fix" command sends a
    // different one.
    const auto [run, replies] = qelktest::drive(commands, {"--location", "23.13,113.325"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(replies.size(), commands.size()) << run.out;
    EXPECT_EQ(replies[0]["ok"], false);  // before launch
    // After launch, with no map screen open yet, the fix is taken and reaches zero map views.
    EXPECT_EQ(replies[2], json({{"ok", true}, {"views", 0}}));
    EXPECT_EQ(replies[3]["ok"], true);
    // Once the row has been tapped, the same fix reaches one map view; the stack check at the end
    // shows which screen the row opened.
    EXPECT_EQ(replies[4], json({{"ok", true}, {"views", 1}}));
    // A latitude given as a JSON string is refused, even though its text is a valid number.
    EXPECT_EQ(replies[5]["ok"], false);
    // A latitude of 91 lies beyond 90 and is refused.
    EXPECT_EQ(replies[6]["ok"], false);
    EXPECT_EQ(replies[7]["stack"][1]["screens"][0]["class"], "NearbyLocationViewController");
}

}  // namespace
