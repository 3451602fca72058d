/*
 * A navigation controller that keeps a stack of child controllers, a bar made lazily by the
 * factory, and the top controller's view installed under the bar. Every stack change goes through
 * changeStack(), which reparents controllers, refreshes the bar's items, swaps the installed view
 * with appearance calls when on screen, and releases removed controllers. The container's layout
 * calls layoutContent(), which places the bar below the status bar and the top view below the bar.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"

namespace plat {
namespace {

constexpr double kBarHeight = 44;

// The navigation controller's own view: lays the bar and the top screen out when resized.
class NavigationContainerView : public View {
  public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
};

}  // namespace

NavigationController::NavigationController(BarFactory barFactory)
    : ViewController(std::string{}), barFactory_(std::move(barFactory)) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> root, BarFactory barFactory)
    : NavigationController(std::move(barFactory)) {
    // A null root leaves the stack empty.
    if (root) changeStack({std::move(root)}, false);
}

ViewController* NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

ViewController* NavigationController::visibleViewController() const {
    if (auto* presented = presentedViewController()) return presented;
    return topViewController();
}

NavigationBar& NavigationController::navigationBar() { return *navigationBarPtr(); }

const std::shared_ptr<NavigationBar>& NavigationController::navigationBarPtr() {
    if (!bar_) {
        if (barFactory_) bar_ = barFactory_();
        // A missing factory, or one returning null, falls back to a plain bar. The frame uses the
        // loaded view's bounds, or otherwise the screen's.
        if (!bar_) bar_ = std::make_shared<NavigationBar>();
        Rect screen = isViewLoaded() ? view()->bounds() : Screen::mainScreen().bounds();
        bar_->setFrame({0, Screen::statusBarHeight(), screen.width(), kBarHeight});
        syncBar();
    }
    return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (isViewLoaded()) layoutContent();
}

void NavigationController::loadView() {
    auto container = std::make_shared<NavigationContainerView>(Screen::mainScreen().bounds());
    container->setBackgroundColor(Color::white());
    container->onLayout = [this] { layoutContent(); };
    setView(container);
    container->addSubview(navigationBarPtr());
    installTopView();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() {
    if (stack_.empty()) return {};
    return {stack_.back()};
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    // Null entries are dropped before the stack changes.
    std::erase(controllers, nullptr);
    changeStack(std::move(controllers), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    // Pushing a controller that is already on the stack only logs.
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        Log::line("NavigationController: " + controller->className() + " is already on the stack");
        return;
    }
    auto stack = stack_;
    stack.push_back(std::move(controller));
    changeStack(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() <= 1) return nullptr;
    auto popped = stack_.back();
    auto stack = stack_;
    stack.pop_back();
    changeStack(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (stack_.size() <= 1) return {};
    std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + 1, stack_.end());
    changeStack({stack_.front()}, animated);
    return popped;
}

void NavigationController::changeStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    // The strong reference keeps this controller alive for the whole call even if a callback drops
    // its last owner; it is null when no shared_ptr owns it.
    auto self = weak_from_this().lock();
    auto oldTop = stack_.empty() ? nullptr : stack_.back();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& c : stack_)
        if (std::find(stack.begin(), stack.end(), c) == stack.end()) removed.push_back(c);
    // Removal is measured against the new stack, so a controller kept at a new position is not
    // removed. Removed controllers hear willMove(nullptr) before their parent is cleared.
    for (auto& c : removed) c->willMoveToParentViewController(nullptr);
    for (auto& c : stack) {
        if (c->parent_ == this) continue;
        // A controller taken from another parent is detached first, and formerParent_ is cleared
        // because it now has a parent.
        if (c->parent_) c->removeFromParentViewController();
        c->willMoveToParentViewController(this);
        c->parent_ = this;
        c->formerParent_.reset();
    }
    stack_ = std::move(stack);
    children_ = stack_;
    for (auto& c : removed) {
        c->parent_ = nullptr;
        c->formerParent_ = weak_from_this();
    }
    syncBar();

    auto newTop = stack_.empty() ? nullptr : stack_.back();
    if (isViewLoaded() && newTop != oldTop) {
        // Appearance calls go out only while this controller is appeared or appearing. The new
        // top's view loads before its transition begins, and both transitions end after the view
        // swap.
        bool onScreen = isAppeared() || appearance_ == Appearance::Appearing;
        if (newTop) newTop->view();
        if (onScreen && oldTop) oldTop->beginAppearanceTransition(false, animated);
        if (onScreen && newTop) newTop->beginAppearanceTransition(true, animated);
        installTopView();
        if (onScreen && oldTop) oldTop->endAppearanceTransition();
        if (onScreen && newTop) newTop->endAppearanceTransition();
    }
    // Kept and added controllers get didMove(this); removed ones get didMove(nullptr), leave the
    // screen stack and go to releaseLater.
    for (auto& c : stack_)
        if (std::find(removed.begin(), removed.end(), c) == removed.end())
            c->didMoveToParentViewController(this);
    for (auto& c : removed) {
        c->didMoveToParentViewController(nullptr);
        c->leaveScreenStack();
        releaseLater(c);
    }
}

void NavigationController::installTopView() {
    if (!isViewLoaded()) return;
    auto top = stack_.empty() ? nullptr : stack_.back();
    // The old view ends editing and is removed only if it is still a subview of the container.
    if (shown_ && shown_ != top && shown_->isViewLoaded()) {
        auto old = shown_->view();
        if (old->superview() == view().get()) {
            old->endEditing(true);
            old->removeFromSuperview();
        }
    }
    shown_ = top;
    // Index 0 keeps the top view below the bar, which loadView added first.
    if (top) view()->insertSubviewAt(top->view(), 0);
    layoutContent();
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    Rect b = view()->bounds();
    if (bar_) {
        bar_->setFrame({0, Screen::statusBarHeight(), b.width(), kBarHeight});
        bar_->setHidden(barHidden_);
    }
    if (shown_ && shown_->isViewLoaded()) {
        // With a 20-point status bar and a 480-high view, top = 64 and the height is 416. A hidden
        // bar gives the full height, and max keeps a short view from going negative.
        double top = barHidden_ ? 0 : Screen::statusBarHeight() + kBarHeight;
        shown_->view()->setFrame({0, top, b.width(), std::max(0.0, b.height() - top)});
    }
}

void NavigationController::syncBar() {
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    // Items follow stack order, so the bar's top item is always the top controller's.
    for (auto& c : stack_) items.push_back(c->navigationItemPtr());
    bar_->setItems(std::move(items));
}

}  // namespace plat
