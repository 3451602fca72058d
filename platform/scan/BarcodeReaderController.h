#pragma once
// The camera bar-code reader screen. Presented modally; while on screen it polls its frame source on
// the main run loop and decodes each picture; the first picture with a code ends the reading and goes to
// the delegate, once. Closing the reader, after a read or a Cancel, is the delegate's job.
//
// Pictures come from the first V4L2 camera that opens, else from the image file set for the run
// (setImageFile); feedImageFile() puts a picture in front of a reader directly (tests, the automation
// driver).

#include <filesystem>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/scan/BarcodeReaderDelegate.h"
#include "platform/scan/BarcodeScanner.h"
#include "platform/scan/FrameSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace plat {

class BarcodeReaderController : public ViewController {
  public:
    // How often a picture is taken while the reader is on screen.
    static constexpr double kPollInterval = 0.1;

    BarcodeReaderController();
    ~BarcodeReaderController() override;

    BarcodeScanner& scanner() { return scanner_; }

    // Not owned; a delegate held by a shared_ptr reads as null once it is gone.
    BarcodeReaderDelegate* readerDelegate() const { return readerDelegate_.get(); }
    void setReaderDelegate(BarcodeReaderDelegate* delegate) { readerDelegate_.set(delegate); }

    // The picture every reader of this run uses where no camera opens ("" = none).
    static void setImageFile(std::filesystem::path path);
    static const std::filesystem::path& imageFile();

    // From now on this reader reads the picture in that file instead of its camera. False, and nothing
    // changes, when the file is not a readable PNG.
    bool feedImageFile(const std::filesystem::path& path);

    // True while pictures are being taken (on screen, with a source, nothing read yet).
    bool isScanning() const;
    // True once a code was read and handed on.
    bool hasFinished() const { return finished_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

  private:
    void openSource();
    void startPolling();
    void stopPolling();
    void poll();
    void cancel();
    void showPreview(const std::filesystem::path& path);

    BarcodeScanner scanner_;
    DelegateRef<BarcodeReaderDelegate> readerDelegate_;
    std::unique_ptr<FrameSource> source_;
    bool fed_ = false;
    bool finished_ = false;
    std::shared_ptr<Timer> timer_;
    // The picture being read when the source is an image file; shown behind the controls.
    std::filesystem::path picture_;
    std::shared_ptr<ImageView> preview_;
    std::shared_ptr<Button> cancelButton_;
};

}  // namespace plat
