#pragma once
// The running application: its delegate, the key window, the alerts that are up, and the URLs handed
// to the system. run() is the process entry: it launches the delegate and then runs the main loop that
// the window layer installs; headless (no loop installed) it returns after the launch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Geometry.h"

namespace plat {

class AlertView;
class Window;

class Application {
  public:
    static Application& shared();

    using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
    // Launches, then runs the installed main loop; returns its exit code (0 headless).
    static int run(int argc, char** argv, const DelegateFactory& factory);
    // The same with the delegate class created by name (ClassRegistry); 1 when the name is unknown.
    static int run(int argc, char** argv, const std::string& delegateClassName);
    // Makes the delegate and calls didFinishLaunchingWithOptions (alerts go to real alert views).
    bool launch(const DelegateFactory& factory);
    // The window layer's loop: runs until the app quits, returns the exit code.
    void setMainLoop(std::function<int()> loop) { mainLoop_ = std::move(loop); }

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    Window* keyWindow() const { return keyWindow_; }
    void setKeyWindow(Window* window) { keyWindow_ = window; }
    // The screen bounds (Screen::mainScreen()).
    Rect screenBounds() const;
    void setScreenSize(Size size);

    // Hands the URL to the system (the opener, when installed) and records it. True when handed over
    // (always true while no opener is installed).
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // The system's way of opening a URL (e.g. a desktop opener); empty = record only.
    void setURLOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

    // Alerts now up, oldest first (the last is on top). Used by AlertView.
    const std::vector<std::shared_ptr<AlertView>>& openAlerts() const { return openAlerts_; }
    void alertShown(std::shared_ptr<AlertView> alert);
    void alertClosed(const AlertView& alert);
    // Every alert shown since the last reset, oldest first, kept while recording is on (tests).
    const std::vector<std::shared_ptr<AlertView>>& alertHistory() const { return alertHistory_; }
    void setRecordsAlertHistory(bool records) { recordsHistory_ = records; }

    // Runs layoutIfNeeded() over the key window's tree (the harness and the renderer call it).
    void layoutIfNeeded();

    // The end of the run, before the process's static objects go: the background timer sources stop, the
    // application lets go of its delegate (and with it the windows and screens) and its alerts, and the
    // run loop of its timers and posted work; last, the credential store makes what the keyring has not
    // taken yet. run() calls it when the main loop returns.
    void shutDown();

    // Back to a fresh state: no delegate, no window, no alerts, no URLs, no opener, no loop (tests).
    void reset();

  private:
    Application() = default;

    std::shared_ptr<ApplicationDelegate> delegate_;
    Window* keyWindow_ = nullptr;
    std::vector<std::string> openedURLs_;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::shared_ptr<AlertView>> openAlerts_;
    std::vector<std::shared_ptr<AlertView>> alertHistory_;
    bool recordsHistory_ = false;
    std::function<int()> mainLoop_;
};

}  // namespace plat
