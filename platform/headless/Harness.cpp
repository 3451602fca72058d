/*
 * Each Harness points the process-wide state at itself for its lifetime: paths to a fresh
 * temporary folder, the main run loop on a manual clock, the log into logLines_, and alerts
 * recorded and shown as alert views. The destructor undoes each of these. Finders search the top
 * screen's view, then the window, with visible matches before hidden ones. Every action lays the
 * tree out, keeps its target alive, acts, drains the main run loop and lays out again. Later steps
 * therefore see the results of earlier ones.
 */
#include "platform/headless/Harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/AlertSink.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/CodePoints.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace plat::headless {
namespace {

// The sink in place before the harness replaced it; the destructor puts it back.
Log::Sink previousSink;

std::string frameText(const Rect& r) {
    char buf[128];
    // %g drops trailing zeros, so a frame prints as, for example, (0,20,320,44).
    std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g)", r.x(), r.y(), r.width(), r.height());
    return buf;
}

// Pre-order: a view's line comes before its subviews' lines, each level indented two more spaces.
void dumpInto(std::ostringstream& out, const View& view, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << view.className() << " "
        << frameText(view.frame());
    // Text, outlet, tag and hidden are added only when they carry something, so a plain view's
    // line holds just its class and frame.
    if (auto text = view.displayedText(); !text.empty()) out << " text=\"" << text << "\"";
    if (!view.outletName().empty()) out << " outlet=" << view.outletName();
    if (view.tag() != 0) out << " tag=" << view.tag();
    if (view.isHidden()) out << " hidden";
    out << "\n";
    for (auto& child : view.subviews()) dumpInto(out, *child, depth + 1);
}

// The title view's shown text comes first, then the navigation item's title, then the controller's
// own title; if none is set, the result is empty.
std::string titleOf(ViewController& vc) {
    auto& item = vc.navigationItem();
    if (item.titleView() && !item.titleView()->displayedText().empty())
        return item.titleView()->displayedText();
    if (!item.title().empty()) return item.title();
    return vc.title();
}

std::vector<std::string> classesOf(ViewController& vc) {
    // A navigation stack gives its screens' classes in the order of viewControllers(); any other
    // controller gives its own class alone.
    if (auto* nav = dynamic_cast<NavigationController*>(&vc)) {
        std::vector<std::string> out;
        for (auto& c : nav->viewControllers()) out.push_back(c->className());
        return out;
    }
    return {vc.className()};
}

// A stack reads like NavigationController [Home "Start" > Detail "Item"]. Any other controller
// lists its children after its title, and "*" marks each child that has appeared.
std::string describe(ViewController& vc) {
    if (auto* nav = dynamic_cast<NavigationController*>(&vc)) {
        std::string out = "NavigationController [";
        bool first = true;
        for (auto& c : nav->viewControllers()) {
            out += (first ? "" : " > ") + c->className() + " \"" + titleOf(*c) + "\"";
            first = false;
        }
        return out + "]";
    }
    std::string out = vc.className() + " \"" + titleOf(vc) + "\"";
    if (!vc.childViewControllers().empty()) {
        out += " children [";
        bool first = true;
        for (auto& c : vc.childViewControllers()) {
            out += (first ? "" : ", ") + c->className() + (c->isAppeared() ? "*" : "");
            first = false;
        }
        out += "]";
    }
    return out;
}

AlertRecord recordOf(const AlertView& a) {
    return {a.title(), a.message(), a.buttonTitles(), a.tag(), a.isVisible(), a.dismissedButtonIndex()};
}

bool matches(View& view, Harness::By by, const std::string& key) {
    switch (by) {
        case Harness::By::Outlet:
            return view.outletName() == key;
        case Harness::By::Action: {
            auto* control = dynamic_cast<Control*>(&view);
            return control != nullptr && control->hasActionNamed(key);
        }
        case Harness::By::Text:
            return view.displayedText() == key;
    }
    // Reached only for a By value outside the three cases.
    return false;
}

// A matching view is not searched further, so its own subviews never match as well. Each match is
// sorted by whether it is visible on screen now.
void collect(View& view, Harness::By by, const std::string& key, std::vector<View*>& visible,
             std::vector<View*>& hidden) {
    if (matches(view, by, key)) {
        (view.isVisibleOnScreen() ? visible : hidden).push_back(&view);
        return;
    }
    for (const auto& child : view.subviews()) collect(*child, by, key, visible, hidden);
}

// A view belongs to a child screen when some controller other than the root owns it; views with no
// owner count as the root's own.
bool isChildScreenView(const View& view, const ViewController& root) {
    const ViewController* owner = view.viewController();
    return owner != nullptr && owner != &root;
}

// Stops at the first control found. It skips every subtree owned by a child screen, so a child's
// control that happens to carry the same tag is never taken for a tab button.
void collectTabButtons(View& view, const ViewController& root, long index, Control*& found) {
    if (found != nullptr || isChildScreenView(view, root)) return;
    if (auto* control = dynamic_cast<Control*>(&view); control != nullptr && control->tag() == index) {
        found = control;
        return;
    }
    for (const auto& child : view.subviews()) collectTabButtons(*child, root, index, found);
}

// Touchable only when interaction is enabled on the view and on every ancestor up to the top, and
// the view is visible on screen.
bool interactive(const View& v) {
    for (const View* p = &v; p; p = p->superview())
        if (!p->isUserInteractionEnabled()) return false;
    return v.isVisibleOnScreen();
}

// Calls `edit` with the view as the text field or text view it is; any other view is not edited.
template <class Edit>
bool editText(View& v, Edit edit) {
    if (auto* field = dynamic_cast<TextField*>(&v)) return edit(*field);
    if (auto* textView = dynamic_cast<TextView*>(&v)) return edit(*textView);
    return false;
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : options_(std::move(options)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ui-harness-XXXXXX").string();
    // mkdtemp fills in the XXXXXX; if it fails, tempDir_ stays empty.
    if (char* made = mkdtemp(pattern.data())) tempDir_ = made;
    std::filesystem::create_directories(tempDir_ / "documents");
    std::filesystem::create_directories(tempDir_ / "config");
    Paths::setDocuments(tempDir_ / "documents");
    Paths::setConfig(tempDir_ / "config");
    if (!options_.resources.empty()) Paths::setResources(options_.resources);
    // Clears interface files cached under earlier resources, so this harness loads them again.
    Nib::clearCache();

    clock_ = std::make_shared<ManualClock>(options_.startTime);
    // With the manual clock, timers fire only when advance() moves the clock.
    RunLoop::main().useManualClock(clock_);
    previousSink = Log::setSink([this](std::string_view line) { logLines_.emplace_back(line); });

    // Cleared before it is configured, so nothing from an earlier harness is left on the shared
    // application.
    Application::shared().reset();
    Application::shared().setRecordsAlertHistory(true);
    Application::shared().setScreenSize(options_.screen);
    ScrollView::setAnimationDuration(0.3);
    AlertSink::clearRecorded();
    AlertView::installAsAlertPresenter();
}

Harness::~Harness() {
    // The application's windows and screens go first, then the harness's own window. Taking the
    // manual clock away then drops any timers and posted work those screens left.
    Application::shared().reset();
    ownWindow_.reset();
    RunLoop::main().useManualClock(nullptr);  // drops timers and posted work (screens released late)
    AlertSink::setPresenter(nullptr);
    AlertSink::clearRecorded();
    Log::setSink(std::move(previousSink));
    Paths::reset();
    Nib::clearCache();
    // Set back to the same size as the default Options screen.
    Screen::mainScreen().setSize({320, 568});
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
}

bool Harness::launch(const Application::DelegateFactory& factory) {
    bool ok = Application::shared().launch(factory);
    // Runs the work the launch posted, then lays out, so the first screen is complete before the
    // test looks at it.
    RunLoop::main().drain();
    layout();
    return ok;
}

bool Harness::launch(const std::string& delegateClassName) {
    // An unregistered name returns false without launching anything.
    if (!ClassRegistry::has(delegateClassName)) return false;
    return launch(
        [delegateClassName] { return ClassRegistry::createAs<ApplicationDelegate>(delegateClassName); });
}

Window& Harness::show(std::shared_ptr<ViewController> screen) {
    // Replaces any window this harness showed before.
    ownWindow_ = std::make_shared<Window>(Screen::mainScreen().bounds());
    ownWindow_->setBackgroundColor(Color::white());
    ownWindow_->setRootViewController(std::move(screen));
    ownWindow_->makeKeyAndVisible();
    RunLoop::main().drain();
    layout();
    return *ownWindow_;
}

Window* Harness::window() const {
    // The application's key window wins; the harness's own window is used only when there is no
    // key window.
    if (auto* key = Application::shared().keyWindow()) return key;
    return ownWindow_.get();
}

void Harness::layout() const {
    if (Window* w = window()) w->layoutIfNeeded();
}

ViewController* Harness::topScreen() const {
    Window* w = window();
    return w ? w->topScreen() : nullptr;
}

ViewController* Harness::topContentScreen() const {
    ViewController* top = topScreen();
    if (auto* nav = dynamic_cast<NavigationController*>(top)) return nav->topViewController();
    return top;
}

std::vector<View*> Harness::searchRoots() const {
    std::vector<View*> roots;
    // The top screen's view is added only when it is already loaded.
    if (ViewController* top = topScreen(); top && top->isViewLoaded()) roots.push_back(top->view().get());
    if (Window* w = window()) roots.push_back(w);
    return roots;
}

View* Harness::search(const std::function<bool(View&)>& match) const {
    layout();
    // In the visible pass, a hidden view's whole subtree is skipped, and a match counts only if it
    // is visible on screen. Its subviews are still searched when it is not.
    std::function<View*(View&, bool)> walk = [&](View& v, bool visibleOnly) -> View* {
        if (visibleOnly && v.isHidden()) return nullptr;
        if (match(v) && (!visibleOnly || v.isVisibleOnScreen())) return &v;
        for (auto& child : v.subviews())
            if (View* found = walk(*child, visibleOnly)) return found;
        return nullptr;
    };
    // All roots are searched for a visible match before any root is searched again including
    // hidden views. A visible view in the window therefore beats a hidden one in the top screen.
    for (bool visibleOnly : {true, false})
        for (View* root : searchRoots())
            if (View* found = walk(*root, visibleOnly)) return found;
    return nullptr;
}

View* Harness::findOutlet(const std::string& outlet) const {
    return search([&](View& v) { return v.outletName() == outlet; });
}

Control* Harness::findAction(const std::string& selector) const {
    return dynamic_cast<Control*>(search([&](View& v) {
        auto* c = dynamic_cast<Control*>(&v);
        return c && c->hasActionNamed(selector);
    }));
}

View* Harness::findText(const std::string& text) const {
    return search([&](View& v) { return v.displayedText() == text; });
}

TableView* Harness::findTable(const std::string& outlet) const {
    // A named outlet that is not a table gives null; there is no fallback to the first table.
    if (!outlet.empty()) return dynamic_cast<TableView*>(findOutlet(outlet));
    return dynamic_cast<TableView*>(search([](View& v) { return dynamic_cast<TableView*>(&v) != nullptr; }));
}

std::vector<View*> Harness::findAll(By by, const std::string& key) const {
    layout();
    std::vector<View*> roots;
    if (ViewController* screen = topScreen()) roots.push_back(screen->view().get());
    if (Window* w = window()) roots.push_back(w);
    std::vector<View*> visible;
    std::vector<View*> hidden;
    for (View* root : roots) collect(*root, by, key, visible, hidden);
    std::vector<View*> all;
    // The window's tree can reach the top screen's views a second time; the find keeps each view
    // only at its first place, visible ones first.
    for (const auto* list : {&visible, &hidden}) {
        for (View* view : *list) {
            if (std::find(all.begin(), all.end(), view) == all.end()) all.push_back(view);
        }
    }
    return all;
}

bool Harness::isTabRoot(const ViewController& root) {
    return dynamic_cast<const NavigationController*>(&root) == nullptr &&
           !root.childViewControllers().empty();
}

std::optional<long> Harness::currentTab(ViewController& root) {
    if (!isTabRoot(root) || !root.isViewLoaded()) return std::nullopt;
    const auto& children = root.childViewControllers();
    for (std::size_t i = 0; i < children.size(); ++i) {
        ViewController& child = *children[i];
        // An unloaded child is skipped. A child counts as shown when its view is attached inside
        // the root's view and is not hidden. The first such index wins.
        if (!child.isViewLoaded()) continue;
        const auto& view = child.view();
        if (view->superview() != nullptr && view->isDescendantOfView(root.view().get()) &&
            !view->isHidden()) {
            return static_cast<long>(i);
        }
    }
    return std::nullopt;
}

Control* Harness::tabButton(ViewController& root, long index) {
    // Indexes outside 0 to children − 1 have no tab and return null before any search.
    if (!isTabRoot(root) || index < 0 || index >= static_cast<long>(root.childViewControllers().size())) {
        return nullptr;
    }
    Control* found = nullptr;
    collectTabButtons(*root.view(), root, index, found);
    return found;
}

Harness::TabTap Harness::tapTab(long index) {
    Window* w = window();
    // The window's root, not topScreen(): tabs belong to the root. A screen presented over the
    // root is reported as Covered, not searched.
    ViewController* root = w ? w->rootViewController().get() : nullptr;
    if (root == nullptr || !isTabRoot(*root)) return TabTap::NoTabs;
    if (root->presentedViewController() != nullptr) return TabTap::Covered;
    layout();
    Control* button = tabButton(*root, index);
    if (button == nullptr) return TabTap::NoSuchTab;
    return tap(*button) ? TabTap::Tapped : TabTap::NotTappable;
}

bool Harness::tap(View& view) {
    layout();
    // A strong reference for the whole step, so the view outlives a tap that releases its own
    // screen.
    auto keep = view.weak_from_this().lock();
    auto* control = dynamic_cast<Control*>(&view);
    auto* textView = dynamic_cast<TextView*>(&view);
    bool done = false;
    if (control != nullptr || textView != nullptr) {
        // Controls and text views are tapped directly, only when interactive; any other view goes
        // through the window's hit test below.
        if (!interactive(view)) return false;
        done = control != nullptr ? control->simulateTap() : textView->simulateTap();
    } else if (Window* w = view.window(); w != nullptr && view.isVisibleOnScreen()) {
        // Any other view is touched where a finger would land: at its centre, through the window's hit
        // test, so a label inside a row taps the row. The hit test alone decides what takes the touch.
        Point center = view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr);
        done = w->sendTap(center) != nullptr;
    }
    // Drained and laid out even when nothing took the tap.
    RunLoop::main().drain();
    layout();
    return done;
}

bool Harness::drag(View& view, Point by) {
    layout();
    Window* w = view.window();
    if (!w || !view.isVisibleOnScreen()) return false;
    auto keep = view.weak_from_this().lock();
    const Point from = view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr);
    // The finger lifts at the centre plus `by`. Example: centre (160,300) and by (0,−100) lift at
    // (160,200). True when the window found a view to take the drag.
    const bool done = w->sendDrag(from, {from.x + by.x, from.y + by.y}) != nullptr;
    RunLoop::main().drain();
    layout();
    return done;
}

bool Harness::tapOutlet(const std::string& outlet) {
    View* v = findOutlet(outlet);
    return v && tap(*v);
}

bool Harness::tapAction(const std::string& selector) {
    Control* c = findAction(selector);
    return c && tap(*c);
}

bool Harness::tapText(const std::string& text) {
    View* v = findText(text);
    return v && tap(*v);
}

namespace {
// Null when the top screen is no navigation stack, its bar is hidden, or the bar has no top item.
BarButtonItem* barItem(ViewController* top, bool left) {
    auto* nav = dynamic_cast<NavigationController*>(top);
    if (!nav || nav->isNavigationBarHidden()) return nullptr;
    NavigationItem* item = nav->navigationBar().topItem();
    if (!item) return nullptr;
    return left ? item->leftBarButtonItem().get() : item->rightBarButtonItem().get();
}
}  // namespace

bool Harness::tapLeftBarButton() {
    BarButtonItem* item = barItem(topScreen(), true);
    if (!item) return false;
    auto view = item->view();
    return view && tap(*view);
}

bool Harness::tapRightBarButton() {
    BarButtonItem* item = barItem(topScreen(), false);
    if (!item) return false;
    auto view = item->view();
    return view && tap(*view);
}

bool Harness::typeInto(const std::string& outlet, const std::string& text) {
    View* v = findOutlet(outlet);
    if (!v || !interactive(*v)) return false;
    auto keep = v->weak_from_this().lock();
    const bool ok = editText(*v, [&](auto& input) {
        if (!input.isFirstResponder()) input.simulateTap();
        // The drain lets the focus change run its posted work. If the view still is not first
        // responder, nothing is typed.
        RunLoop::main().drain();
        if (!input.isFirstResponder()) return false;
        // One insertText per character, so the delegate's change rule judges each character in
        // turn.
        for (auto& ch : codepoints::characters(text)) input.insertText(ch);
        return true;
    });
    RunLoop::main().drain();
    layout();
    return ok;
}

bool Harness::pasteInto(const std::string& outlet, const std::string& text) {
    View* v = findOutlet(outlet);
    if (!v || !interactive(*v)) return false;
    auto keep = v->weak_from_this().lock();
    const bool ok = editText(*v, [&](auto& input) {
        if (!input.isFirstResponder()) input.simulateTap();
        // Unlike typeInto, there is no drain between the tap and the check. The whole text goes in
        // with one insertText call.
        return input.isFirstResponder() && input.insertText(text);
    });
    RunLoop::main().drain();
    layout();
    return ok;
}

bool Harness::pressReturn() {
    View* responder = firstResponder();
    if (!responder) return false;
    auto keep = responder->weak_from_this().lock();
    bool ok = false;
    // Only a text field or text view first responder can take Return; any other responder gives
    // false.
    if (auto* field = dynamic_cast<TextField*>(responder))
        ok = field->pressReturn();
    else if (auto* textView = dynamic_cast<TextView*>(responder))
        ok = textView->insertText("\n");
    RunLoop::main().drain();
    layout();
    return ok;
}

bool Harness::tapRow(const IndexPath& indexPath, const std::string& tableOutlet) {
    TableView* table = findTable(tableOutlet);
    // A hidden or non-interactive table is not tapped.
    if (!table || !interactive(*table)) return false;
    auto keep = table->weak_from_this().lock();
    bool ok = table->simulateTapOnRow(indexPath);
    RunLoop::main().drain();
    layout();
    return ok;
}

AlertView* Harness::topAlert() const {
    auto& open = Application::shared().openAlerts();
    // The newest open alert is the last one in openAlerts().
    return open.empty() ? nullptr : open.back().get();
}

bool Harness::tapAlertButton(long index) {
    AlertView* alert = topAlert();
    if (!alert) return false;
    auto keep = alert->weak_from_this().lock();
    bool ok = alert->tapButton(index);
    RunLoop::main().drain();
    layout();
    return ok;
}

bool Harness::tapAlertButton(const std::string& title) {
    AlertView* alert = topAlert();
    if (!alert) return false;
    auto& titles = alert->buttonTitles();
    auto it = std::find(titles.begin(), titles.end(), title);
    if (it == titles.end()) return false;
    // With duplicate titles, the first button with that title is tapped.
    return tapAlertButton(static_cast<long>(it - titles.begin()));
}

bool Harness::swipe(const std::string& scrollOutlet, Point offset) {
    auto* scroll = dynamic_cast<ScrollView*>(findOutlet(scrollOutlet));
    if (!scroll || !interactive(*scroll)) return false;
    auto keep = scroll->weak_from_this().lock();
    scroll->simulateDrag(offset);
    RunLoop::main().drain();
    layout();
    // True once an interactive scroll view is found; the drag itself reports nothing.
    return true;
}

void Harness::advance(double seconds) {
    RunLoop::main().advance(seconds);
    layout();
}

std::string Harness::dumpTree(const View& root) {
    std::ostringstream out;
    dumpInto(out, root, 0);
    return out.str();
}

std::string Harness::dumpTree() const {
    layout();
    Window* w = window();
    // Empty when there is no window.
    return w ? dumpTree(*w) : std::string{};
}

std::string Harness::screenStack() const {
    Window* w = window();
    if (!w || !w->rootViewController()) return {};
    std::string out = "root: " + describe(*w->rootViewController()) + "\n";
    // Follows the presented chain from the root, one line per level, nearest first.
    for (ViewController* p = w->rootViewController()->presentedViewController(); p;
         p = p->presentedViewController())
        out += "presented: " + describe(*p) + "\n";
    return out;
}

std::vector<std::vector<std::string>> Harness::screenClasses() const {
    std::vector<std::vector<std::string>> out;
    Window* w = window();
    if (!w || !w->rootViewController()) return out;
    out.push_back(classesOf(*w->rootViewController()));
    for (ViewController* p = w->rootViewController()->presentedViewController(); p;
         p = p->presentedViewController())
        out.push_back(classesOf(*p));
    return out;
}

std::vector<AlertRecord> Harness::alerts() const {
    std::vector<AlertRecord> out;
    // The history is filled because the constructor turned alert history recording on.
    for (auto& a : Application::shared().alertHistory()) out.push_back(recordOf(*a));
    return out;
}

std::vector<AlertRecord> Harness::openAlerts() const {
    std::vector<AlertRecord> out;
    for (auto& a : Application::shared().openAlerts()) out.push_back(recordOf(*a));
    return out;
}

bool Harness::logContains(const std::string& text) const {
    // A substring match against each captured line.
    return std::any_of(logLines_.begin(), logLines_.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

View* Harness::firstResponder() const {
    Window* w = window();
    return w ? w->firstResponder() : nullptr;
}

}  // namespace plat::headless
