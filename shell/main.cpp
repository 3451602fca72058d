// The app's process entry: reads the command line, sets the screen size, lets the layers below show
// real alerts, and hands control to the application with the delegate class AppDelegate: in the
// desktop window, or headless under the line-command driver with --automation.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/map/LocationSource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ClassRegistry.h"
#include "shell/LaunchOptions.h"

#if defined(QELK_HAVE_AUTOMATION)
#include "platform/automation/AutomationDriver.h"
#endif
#if defined(QELK_HAVE_WINDOW)
#include "BuildSettings.h"
#include "platform/window/WindowHost.h"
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

constexpr char kDelegateClass[] = "AppDelegate";

int runAutomation(const LaunchOptions& options) {
#if defined(QELK_HAVE_AUTOMATION)
    // The driver launches the app itself on its "launch" command, in the screen harness.
    plat::AutomationDriver driver(
        [] { return plat::ClassRegistry::createAs<plat::ApplicationDelegate>(kDelegateClass); },
        options.size);
    addMapCommands(driver);
    return driver.runOnStandardStreams();
#else
    (void)options;
    std::fputs(
        "qelk: this build has no automation driver (platform/automation); --automation is not available\n",
        stderr);
    return 1;
#endif
}

int runInWindow(const LaunchOptions& options, int argc, char** argv) {
#if defined(QELK_HAVE_WINDOW)
    plat::WindowHost::Options window = plat::WindowHost::optionsFromArguments(argc, argv);
    window.screen = options.size;
    window.title = build_settings::kAppName;
    plat::WindowHost::install(std::move(window));
    return plat::Application::run(argc, argv, kDelegateClass);
#else
    (void)options;
    (void)argc;
    (void)argv;
    std::fputs(
        "qelk: this build has no desktop window (platform/window was not built); "
        "rebuild once it is present, or run with --automation\n",
        stderr);
    return 1;
#endif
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
    return options->automation ? runAutomation(*options) : runInWindow(*options, argc, argv);
}
