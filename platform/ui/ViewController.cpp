/*
 * Screen controllers: a controller lazily loads its view from an interface file or in code, and it
 * owns its children and the one controller it presents. It keeps raw parent_ and presenting_ back
 * pointers, which its destructor clears. Presentation and dismissal move screen views in the host
 * window and drive the appearance state machine. The begin and end calls of that machine reach the
 * children whose views are inside the controller's view. Controllers leaving a parent or the
 * screen are handed to releaseLater. Most entry points lock weak_from_this first, so a callback
 * that drops the last owner does not destroy the object in mid-call.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace plat {

ViewController::ViewController() = default;

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)), nibNameGiven_(true) {}

ViewController::~ViewController() {
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    for (auto& child : children_)
        if (child->parent_ == this) child->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
}

const std::shared_ptr<View>& ViewController::view() {
    // Built once: loadView runs, a plain screen-sized view is set if loadView set none, then
    // viewDidLoad runs, with this held alive throughout.
    if (!view_) {
        auto self = weak_from_this().lock();
        loadView();
        if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(this);
}

void ViewController::loadView() {
    const std::string name = nibNameGiven_ ? nibName_ : className();
    // A screen that names its file, or binds outlets its code relies on, cannot be shown without that
    // file: a missing or refused file is an InterfaceFileError. Other screens make their views in code.
    const bool needsFile = !name.empty() && (nibNameGiven_ || !outletNames().empty());
    if (needsFile || Nib::exists(name)) {
        auto root = Nib::required(name)->instantiateRequired(this, this);
        // Records the name the view was actually loaded from.
        nibName_ = name;
        setView(std::move(root));
        return;
    }
    // Reached only for a screen with no name given and no outlets whose class-named file does not
    // exist.
    setView(std::make_shared<View>(Screen::mainScreen().bounds()));
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem().setTitle(title_);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemPtr(); }

const std::shared_ptr<NavigationItem>& ViewController::navigationItemPtr() {
    // Created on first use with the title as it is then.
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

NavigationController* ViewController::navigationController() const {
    // Starts at the parent, so a navigation controller is never its own navigationController().
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

ViewController* ViewController::parentViewController() const { return parent_; }

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    // Null, self and an existing child are ignored; a child of another parent is taken from that
    // parent first.
    if (!child || child.get() == this || child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
    child->formerParent_.reset();
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [&](auto& c) { return c.get() == this; });
    // The owning pointer is moved out before the erase and released later, so the controller
    // outlives this call even when the parent held its last reference.
    std::shared_ptr<ViewController> self;
    if (it != parent->children_.end()) {
        self = std::move(*it);
        parent->children_.erase(it);
    }
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
    if (self) releaseLater(std::move(self));
}

ViewController* ViewController::rootContainer() {
    ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c;
}

ViewController* ViewController::dismissalContext() {
    ViewController* c = rootContainer();
    // A bare controller with no links of its own uses the root of its former parent instead.
    if (c == this && !presenting_ && !presented_) {
        if (auto former = std::dynamic_pointer_cast<ViewController>(formerParent_.lock()))
            return former->rootContainer();
    }
    return c;
}

Window* ViewController::hostWindow() {
    ViewController* bottom = rootContainer();
    while (bottom->presenting_) bottom = bottom->presenting_->rootContainer();
    for (Window* w : Window::all())
        if (w->rootViewController().get() == bottom) return w;
    return nullptr;
}

ViewController* ViewController::presentedViewController() const {
    // Answered for the root container, so a child reports its container's presentation.
    const ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c->presented_.get();
}

ViewController* ViewController::presentingViewController() const {
    const ViewController* c = this;
    while (c->parent_) c = c->parent_;
    return c->presenting_;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           Completion completion) {
    if (!controller) return;
    auto self = weak_from_this().lock();
    ViewController* host = rootContainer();
    // One presentation per host: a second request is logged and dropped, and its completion never
    // runs.
    if (host->presented_) {
        Log::line("ViewController: " + host->className() + " is already presenting " +
                  host->presented_->className() + "; " + controller->className() + " is not shown");
        return;
    }
    if (controller->presenting_ || controller->parent_ || controller.get() == host) {
        Log::line("ViewController: " + controller->className() + " is already on screen");
        return;
    }
    Window* window = hostWindow();
    if (!window || !window->isVisible()) {
        Log::line("ViewController: " + className() + " is not in a visible window; " +
                  controller->className() + " is not shown");
        return;
    }
    auto keepHost = host->weak_from_this().lock();
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->formerParent_.reset();
    // The links are set and the view loaded before any callback, so viewWillAppear can see
    // presentingViewController().
    controller->view();

    // The calls nest in this order: the host begins disappearing, the new view is attached, the
    // new controller begins appearing, the host view is detached, then both transitions end in
    // that same order.
    host->beginAppearanceTransition(false, animated);
    window->attachScreenView(*controller);
    controller->beginAppearanceTransition(true, animated);
    window->detachScreenView(*host);
    host->endAppearanceTransition();
    controller->endAppearanceTransition();
    if (completion) completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    auto self = weak_from_this().lock();
    ViewController* context = dismissalContext();
    // With A presenting B presenting C, dismissing from A gives the chain [B, C]; from B or from C
    // the host is B and the chain is [C].
    ViewController* host = context->presented_ ? context : context->presenting_;
    if (!host || !host->presented_) return;
    auto keepHost = host->weak_from_this().lock();
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto p = host->presented_; p; p = p->presented_) chain.push_back(p);
    auto top = chain.back();
    Window* window = host->hostWindow();

    // Only the top controller gets disappearance callbacks; middle ones in the chain get none.
    top->beginAppearanceTransition(false, animated);
    if (window) window->attachScreenView(*host);
    host->beginAppearanceTransition(true, animated);
    host->presented_.reset();
    for (auto& c : chain) {
        if (window) window->detachScreenView(*c);
        c->presenting_ = nullptr;
    }
    top->endAppearanceTransition();
    host->endAppearanceTransition();
    for (auto& c : chain) c->leaveScreenStack();
    for (auto& c : chain) {
        // Breaks each owning presented_ link, so the chain vector holds the last references, which
        // go to releaseLater one by one.
        auto next = std::move(c->presented_);
        releaseLater(std::move(c));
    }
    if (completion) completion();
}

// Takes only children whose views sit inside this view now; a child whose view is elsewhere gets
// no forwarded callbacks.
std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_) return out;
    for (auto& child : children_)
        if (child->view_ && child->view_->isDescendantOfView(view_.get())) out.push_back(child);
    return out;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    auto self = weak_from_this().lock();
    if (isAppearing) {
        // A repeated begin in the same direction is ignored, so nested forwarding cannot call
        // viewWillAppear twice.
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        appearance_ = Appearance::Appearing;
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
    }
    transitionAnimated_ = animated;
    if (isAppearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // The children reached are recorded, so the matching end reaches the same set even if the tree
    // changes in between.
    forwardedTo_.clear();
    for (auto& child : appearanceChildren()) {
        forwardedTo_.push_back(child->weak_from_this());
        child->beginAppearanceTransition(isAppearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    auto self = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        // An end with no begin in progress does nothing.
        return;
    }
    // Moved out before the calls, so a begin made from a callback can record a new set.
    auto forwarded = std::move(forwardedTo_);
    forwardedTo_.clear();
    for (auto& weak : forwarded)
        if (auto child = std::dynamic_pointer_cast<ViewController>(weak.lock()))
            child->endAppearanceTransition();
}

void ViewController::transitionFromChild(ViewController* from, ViewController* to, bool animated,
                                         const std::function<void()>& swap) {
    auto self = weak_from_this().lock();
    if (to) to->view();
    bool onScreen = appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
    // Off screen, the swap happens without any appearance callbacks.
    if (!onScreen) {
        if (swap) swap();
        return;
    }
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
    if (swap) swap();
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
}

void ViewController::leaveScreenStack() {
    auto self = weak_from_this().lock();
    didLeaveScreenStack();
    // Iterates a copy because didLeaveScreenStack may change children_.
    for (auto children = children_; auto& child : children) child->leaveScreenStack();
}

void ViewController::releaseLater(std::shared_ptr<ViewController> controller) {
    if (!controller) return;
    // The empty task only holds the pointer; the controller goes when the main run loop releases
    // the task.
    RunLoop::main().post([keep = std::move(controller)] {});
}

}  // namespace plat
