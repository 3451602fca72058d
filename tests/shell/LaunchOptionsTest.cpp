/*
 * Tests LaunchOptions::parse on argument lists: an accepted list gives options carrying the
 * automation flag, the window size and the location, and a refused one gives nothing and a
 * non-empty error. With no arguments the size is 320 by 568 and the location 22.54, 113.954.
 * Values are read both as "--name value" and as "--name=value", in any order with --automation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/LaunchOptions.h"

namespace {

// The last case shows that --screen=375x667 also sets the size, while --scale and --screenshot are
// accepted without changing the checked fields.
TEST(LaunchOptionsTest, AcceptsTheModesAndSizes) {
    struct Case {
        std::vector<std::string> arguments;
        bool automation;
        plat::Size size;
    } cases[] = {
        {{}, false, {320, 568}},
        {{"--automation"}, true, {320, 568}},
        {{"--size", "375x667"}, false, {375, 667}},
        {{"--size=414x736", "--automation"}, true, {414, 736}},
        {{"--automation", "--size", "187.5x300"}, true, {187.5, 300}},
        {{"--screen=375x667", "--scale=1", "--screenshot=/tmp/home.png"}, false, {375, 667}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = LaunchOptions::parse(c.arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->automation, c.automation);
        EXPECT_EQ(options->size, c.size);
    }
}

// A location is a latitude and longitude separated by a comma; negative values such as -33.86 are
// accepted.
TEST(LaunchOptionsTest, TakesTheLocationOfTheRun) {
    struct Case {
        std::vector<std::string> arguments;
        plat::Coordinate location;
    } cases[] = {
        {{}, {22.54, 113.954}},
        {{"--location", "23.13,113.325"}, {23.13, 113.325}},
        {{"--location=-33.86,151.2", "--automation"}, {-33.86, 151.2}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = LaunchOptions::parse(c.arguments, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->location, c.location);
    }
    // A fix at latitude or longitude 0 would never be searched.
    const std::vector<std::string> refused[] = {
        {"--location"},           {"--location", "22.54"}, {"--location", "0,113.9"},
        {"--location", "22.5,0"}, {"--location", "91,10"}, {"--location=a,b"},
    };
    for (const auto& arguments : refused) {
        std::string error;
        // Refused: no value, one number, a zero in either part, latitude 91 beyond 90, and text
        // that is not numbers.
        EXPECT_FALSE(LaunchOptions::parse(arguments, error)) << arguments.back();
        EXPECT_FALSE(error.empty());
    }
}

// A size must be two positive numbers joined by x with nothing after them; an unknown option or a
// bare value is refused as well.
TEST(LaunchOptionsTest, RefusesWhatItCannotRead) {
    const std::vector<std::vector<std::string>> cases = {
        {"--size"},          {"--size", "375"},   {"--size", "375x"},      {"--size", "x667"},
        {"--size", "0x667"}, {"--size", "-5x10"}, {"--size", "375x667px"}, {"--size=abc"},
        {"--window"},        {"375x667"},
    };
    for (const auto& arguments : cases) {
        std::string error;
        EXPECT_FALSE(LaunchOptions::parse(arguments, error)) << arguments.back();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
