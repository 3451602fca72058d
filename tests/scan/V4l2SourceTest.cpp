#include <gtest/gtest.h>

#include <fstream>

#include "platform/scan/V4l2Source.h"
#include "tests/support/TestImages.h"

using plat::V4l2Source;

TEST(V4l2Source, FailsCleanlyWithoutACamera) {
    scan_test::TestImages scratch;
    const auto plainFile = scratch.folder() / "video0";
    std::ofstream(plainFile) << "not a device";

    EXPECT_EQ(V4l2Source::open(scratch.folder() / "video7"), nullptr);  // missing
    EXPECT_EQ(V4l2Source::open(plainFile), nullptr);                    // no capture device
    EXPECT_EQ(V4l2Source::open("/dev/null"), nullptr);                  // a device, not a camera
    EXPECT_EQ(V4l2Source::openFirst(scratch.folder()), nullptr);
    EXPECT_EQ(V4l2Source::openFirst(scratch.folder() / "absent"), nullptr);
}

TEST(V4l2Source, TakesLuminanceFromEachLayoutHonouringRowPadding) {
    // Two rows of two pixels; YUYV rows padded to 6 bytes, GREY rows to 3.
    const std::uint8_t yuyv[] = {10, 128, 20, 128, 0xEE, 0xEE, 30, 128, 40, 128, 0xEE, 0xEE};
    const std::uint8_t grey[] = {10, 20, 0xEE, 30, 40};  // the last row needs no padding

    auto fromYuyv = V4l2Source::luma(yuyv, sizeof yuyv, 2, 2, 6, V4l2Source::Layout::Yuyv);
    auto fromGrey = V4l2Source::luma(grey, sizeof grey, 2, 2, 3, V4l2Source::Layout::Grey);
    const std::vector<std::uint8_t> expected{10, 20, 30, 40};
    ASSERT_TRUE(fromYuyv && fromGrey);
    EXPECT_EQ(fromYuyv->bytes, expected);
    EXPECT_EQ(fromGrey->bytes, expected);
    // A stride below the packed row width is a driver fault; the packed width is used instead.
    auto packed = V4l2Source::luma(grey, 4, 2, 2, 0, V4l2Source::Layout::Grey);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->bytes, (std::vector<std::uint8_t>{10, 20, 0xEE, 30}));
}

TEST(V4l2Source, RefusesATruncatedBuffer) {
    const std::uint8_t yuyv[12] = {};
    EXPECT_FALSE(V4l2Source::luma(yuyv, 9, 2, 2, 6, V4l2Source::Layout::Yuyv));
    EXPECT_FALSE(V4l2Source::luma(yuyv, 12, 2, 0, 6, V4l2Source::Layout::Yuyv));
    EXPECT_FALSE(V4l2Source::luma(nullptr, 12, 2, 2, 6, V4l2Source::Layout::Yuyv));
}
