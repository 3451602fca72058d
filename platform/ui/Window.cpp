/*
 * Keeps a registry of live windows and shows one root screen at a time. setRootViewController and
 * makeKeyAndVisible load the screen's view, attach it at full size and send appearance calls in
 * will-then-did order. While the window is hidden, a root swap only takes the old view out. The
 * first responder is held both weakly and as a raw pointer, so a destroyed or detached view reads
 * as none. sendTap and sendDrag hit-test a window point and feed touches to the hit view.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace plat {
namespace {
// Windows are made and destroyed on the main thread only.
std::vector<Window*>& registry() {
    static std::vector<Window*> windows;
    return windows;
}
}  // namespace

std::vector<Window*> Window::all() { return registry(); }

Window::Window() : Window(Screen::mainScreen().bounds()) {}

Window::Window(const Rect& frame) : View(frame) { registry().push_back(this); }

Window::~Window() {
    std::erase(registry(), this);
    if (Application::shared().keyWindow() == this) Application::shared().setKeyWindow(nullptr);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the same root again does nothing, so no appearance calls are repeated.
    if (controller == root_) return;
    auto old = root_;
    root_ = std::move(controller);
    // A hidden window sends no appearance calls; makeKeyAndVisible attaches the new root later.
    if (!visible_) {
        if (old && old->isViewLoaded()) detachScreenView(*old);
        return;
    }
    // Loading first makes viewDidLoad run before viewWillAppear; the calls then follow the
    // header's order: old will-disappear, new will-appear, old did-disappear, new did-appear.
    if (root_) root_->view();
    if (old) old->beginAppearanceTransition(false, false);
    if (root_) {
        attachScreenView(*root_);
        root_->beginAppearanceTransition(true, false);
    }
    if (old) {
        detachScreenView(*old);
        old->endAppearanceTransition();
    }
    if (root_) root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(this);
    // A second call only makes the window key again, so the root appears once.
    if (visible_) return;
    visible_ = true;
    if (!root_) return;
    // The copy keeps the root alive if an appearance call replaces root_.
    auto root = root_;
    root->view();
    attachScreenView(*root);
    root->beginAppearanceTransition(true, false);
    root->endAppearanceTransition();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

View* Window::firstResponder() const {
    auto locked = firstResponder_.lock();
    // The weak pointer catches a destroyed view; the descendant check catches a view taken out of
    // this window.
    if (!locked || firstResponderRaw_ != locked.get() || !firstResponderRaw_->isDescendantOfView(this))
        return nullptr;
    return firstResponderRaw_;
}

void Window::setFirstResponder(View* view) {
    firstResponderRaw_ = view;
    firstResponder_ = view ? view->weak_from_this() : std::weak_ptr<Object>{};
}

ViewController* Window::topScreen() const {
    ViewController* c = root_.get();
    while (c && c->presented_) c = c->presented_.get();
    return c;
}

View* Window::sendTap(Point windowPoint) {
    View* hit = hitTest(windowPoint);
    if (!hit) return nullptr;
    // Holds the view through both calls, since a handler may release it.
    auto keep = hit->weak_from_this().lock();
    Touch touch{windowPoint};
    hit->touchesBegan(touch);
    hit->touchesEnded(touch);
    return hit;
}

View* Window::sendDrag(Point from, Point to) {
    // Example: from (0,0) to (40,20) gives moves at (10,5), (20,10), (30,15) and (40,20), so the
    // last move already lands on `to`.
    constexpr int kSteps = 4;
    View* hit = hitTest(from);
    if (!hit) return nullptr;
    auto keep = hit->weak_from_this().lock();
    hit->touchesBegan(Touch{from});
    for (int i = 1; i <= kSteps; ++i) {
        const double f = static_cast<double>(i) / kSteps;
        hit->touchesMoved(Touch{{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}});
    }
    hit->touchesEnded(Touch{to});
    return hit;
}

void Window::attachScreenView(ViewController& controller) {
    auto& view = controller.view();
    view->setFrame(bounds());
    addSubview(view);
}

void Window::detachScreenView(ViewController& controller) {
    if (!controller.isViewLoaded()) return;
    auto view = controller.view();
    // A view that now sits under another superview is left where it is.
    if (view->superview() != this) return;
    view->endEditing(true);
    view->removeFromSuperview();
}

}  // namespace plat
