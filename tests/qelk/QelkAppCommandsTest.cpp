// The app's own automation commands on the real binary: a bar-code picture put in front of the open
// reader is read and traced, and the window is drawn into a PNG file of the screen's size at 2x.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/qelk/AutomationRun.h"
#include "tests/support/TestImages.h"

namespace {

using nlohmann::json;

std::vector<json> drive(const std::vector<std::string>& commands) {
    qelktest::AutomationRun driven = qelktest::drive(commands);
    EXPECT_EQ(driven.run.exitCode, 0) << driven.run.err;
    return driven.replies;
}

// Width and height from a PNG file's header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    return {word(16), word(20)};
}

TEST(QelkAppCommands, ScanReadsThePictureAndScreenshotDrawsTheWindow) {
    scan_test::TestImages images;
    const auto code = images.barcode(scan_test::Code::Code128, "123456789012");
    const auto shot = images.folder() / "home.png";

    const std::vector<json> replies = drive({
        R"({"cmd":"launch"})",
        json({{"cmd", "screenshot"}, {"path", shot.string()}}).dump(),
        json({{"cmd", "scan"}, {"image", code.string()}}).dump(),
        R"({"cmd":"tap","action":"scanClick:"})",
        json({{"cmd", "scan"}, {"image", code.string()}}).dump(),
        R"({"cmd":"advance","seconds":0.5})",
        R"({"cmd":"stack"})",
        R"({"cmd":"screenshot","path":"/nonexistent-folder/x.png"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(replies.size(), 9u);
    EXPECT_EQ(replies[1]["ok"], true) << replies[1];
    EXPECT_EQ(pngSize(shot), std::make_pair(std::uint32_t{640}, std::uint32_t{1136}));
    EXPECT_EQ(replies[2], json({{"ok", false}, {"error", "no bar-code reader is open"}}));
    EXPECT_EQ(replies[4]["ok"], true) << replies[4];
    const json& top = replies[6]["stack"].back();
    ASSERT_FALSE(top["screens"].empty()) << replies[6];
    EXPECT_EQ(top["screens"].back()["class"], "BillDetailViewController") << replies[6];
    EXPECT_EQ(top["screens"].back()["title"], "运单号:123456789012") << replies[6];
    EXPECT_EQ(replies[7]["ok"], false);
}

// A tap by text on a label that is no control lands on whatever the window's hit test finds under the
// label's centre: the home tab's row, the area picker's cell.
TEST(QelkAppCommands, TapByTextOnALabelTapsWhatLiesUnderIt) {
    const std::vector<json> replies = drive({
        R"({"cmd":"launch"})",
        R"({"cmd":"tap","text":"工具"})",
        R"({"cmd":"tap","text":"服务网点"})",
        R"({"cmd":"tap","outlet":"areaEdit"})",
        R"({"cmd":"tap","text":"广东"})",
        R"({"cmd":"stack"})",
        R"({"cmd":"tap","text":"广州"})",  // a city of the province tapped before
        R"({"cmd":"tap","text":"大陆"})",
        R"({"cmd":"quit"})",
    });
    ASSERT_EQ(replies.size(), 9u);
    for (std::size_t i : {1u, 2u, 3u, 4u, 6u, 7u}) EXPECT_EQ(replies[i], json({{"ok", true}})) << i;
    const json& top = replies[5]["stack"].back()["screens"];
    ASSERT_EQ(top.size(), 3u) << replies[5];
    EXPECT_EQ(top[0]["class"], "ToolsViewController");
    EXPECT_EQ(top[1]["class"], "SiteSearchViewController");
    EXPECT_EQ(top[2]["class"], "ChooseAreaViewController");
}

}  // namespace
