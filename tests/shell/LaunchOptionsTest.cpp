#include "shell/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    };
    for (const Case& c : cases) {
        const auto result = LaunchOptions::parse(c.arguments);
        ASSERT_TRUE(result.options) << result.error;
        EXPECT_EQ(result.options->automation, c.automation);
        EXPECT_EQ(result.options->size, c.size);
    }
}

TEST(LaunchOptionsTest, RefusesWhatItCannotRead) {
    const std::vector<std::vector<std::string>> cases = {
        {"--size"}, {"--size", "375"}, {"--size", "375x"}, {"--size", "x667"}, {"--size", "0x667"},
        {"--size", "-5x10"}, {"--size", "375x667px"}, {"--size=abc"}, {"--window"}, {"375x667"},
    };
    for (const auto& arguments : cases) {
        const auto result = LaunchOptions::parse(arguments);
        EXPECT_FALSE(result.options) << arguments.back();
        EXPECT_FALSE(result.error.empty());
    }
}

}  // namespace
