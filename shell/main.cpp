// The app's process entry: reads the command line, sets the screen size, lets the layers below show
// real alerts, picks who drives the app (the desktop window, or the automation driver when headless)
// and hands control to the application with the delegate class AppDelegate.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/map/LocationSource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "shell/LaunchOptions.h"
#if defined(QELK_HAVE_AUTOMATION)
#include "platform/automation/AutomationDriver.h"
#include "platform/ui/ClassRegistry.h"
#endif

namespace {

#if defined(QELK_HAVE_AUTOMATION)
// {"cmd":"fix","lat":..,"lng":..}: the location source reports a fix there; the work it starts (the
// screens' searches and their answers) has run by the reply. "views": the map views that heard it.
void addMapCommands(plat::AutomationDriver& driver) {
    driver.addCommand("fix", [](plat::AutomationDriver&, const nlohmann::json& request) {
        const auto lat = request.find("lat");
        const auto lng = request.find("lng");
        if (lat == request.end() || lng == request.end() || !lat->is_number() || !lng->is_number()) {
            return plat::AutomationResult::failure("fix needs the numbers \"lat\" and \"lng\"");
        }
        const double latitude = lat->get<double>();
        const double longitude = lng->get<double>();
        if (latitude < -90 || latitude > 90 || longitude < -180 || longitude > 180) {
            return plat::AutomationResult::failure("fix: lat must lie within ±90 and lng within ±180");
        }
        auto& source = plat::LocationSource::shared();
        const std::size_t views = source.liveViewCount();
        source.feed(latitude, longitude);
        plat::RunLoop::main().drain();
        nlohmann::ordered_json reply;
        reply["views"] = views;
        return plat::AutomationResult::success(reply);
    });
}
#endif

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
    plat::LocationSource::shared().setFixedPosition(options->location);
#if defined(QELK_HAVE_AUTOMATION)
    // The driver launches the app on its "launch" command, headless on a manual clock.
    if (options->automation) {
        plat::AutomationDriver driver(
            [] { return plat::ClassRegistry::createAs<plat::ApplicationDelegate>("AppDelegate"); },
            options->size);
        addMapCommands(driver);
        return driver.runOnStandardStreams();
    }
#endif
    if (!installMainLoop(*options)) return 1;
    return plat::Application::run(argc, argv, "AppDelegate");
}
