/*
 * Holds the application's delegate, key window, open alerts, alert history and opened URLs in one
 * function-local static instance. run() launches the delegate through a factory and runs the main
 * loop the window layer installed. When that loop returns, run() shuts down: timers stop, the
 * state is cleared, the run loop shuts down, and credentials are settled, in that order. launch
 * installs the alert presenter before it makes the delegate.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/DispatchTimer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace plat {

Application& Application::shared() {
    // Built on the first call; the constructor is private, so this is the only instance.
    static Application app;
    return app;
}

int Application::run(int, char**, const DelegateFactory& factory) {
    Application& app = shared();
    if (!app.launch(factory)) return 1;
    // With no loop installed, run returns 0 right after the launch, without calling shutDown.
    if (!app.mainLoop_) return 0;
    const int code = app.mainLoop_();
    app.shutDown();
    return code;
}

int Application::run(int argc, char** argv, const std::string& delegateClassName) {
    // An unknown name gives 1 with a log line; a factory returning null still gives 1 through
    // launch.
    if (!ClassRegistry::has(delegateClassName)) {
        Log::line("Application: no application delegate class \"" + delegateClassName + "\"");
        return 1;
    }
    return run(argc, argv, [delegateClassName] {
        return ClassRegistry::createAs<ApplicationDelegate>(delegateClassName);
    });
}

bool Application::launch(const DelegateFactory& factory) {
    // Installed first so that recorded alerts, and any raised while the delegate launches, become
    // real alert views.
    AlertView::installAsAlertPresenter();
    delegate_ = factory ? factory() : nullptr;
    if (!delegate_) {
        Log::line("Application: no application delegate");
        return false;
    }
    // The copy keeps the delegate alive even if didFinishLaunchingWithOptions replaces delegate_;
    // its bool result is ignored, and launch returns true.
    auto keep = delegate_;
    keep->didFinishLaunchingWithOptions(*this);
    return true;
}

Rect Application::screenBounds() const { return Screen::mainScreen().bounds(); }

void Application::setScreenSize(Size size) { Screen::mainScreen().setSize(size); }

bool Application::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    // The URL is recorded even when the opener reports failure.
    if (opener_) return opener_(url);
    return true;
}

void Application::alertShown(std::shared_ptr<AlertView> alert) {
    // The history holds shared_ptrs, so recorded alerts stay alive after they close.
    if (recordsHistory_) alertHistory_.push_back(alert);
    openAlerts_.push_back(std::move(alert));
}

void Application::alertClosed(const AlertView& alert) {
    // Matches by address and removes every entry for that alert.
    std::erase_if(openAlerts_, [&](const std::shared_ptr<AlertView>& a) { return a.get() == &alert; });
}

void Application::layoutIfNeeded() {
    if (keyWindow_) keyWindow_->layoutIfNeeded();
}

void Application::shutDown() {
    // A countdown's source holds its screen: stopped first, its handler goes back to the loop, which
    // lets go of it last.
    DispatchTimer::cancelAll();
    reset();
    RunLoop::main().shutDown();
    // A password the keyring has not taken yet would go with the process.
    CredentialStore::shared().settleAtExit();
}

void Application::reset() {
    // Moving the objects into locals lets every field be cleared while they still exist; the open
    // alerts and the history go at the end of the function.
    auto delegate = std::move(delegate_);
    auto open = std::move(openAlerts_);
    auto history = std::move(alertHistory_);
    delegate_.reset();
    keyWindow_ = nullptr;
    openedURLs_.clear();
    opener_ = nullptr;
    openAlerts_.clear();
    alertHistory_.clear();
    recordsHistory_ = false;
    mainLoop_ = nullptr;
    // The delegate (and the windows it owns) go last, when the application is already clean.
    delegate.reset();
    // Cleared again after the delegate goes, so no key window set during its destruction survives.
    keyWindow_ = nullptr;
}

}  // namespace plat
