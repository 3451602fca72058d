#pragma once
// A screen: manages one view tree, loaded lazily on the first view() call (from the interface file
// named after the class when the bundle has one, else a plain view of the screen's size; a screen that
// names its file or binds outlets must have its file, else view() throws InterfaceFileError), and takes
// part in containment (parent / children), navigation stacks and presentation.
//
// Transitions complete at once, whether animated or not: viewDidLoad runs inside push / present, and
// every transition sends, in this order, viewWillDisappear to the screen that leaves, viewWillAppear to
// the one that comes, viewDidDisappear to the one that left, viewDidAppear to the one that came, then
// runs the completion. Appearance calls reach a container's children whose views are inside the
// container's view (a navigation controller: its top screen); a container that swaps child views
// itself (the tab root) uses transitionFromChild().
//
// Presentation: a screen presents from its root container (the top of its parent chain). Dismissing
// from any screen of a presented stack closes that whole stack and everything presented above it; a
// screen popped from a presented stack a moment before still closes the stack it was in. Screens taken
// off the screen are released on the next run-loop turn, so an action may close its own screen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/Object.h"
#include "platform/ui/View.h"

namespace plat {

class NavigationController;
class Window;

enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class ViewController : public Object, public NibOwner {
  public:
    using Completion = std::function<void()>;

    // The interface file is the one named after the class, when the bundle has it.
    ViewController();
    // An explicit interface file ("" = none: a plain view).
    explicit ViewController(std::string nibName);
    ~ViewController() override;

    // --- the view -------------------------------------------------------------------------------
    // Loads the view on first use: loadView(), then viewDidLoad(). InterfaceFileError when the screen's
    // interface file is missing or refused.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}
    // The screen has been taken off the screen stack: popped from its navigation stack, or closed with
    // the presented stack it was in (a container's children hear it too). The object may live on for
    // a while (whoever still holds it), so work that must end with the screen stops here.
    virtual void didLeaveScreenStack() {}
    virtual void viewDidUnload() {}
    virtual bool shouldAutorotate() { return true; }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
        return orientation == InterfaceOrientation::Portrait;
    }
    const std::string& nibName() const { return nibName_; }

    // True from viewDidAppear until viewWillDisappear.
    bool isAppeared() const { return appearance_ == Appearance::Appeared; }

    // --- title and navigation ---------------------------------------------------------------------
    const std::string& title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(std::string title);
    NavigationItem& navigationItem();
    const std::shared_ptr<NavigationItem>& navigationItemPtr();
    // The nearest navigation controller among the parents; nullptr outside a stack.
    NavigationController* navigationController() const;

    // --- containment ----------------------------------------------------------------------------
    ViewController* parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }

    // --- presentation -----------------------------------------------------------------------------
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               Completion completion = nullptr);
    void dismissViewControllerAnimated(bool animated, Completion completion = nullptr);
    void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated) {
        presentViewController(std::move(controller), animated, nullptr);
    }
    void dismissModalViewControllerAnimated(bool animated) {
        dismissViewControllerAnimated(animated, nullptr);
    }
    // The screen presented over this screen's root container, if any.
    ViewController* presentedViewController() const;
    // The screen whose root container presented this screen's root container, if any.
    ViewController* presentingViewController() const;

    // --- appearance (containers and the toolkit) ------------------------------------------------
    // Sends viewWillAppear / viewWillDisappear (when the state changes) and forwards to the children
    // that appearanceChildren() names; endAppearanceTransition() sends the matching did-call.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // The children that receive this container's appearance calls.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren();

  protected:
    // For containers that swap child views themselves: when this container is on screen, sends `from`
    // its disappear calls and `to` its appear calls around swap(); otherwise just runs swap().
    void transitionFromChild(ViewController* from, ViewController* to, bool animated,
                             const std::function<void()>& swap);

  private:
    friend class NavigationController;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController* rootContainer();
    // The root container a dismissal from this screen acts on (the former stack of a popped screen).
    ViewController* dismissalContext();
    // The window showing the presentation chain this root container belongs to.
    Window* hostWindow();
    static void releaseLater(std::shared_ptr<ViewController> controller);
    // Tells the screen and its children, depth first, that they left the stack.
    void leaveScreenStack();

    std::string nibName_;
    bool nibNameGiven_ = false;
    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    // The parent owns its children and clears this pointer when it lets a child go or is destroyed.
    ViewController* parent_ = nullptr;
    // The stack a popped screen was last in (for a dismissal from it).
    std::weak_ptr<Object> formerParent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    // The presenter owns what it presents and clears this pointer when it lets it go or is destroyed.
    ViewController* presenting_ = nullptr;
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    std::vector<std::weak_ptr<Object>> forwardedTo_;
};

}  // namespace plat
