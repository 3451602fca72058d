/*
 * Tests drive a BarcodeReaderController inside a headless harness. A host screen is shown and
 * presents the reader modally. Pictures are then fed to the reader, or set for the whole run, and
 * the harness clock is advanced so the reader's polling picks them up. HostScreen records the text
 * each delegate callback receives and by default dismisses the reader, while CancelListener also
 * counts cancels and hands them on to the default handling. The tests cover a single delivery per
 * read, no reading before presentation or before a poll interval has passed, a switched-off
 * symbology being ignored, and the behaviour of Cancel and of a missing camera or picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/scan/BarcodeReaderController.h"
#include "platform/scan/V4l2Source.h"
#include "tests/support/TestImages.h"

using plat::BarcodeReaderController;
using plat::ReaderInfo;
using scan_test::Code;

namespace {

// A screen that opens the reader the way the app's screens do and closes it when a code arrives.
class HostScreen : public plat::ViewController, public plat::BarcodeReaderDelegate {
  public:
    HostScreen() : ViewController(std::string()) {}

    // Interleaved 2 of 5 is switched off (Enable set to 0) before presenting, and
    // KeepsLookingWhileOnlyASwitchedOffCodeIsInView depends on that. The reader is returned so a
    // test can feed it pictures and query its state.
    std::shared_ptr<BarcodeReaderController> openReader() {
        auto reader = std::make_shared<BarcodeReaderController>();
        // The host registers itself as a plain pointer, so each test keeps the host alive through
        // its shared_ptr for as long as the reader can call back.
        reader->setReaderDelegate(this);
        reader->scanner().setConfig(plat::Symbology::I25, plat::ScannerConfig::Enable, 0);
        presentModalViewController(reader, true);
        return reader;
    }

    void didFinishPickingMediaWithInfo(BarcodeReaderController& reader, const ReaderInfo& info) override {
        reads.push_back(info.symbols.empty() ? std::string("<none>") : info.symbols.front().data);
        // With closeOnRead false the reader stays on screen, which lets a test check that the same
        // code is not delivered again.
        if (closeOnRead) reader.dismissModalViewControllerAnimated(true);
    }

    std::vector<std::string> reads;
    bool closeOnRead = true;
};

// One that also hears Cancel, and leaves closing to the reader's default.
class CancelListener : public HostScreen {
  public:
    void readerDidCancel(BarcodeReaderController& reader) override {
        ++cancels;
        // The base handler does the default closing;
        // CancelGoesToTheDelegateAndClosesWithoutAResult expects the reader gone after this call.
        BarcodeReaderDelegate::readerDidCancel(reader);
    }
    int cancels = 0;
};

class BarcodeReaderScreen : public ::testing::Test {
  protected:
    template <class Host = HostScreen>
    std::shared_ptr<Host> showHost() {
        auto host = std::make_shared<Host>();
        harness.show(host);
        return host;
    }
    // Dismissal is detected by the harness's top screen no longer being a reader, not by any flag
    // on the reader.
    bool readerIsUp() const { return dynamic_cast<BarcodeReaderController*>(harness.topScreen()) != nullptr; }

    plat::headless::Harness harness;
    scan_test::TestImages images;
};

}  // namespace

TEST_F(BarcodeReaderScreen, HandsTheFirstReadToTheDelegateOnce) {
    auto host = showHost();
    auto reader = host->openReader();
    ASSERT_TRUE(readerIsUp());
    // feedImageFile only loads the picture and returns whether that worked; decoding waits for the
    // next poll.
    ASSERT_TRUE(reader->feedImageFile(images.barcode(Code::Code128, "123456789012")));
    EXPECT_TRUE(host->reads.empty());  // nothing is read before the next poll

    // Advancing by exactly one kPollInterval is enough for one poll to decode the fed picture and
    // call the delegate.
    harness.advance(BarcodeReaderController::kPollInterval);
    EXPECT_EQ(host->reads, std::vector<std::string>{"123456789012"});
    EXPECT_FALSE(readerIsUp());
    // After a delivered read the reader reports itself finished and no longer scanning, even
    // though the picture is still loaded.
    EXPECT_TRUE(reader->hasFinished());
    EXPECT_FALSE(reader->isScanning());

    // Further time passes with the picture still in place, and the read count must stay at one.
    harness.advance(5);
    EXPECT_EQ(host->reads.size(), 1u);
}

TEST_F(BarcodeReaderScreen, ReadsOnceEvenWhenTheDelegateLeavesItOpen) {
    auto host = showHost();
    host->closeOnRead = false;
    auto reader = host->openReader();
    ASSERT_TRUE(reader->feedImageFile(images.barcode(Code::Code128, "123456789012")));
    // The reader stays presented here, so any repeated poll of the same picture would show up as a
    // second entry.
    harness.advance(3);
    EXPECT_EQ(host->reads.size(), 1u);
    EXPECT_TRUE(readerIsUp());
}

TEST_F(BarcodeReaderScreen, APictureFedBeforePresentingIsReadOnceOnScreen) {
    auto host = showHost();
    auto reader = std::make_shared<BarcodeReaderController>();
    reader->setReaderDelegate(host.get());
    ASSERT_TRUE(reader->feedImageFile(images.barcode(Code::Code128, "AB-12x")));
    // The reader has not been presented yet, so advancing time takes no pictures and the fed one
    // waits.
    harness.advance(1);
    EXPECT_TRUE(host->reads.empty());  // not on screen: no pictures taken

    // Once the reader is presented, the waiting picture is decoded at the next poll, exactly once.
    host->presentModalViewController(reader, true);
    harness.advance(BarcodeReaderController::kPollInterval);
    EXPECT_EQ(host->reads, std::vector<std::string>{"AB-12x"});
}

TEST_F(BarcodeReaderScreen, KeepsLookingWhileOnlyASwitchedOffCodeIsInView) {
    auto host = showHost();
    auto reader = host->openReader();
    // openReader switched this symbology off, so the reader sees a code it must ignore and keeps
    // scanning.
    ASSERT_TRUE(reader->feedImageFile(images.barcode(Code::Interleaved2of5, "123456789012")));
    harness.advance(3);
    EXPECT_TRUE(host->reads.empty());
    EXPECT_TRUE(readerIsUp());
    EXPECT_TRUE(reader->isScanning());

    // The new picture replaces the one in view, and the enabled Code 128 is read at the next poll.
    ASSERT_TRUE(reader->feedImageFile(images.barcode(Code::Code128, "123456789012")));
    harness.advance(BarcodeReaderController::kPollInterval);
    EXPECT_EQ(host->reads, std::vector<std::string>{"123456789012"});
}

TEST_F(BarcodeReaderScreen, CancelGoesToTheDelegateAndClosesWithoutAResult) {
    auto host = showHost<CancelListener>();
    auto reader = host->openReader();
    ASSERT_TRUE(reader->feedImageFile(images.barcode(Code::Code128, "123456789012")));

    // tapText presses the button by its label, and the delegate hears the cancel at once, without
    // any time passing.
    ASSERT_TRUE(harness.tapText("Cancel"));
    EXPECT_EQ(host->cancels, 1);
    EXPECT_FALSE(readerIsUp());
    // The picture fed before Cancel must never reach the delegate once the reader is closed.
    harness.advance(2);
    EXPECT_TRUE(host->reads.empty());
}

TEST_F(BarcodeReaderScreen, CancelClosesTheReaderForADelegateThatIgnoresIt) {
    auto host = showHost();
    host->openReader();
    // tapAction invokes the button's action by its selector name. HostScreen does not override
    // readerDidCancel, so the default handling closes the reader.
    ASSERT_TRUE(harness.tapAction("cancel:"));
    EXPECT_FALSE(readerIsUp());

    // A reader with no delegate must still close on Cancel.
    auto orphan = std::make_shared<BarcodeReaderController>();  // no delegate at all
    host->presentModalViewController(orphan, true);
    ASSERT_TRUE(harness.tapText("Cancel"));
    EXPECT_FALSE(readerIsUp());
}

TEST_F(BarcodeReaderScreen, WithoutACameraReadsThePictureSetForTheRun) {
    // With a camera present the reader would take its frames from the device instead of the
    // picture set for the run, so the test is skipped.
    if (plat::V4l2Source::openFirst()) GTEST_SKIP() << "this machine has a camera";
    auto host = showHost();
    // setImageFile is static and takes effect for readers opened afterwards; the empty path below
    // resets it so later tests do not inherit it.
    BarcodeReaderController::setImageFile(images.barcode(Code::Code128, "123456789012"));
    host->openReader();
    harness.advance(BarcodeReaderController::kPollInterval);
    BarcodeReaderController::setImageFile({});
    EXPECT_EQ(host->reads, std::vector<std::string>{"123456789012"});
}

TEST_F(BarcodeReaderScreen, WithNothingToReadItWaitsForCancel) {
    if (plat::V4l2Source::openFirst()) GTEST_SKIP() << "this machine has a camera";
    auto host = showHost();
    BarcodeReaderController::setImageFile(images.folder() / "missing.png");
    auto reader = host->openReader();
    // The path is cleared right after opening, yet the failure is still logged, so the reader
    // takes up the path when it opens.
    BarcodeReaderController::setImageFile({});
    harness.advance(2);
    EXPECT_TRUE(readerIsUp());
    EXPECT_FALSE(reader->isScanning());
    EXPECT_TRUE(harness.logContains("cannot read the picture"));
    // A missing file makes feedImageFile return false instead of replacing the current picture.
    EXPECT_FALSE(reader->feedImageFile(images.folder() / "missing.png"));
    ASSERT_TRUE(harness.tapText("Cancel"));
    EXPECT_FALSE(readerIsUp());
}
