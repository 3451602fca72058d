#include "shell/ConViewController.h"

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
