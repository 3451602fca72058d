#pragma once
// A stack of screens under one navigation bar. The bar (made by the factory given at construction, so
// an app may use its own bar class) shows the top screen's navigation item. With the bar shown, the top
// screen's view fills the area below it: (0, 64, W, H - 64) on a W x H screen, the bar at (0, 20, W, 44).
// There is no toolbar.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace plat {

class NavigationController : public ViewController {
  public:
    using BarFactory = std::function<std::shared_ptr<NavigationBar>()>;

    explicit NavigationController(BarFactory barFactory = nullptr);
    // The stack of one screen.
    explicit NavigationController(std::shared_ptr<ViewController> root, BarFactory barFactory = nullptr);
    // A navigation controller whose bar is a Bar (a NavigationBar subclass with a default constructor).
    template <class Bar>
    static std::shared_ptr<NavigationController> withNavigationBarClass() {
        return std::make_shared<NavigationController>(
            [] { return std::static_pointer_cast<NavigationBar>(std::make_shared<Bar>()); });
    }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    ViewController* topViewController() const;
    // The top screen, or what it presents.
    ViewController* visibleViewController() const;
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top screen and returns it; with only the root left, nothing happens and nullptr returns.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // Pops everything above the root; returns the popped screens.
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    NavigationBar& navigationBar();
    const std::shared_ptr<NavigationBar>& navigationBarPtr();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() override;

  private:
    // Replaces the stack; sends appearance calls when the top changes while on screen.
    void changeStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void installTopView();
    void layoutContent();
    void syncBar();

    BarFactory barFactory_;
    std::shared_ptr<NavigationBar> bar_;
    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<ViewController> shown_;  // the screen whose view is installed
    bool barHidden_ = false;
};

}  // namespace plat
