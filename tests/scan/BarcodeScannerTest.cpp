/*
 * Tests BarcodeScanner on PNG test images loaded through ImageFileSource, which turns a picture
 * file into a grey frame of one byte per pixel. scanFile opens a source, takes one frame and scans
 * it, so each check reads a file end to end. The tests cover decoded text and type names,
 * transparent backgrounds, and switching symbologies off and back on through setConfig, either one
 * at a time or all at once. They also cover blank and malformed frames and files the source cannot
 * read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scan/BarcodeScanner.h"
#include "platform/scan/ImageFileSource.h"
#include "tests/support/TestImages.h"

using plat::BarcodeScanner;
using plat::ImageFileSource;
using plat::ScannerConfig;
using plat::Symbology;
using scan_test::Code;

namespace {

// A failed open is recorded as a test failure but does not stop the test. When no frame comes back
// the result is an empty list, which the callers treat as nothing read.
std::vector<plat::Symbol> scanFile(BarcodeScanner& scanner, const std::filesystem::path& path) {
    ImageFileSource source(path);
    EXPECT_TRUE(source.isOpen()) << path;
    auto frame = source.next();
    return frame ? scanner.scan(*frame) : std::vector<plat::Symbol>{};
}

}  // namespace

TEST(BarcodeScanner, ReadsCode128WithItsText) {
    scan_test::TestImages images;
    BarcodeScanner scanner;
    auto symbols = scanFile(scanner, images.barcode(Code::Code128, "123456789012"));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].data, "123456789012");
    // typeName is the scanner's own label for the symbology, and the tests compare it as an exact
    // string.
    EXPECT_EQ(symbols[0].typeName, "CODE-128");
}

TEST(BarcodeScanner, KeepsLettersAndHyphensOfAnyLength) {
    scan_test::TestImages images;
    BarcodeScanner scanner;
    auto symbols = scanFile(scanner, images.barcode(Code::Code128, "AB-12x"));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].data, "AB-12x");
}

TEST(BarcodeScanner, ReadsACodeOnATransparentBackgroundAsOnPaper) {
    scan_test::TestImages images;
    BarcodeScanner scanner;
    auto symbols = scanFile(scanner, images.barcode(Code::Code128, "123456789012", /*transparent=*/true));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].data, "123456789012");
}

TEST(BarcodeScanner, Interleaved2of5IsReadOnlyWhileEnabled) {
    scan_test::TestImages images;
    const auto path = images.barcode(Code::Interleaved2of5, "123456789012");

    // A fresh scanner reads Interleaved 2 of 5 without any configuration.
    BarcodeScanner byDefault;
    auto symbols = scanFile(byDefault, path);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].data, "123456789012");
    EXPECT_EQ(symbols[0].typeName, "I2/5");

    BarcodeScanner switchedOff;
    // setConfig returns true when it accepts the setting; Enable with value 0 turns off only the
    // named symbology.
    ASSERT_TRUE(switchedOff.setConfig(Symbology::I25, ScannerConfig::Enable, 0));
    EXPECT_TRUE(scanFile(switchedOff, path).empty());
    // Other symbologies keep working on the same scanner.
    EXPECT_EQ(scanFile(switchedOff, images.barcode(Code::Code128, "123456789012")).size(), 1u);

    // Setting Enable back to 1 makes the same file readable again on the same scanner.
    ASSERT_TRUE(switchedOff.setConfig(Symbology::I25, ScannerConfig::Enable, 1));
    EXPECT_EQ(scanFile(switchedOff, path).size(), 1u);
}

TEST(BarcodeScanner, EverySymbologyCanBeSwitchedOffAtOnce) {
    scan_test::TestImages images;
    BarcodeScanner scanner;
    // Symbology::All applies the setting to every symbology, so even Code 128, which is on by
    // default, reads nothing.
    ASSERT_TRUE(scanner.setConfig(Symbology::All, ScannerConfig::Enable, 0));
    EXPECT_TRUE(scanFile(scanner, images.barcode(Code::Code128, "123456789012")).empty());
}

TEST(BarcodeScanner, FindsNothingOnABlankSheet) {
    scan_test::TestImages images;
    BarcodeScanner scanner;
    EXPECT_TRUE(scanFile(scanner, images.blank()).empty());
}

TEST(BarcodeScanner, RejectsMalformedFrames) {
    BarcodeScanner scanner;
    // A frame is width, height and bytes. 10 by 10 needs 100 bytes and 99 are given, and a width
    // of -4 can never match any byte count.
    const plat::GrayFrame cases[] = {
        {},                                       // empty
        {10, 10, std::vector<std::uint8_t>(99)},  // one byte short
        {-4, 10, std::vector<std::uint8_t>(40)},
    };
    // Each malformed frame must give an empty result rather than a read or a crash.
    for (const auto& frame : cases) EXPECT_TRUE(scanner.scan(frame).empty());
}

TEST(ImageFileSource, GivesTheSameFrameOnEveryCall) {
    scan_test::TestImages images;
    ImageFileSource source(images.barcode(Code::Code128, "123456789012"));
    auto first = source.next();
    auto second = source.next();
    ASSERT_TRUE(first && second);
    EXPECT_GT(first->width, 0);
    // The frame holds one luminance byte per pixel, so its size is width times height.
    EXPECT_EQ(first->bytes.size(), static_cast<std::size_t>(first->width) * first->height);
    EXPECT_EQ(first->bytes, second->bytes);
}

TEST(ImageFileSource, UnreadableFilesGiveNoFrame) {
    scan_test::TestImages images;
    const auto notPng = images.folder() / "notes.png";
    // A text file given a .png name, so only its contents can make it unreadable.
    std::ofstream(notPng) << "not a picture";
    const auto truncated = images.folder() / "cut.png";
    {
        // The first half of the bytes of a valid PNG, which gives a file with a correct header but
        // cut-off data.
        std::ifstream in(images.barcode(Code::Code128, "1"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // A missing file, non-PNG text, a truncated PNG and a directory: the source must open none of
    // them and give no frame for any.
    for (const auto& path : {images.folder() / "missing.png", notPng, truncated, images.folder()}) {
        ImageFileSource source(path);
        EXPECT_FALSE(source.isOpen()) << path;
        EXPECT_FALSE(source.next()) << path;
    }
}
