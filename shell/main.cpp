// The app's process entry: reads the command line, sets the screen size, lets the layers below show
// real alerts, picks who drives the app (the desktop window, or the automation driver when headless)
// and hands control to the application with the delegate class AppDelegate.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "shell/LaunchOptions.h"
#if defined(QELK_HAVE_AUTOMATION)
#include "platform/automation/AutomationDriver.h"
#include "platform/ui/ClassRegistry.h"
#endif

namespace {

// Installs the application's main loop for the chosen mode; false (with a message) when this build
// lacks the layer that mode needs.
bool installMainLoop(const LaunchOptions& options) {
    if (options.automation) {
#if defined(QELK_HAVE_AUTOMATION)
        // Nothing to install: main() hands the process to the driver, which launches the app itself.
#else
        std::fputs(
            "qelk: this build has no automation driver (platform/automation); --automation is not "
            "available\n",
            stderr);
        return false;
#endif
    } else {
#if defined(QELK_HAVE_WINDOW)
        // The desktop window's hook goes here once platform/window exists.
#else
        std::fputs(
            "qelk: this build has no desktop window (platform/window was not built); "
            "rebuild once it is present, or run with --automation\n",
            stderr);
        return false;
#endif
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    const std::optional<LaunchOptions> options = LaunchOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "qelk: %s\n%s", error.c_str(), LaunchOptions::usage());
        return 2;
    }

    plat::Application::shared().setScreenSize(options->size);
    plat::AlertView::installAsAlertPresenter();
#if defined(QELK_HAVE_AUTOMATION)
    // The driver launches the app on its "launch" command, headless on a manual clock.
    if (options->automation) {
        plat::AutomationDriver driver(
            [] { return plat::ClassRegistry::createAs<plat::ApplicationDelegate>("AppDelegate"); },
            options->size);
        return driver.runOnStandardStreams();
    }
#endif
    if (!installMainLoop(*options)) return 1;
    // Links ("tel:", the store page) go to the desktop's opener; the automation driver above records them.
    plat::Application::shared().setURLOpener(
        [](const std::string& url) { return plat::UrlOpener::open(url); });
    return plat::Application::run(argc, argv, "AppDelegate");
}
