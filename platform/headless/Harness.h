#pragma once
// The headless driver: drives screens without a display, deterministically: a temporary documents and config
// folder, a manual clock on the main run loop, the log captured, real alert views. Tests launch an app
// delegate or show one screen, then tap, type, advance the clock and read what the screen shows.
//
// Controls are found in the screen on top (the top presented screen, its navigation bar included) by
// outlet name, by action selector ("lgIn:") or by the text they show. Every step lays the tree out
// first, as the screen would be before a user could touch it. Steps answer false when the target is
// missing or cannot be touched (hidden, disabled, not interactive); they never throw.
//
// A tab root is recognised without knowing its class: a root screen that is no navigation stack and
// holds child screens; its tab buttons are the controls of its own view (outside the child screens'
// views) tagged with the tab's index. Tests and the line-command driver tap tabs the same way.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace plat::headless {

struct AlertRecord {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    long tag = 0;
    bool open = false;
    std::optional<long> dismissedWith;
    friend bool operator==(const AlertRecord&, const AlertRecord&) = default;
};

class Harness {
  public:
    struct Options {
        Size screen{320, 568};
        // Folder holding Bund.bundle (interface files, images); empty keeps the current resources.
        std::filesystem::path resources;
        // Start of the manual clock, seconds since 1970.
        double startTime = 1'765'000'000.0;
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // --- starting ---------------------------------------------------------------------------------
    bool launch(const Application::DelegateFactory& factory);
    bool launch(const std::string& delegateClassName);
    // A window of the screen's size with the screen as root, key and visible.
    Window& show(std::shared_ptr<ViewController> screen);
    Window* window() const;
    const std::filesystem::path& tempDir() const { return tempDir_; }

    // --- finding ----------------------------------------------------------------------------------
    // The screen filling the window now (top presented, else root) and, for a navigation stack, its top.
    ViewController* topScreen() const;
    ViewController* topContentScreen() const;
    // Searched in the top screen's tree, then the other windows' trees (depth-first, visible first).
    View* findOutlet(const std::string& outlet) const;
    Control* findAction(const std::string& selector) const;
    View* findText(const std::string& text) const;
    template <class T>
    T* findOutletAs(const std::string& outlet) const {
        return dynamic_cast<T*>(findOutlet(outlet));
    }
    // The table by outlet, or (outlet "") the first visible table of the top screen.
    TableView* findTable(const std::string& outlet = {}) const;
    enum class By { Outlet, Action, Text };
    // Every match in the top screen's tree, then the window's, in the order the finders above look for
    // their first: depth-first, visible ones before hidden ones, each view once. A match's own subviews
    // are not searched: a button's title label is the button.
    std::vector<View*> findAll(By by, const std::string& key) const;
    static bool isTabRoot(const ViewController& root);
    // The tab whose screen is shown in the root's view now.
    static std::optional<long> currentTab(ViewController& root);
    static Control* tabButton(ViewController& root, long index);

    // --- acting -----------------------------------------------------------------------------------
    bool tap(View& view);
    bool tapOutlet(const std::string& outlet);
    bool tapAction(const std::string& selector);
    bool tapText(const std::string& text);
    // The left / right bar button of the top navigation bar.
    bool tapLeftBarButton();
    bool tapRightBarButton();
    enum class TabTap { Tapped, NoTabs, Covered, NoSuchTab, NotTappable };
    // Taps the button of tab index in the window's tab root; Covered while a presented screen is on it.
    TabTap tapTab(long index);
    // Makes the field (text field or text view, by outlet) first responder and types the text, one
    // character at a time, each through the delegate's change rule.
    bool typeInto(const std::string& outlet, const std::string& text);
    // The same with the whole text at once (a paste).
    bool pasteInto(const std::string& outlet, const std::string& text);
    // Return in the first responder (a text field: textFieldShouldReturn; a text view: types "\n").
    bool pressReturn();
    bool tapRow(const IndexPath& indexPath, const std::string& tableOutlet = {});
    bool tapRow(long section, long row, const std::string& tableOutlet = {}) {
        return tapRow(IndexPath{section, row}, tableOutlet);
    }
    // Taps button index of the newest open alert.
    bool tapAlertButton(long index);
    bool tapAlertButton(const std::string& title);
    // A finger pressing the view at its centre, moving by the offset and lifting there.
    bool drag(View& view, Point by);
    // A user's swipe of the scroll view (outlet) to the offset.
    bool swipe(const std::string& scrollOutlet, Point offset);
    // Moves the manual clock on, firing timers in time order and draining posted work.
    void advance(double seconds);

    // --- reading ----------------------------------------------------------------------------------
    // One line per view, indented by depth: class, frame, then text="...", outlet=..., tag=..., hidden.
    std::string dumpTree() const;
    static std::string dumpTree(const View& root);
    // The window's root and the presented screens, one line each; a navigation stack lists its screens.
    std::string screenStack() const;
    // Class names per level: [root], then one list per presented level (a stack's screens bottom-up).
    std::vector<std::vector<std::string>> screenClasses() const;
    // Every alert shown since the harness started, oldest first.
    std::vector<AlertRecord> alerts() const;
    std::vector<AlertRecord> openAlerts() const;
    AlertView* topAlert() const;
    // Log lines captured since the start (or the last clearLog()).
    const std::vector<std::string>& logLines() const { return logLines_; }
    bool logContains(const std::string& text) const;
    void clearLog() { logLines_.clear(); }
    View* firstResponder() const;
    // Lays the key window's tree out (every step does it first).
    void layout() const;

  private:
    View* search(const std::function<bool(View&)>& match) const;
    std::vector<View*> searchRoots() const;

    Options options_;
    std::filesystem::path tempDir_;
    std::shared_ptr<ManualClock> clock_;
    std::vector<std::string> logLines_;
    std::shared_ptr<Window> ownWindow_;
};

}  // namespace plat::headless
