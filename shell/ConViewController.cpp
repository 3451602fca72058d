/*
 * Gives the tab screens a light grey background and accepts every orientation. presentInStack
 * presents a screen as the only member of a new navigation stack whose bar is a Navbar.
 */
#include "shell/ConViewController.h"

#include "platform/ui/NavigationController.h"
#include "shell/Navbar.h"

void ConViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    view()->setBackgroundColor(plat::Color::white(0.9, 1.0));
}

void ConViewController::didReceiveMemoryWarning() { plat::ViewController::didReceiveMemoryWarning(); }

void ConViewController::viewDidUnload() { plat::ViewController::viewDidUnload(); }

bool ConViewController::shouldAutorotateToInterfaceOrientation(plat::InterfaceOrientation orientation) {
    (void)orientation;
    return true;
}

void ConViewController::presentInStack(std::shared_ptr<plat::ViewController> screen) {
    auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
    // The presented screen is the only member of the new stack.
    stack->setViewControllers({std::move(screen)});
    presentViewController(stack, true);
}
