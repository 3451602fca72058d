/*
 * Runs the bar-code reader screen. viewDidLoad builds a preview and a bottom bar with Cancel;
 * viewDidAppear opens a frame source and starts a repeating timer, and each tick of poll() takes
 * one frame and decodes it. The first frame with codes sets finished_, stops the timer and passes
 * the symbols to the delegate; after that neither appearing again nor a fed picture restarts
 * polling. viewWillDisappear stops the timer and drops a camera source but keeps a fed picture.
 * The image file for the run is one static path shared by every reader.
 */
#include "platform/scan/BarcodeReaderController.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/scan/ImageFileSource.h"
#include "platform/scan/V4l2Source.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace plat {
namespace {

constexpr double kBarHeight = 54;

// A function-local static, so every reader sees the same path, built on first use.
std::filesystem::path& runImageFile() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

void BarcodeReaderDelegate::readerDidCancel(BarcodeReaderController& reader) {
    reader.dismissModalViewControllerAnimated(true);
}

// The reader builds its own view tree; it has no interface file.
BarcodeReaderController::BarcodeReaderController() : ViewController(std::string()) {}

BarcodeReaderController::~BarcodeReaderController() { stopPolling(); }

void BarcodeReaderController::setImageFile(std::filesystem::path path) { runImageFile() = std::move(path); }

const std::filesystem::path& BarcodeReaderController::imageFile() { return runImageFile(); }

// The source is replaced only once the file has loaded; on failure the old source, fed_ and the
// preview stay as they were.
bool BarcodeReaderController::feedImageFile(const std::filesystem::path& path) {
    auto source = std::make_unique<ImageFileSource>(path);
    if (!source->isOpen()) {
        Log::line("scan: cannot read the picture " + path.string());
        return false;
    }
    source_ = std::move(source);
    // fed_ makes viewWillDisappear keep this source, so the picture is still there when the reader
    // comes back on screen.
    fed_ = true;
    showPreview(path);
    if (isAppeared()) startPolling();
    return true;
}

bool BarcodeReaderController::isScanning() const { return timer_ && timer_->isValid(); }

void BarcodeReaderController::viewDidLoad() {
    ViewController::viewDidLoad();
    const Rect screen = Screen::mainScreen().bounds();
    View& root = *view();
    root.setFrame(screen);
    root.setBackgroundColor(Color::black());

    preview_ = std::make_shared<ImageView>(Rect(0, 0, screen.size.width, screen.size.height - kBarHeight));
    preview_->setContentMode(ContentMode::ScaleAspectFit);
    root.addSubview(preview_);

    auto bar =
        std::make_shared<View>(Rect(0, screen.size.height - kBarHeight, screen.size.width, kBarHeight));
    bar->setBackgroundColor(Color::white(0.1, 0.9));
    root.addSubview(bar);

    cancelButton_ = std::make_shared<Button>(Rect(10, 7, 80, 40));
    cancelButton_->setTitle("Cancel", ControlState::Normal);
    cancelButton_->setTitleColor(Color::white(), ControlState::Normal);
    cancelButton_->addTarget(
        this, "cancel:", [this](Control&) { cancel(); }, ControlEvent::TouchUpInside);
    bar->addSubview(cancelButton_);

    // feedImageFile may run before the view exists, while preview_ is still null; showPreview then
    // only stored the path, which is applied here.
    if (!picture_.empty()) showPreview(picture_);
}

void BarcodeReaderController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // After a read the reader never polls again, even when it is shown once more.
    if (finished_) return;
    if (!source_) openSource();
    startPolling();
}

void BarcodeReaderController::viewWillDisappear(bool animated) {
    stopPolling();
    // Let go of the camera while off screen; a picture fed by hand stays.
    if (!fed_) source_.reset();
    ViewController::viewWillDisappear(animated);
}

void BarcodeReaderController::openSource() {
    if (auto camera = V4l2Source::openFirst()) {
        source_ = std::move(camera);
        // The camera passes an empty path, which clears picture_; poll() never puts camera frames
        // into the preview.
        showPreview({});
        return;
    }
    const auto& path = imageFile();
    if (path.empty()) {
        Log::line("scan: no camera and no picture to read");
        return;
    }
    auto still = std::make_unique<ImageFileSource>(path);
    if (!still->isOpen()) {
        Log::line("scan: no camera, and cannot read the picture " + path.string());
        return;
    }
    source_ = std::move(still);
    showPreview(path);
}

void BarcodeReaderController::startPolling() {
    if (finished_ || !source_ || isScanning()) return;
    // The timer holds only a weak reference, so it does not keep the controller alive, and a tick
    // after the controller is gone does nothing.
    std::weak_ptr<Object> weakSelf = weak_from_this();
    timer_ = Timer::scheduled(kPollInterval, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) static_cast<BarcodeReaderController&>(*self).poll();
    });
}

void BarcodeReaderController::stopPolling() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void BarcodeReaderController::poll() {
    if (finished_ || !source_) return;
    auto frame = source_->next();
    if (!frame) return;
    auto symbols = scanner_.scan(*frame);
    if (symbols.empty()) return;

    // finished_ is set and the timer stopped before the delegate is called, so a delegate that
    // shows the reader again or feeds it a picture cannot get a second delivery.
    finished_ = true;
    stopPolling();
    // The delegate usually closes the reader from inside the call.
    auto keepSelf = weak_from_this().lock();
    // Both references keep the controller and the delegate alive until the call returns, even when
    // the delegate dismisses the reader.
    auto keepDelegate = readerDelegate_.keepAlive();
    if (auto* delegate = readerDelegate_.get())
        delegate->didFinishPickingMediaWithInfo(*this, ReaderInfo{std::move(symbols)});
}

void BarcodeReaderController::cancel() {
    auto keepSelf = weak_from_this().lock();
    auto keepDelegate = readerDelegate_.keepAlive();
    // With no delegate the reader closes itself, as the default readerDidCancel does.
    if (auto* delegate = readerDelegate_.get()) {
        delegate->readerDidCancel(*this);
    } else {
        dismissModalViewControllerAnimated(true);
    }
}

void BarcodeReaderController::showPreview(const std::filesystem::path& path) {
    picture_ = path;
    if (preview_) preview_->setImage(Image::imageWithContentsOfFile(path));
}

}  // namespace plat
