// The app's process entry: reads the command line, sets the screen size, lets the layers below show
// real alerts, and hands control to the application with the delegate class AppDelegate: in the
// desktop window, or headless under the line-command driver with --automation.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/headless/Harness.h"
#include "platform/map/LocationSource.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMetrics.h"
#include "platform/scan/BarcodeReaderController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Nib.h"
#include "platform/window/WindowHost.h"
#include "service/kxDB.h"
#include "shell/LaunchOptions.h"

namespace {

// {"cmd":"fix","lat":..,"lng":..}: the location source reports a fix there; the work it starts (the
// screens' searches and their answers) has run by the reply. "views": the map views that heard it.
void addMapCommands(plat::AutomationDriver& driver) {
    constexpr double kMapWorkLimitSeconds = 25;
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
        // The searches run on worker threads; a little over their own time limit bounds the wait.
        plat::WorkerPool::shared().drainMainLoopUntilIdle(kMapWorkLimitSeconds);
        nlohmann::ordered_json reply;
        reply["views"] = views;
        return plat::AutomationResult::success(reply);
    });
}

constexpr char kDelegateClass[] = "AppDelegate";

// Without the bundle the screens have nothing to show and the database no seed to copy: say so in one
// line rather than open a grey window. A seed that is no database of the app's is said the same way:
// copied in, it would be found broken at the next start and copied in again. True when something is
// missing or damaged.
bool reportMissingBundle() {
    const auto missing = plat::Bundle::main().firstMissing({kxDB::kSeedResource});
    if (missing) {
        std::fprintf(stderr,
                     "qelk: cannot start: %s is missing (the app's resources belong beside the executable)\n",
                     missing->c_str());
        return true;
    }
    const auto damaged = kxDB::whySeedUnusable();
    if (!damaged) return false;
    std::fprintf(stderr, "qelk: cannot start: %s is damaged (%s)\n",
                 plat::Bundle::main().path(kxDB::kSeedResource).c_str(), damaged->c_str());
    return true;
}

// A screen whose interface file is missing or refused cannot be shown: say which file in one line, as
// for a missing bundle; the caller then stops with status 1.
void reportDamagedInterfaceFile(const std::string& what) {
    std::fprintf(stderr, "qelk: cannot go on: %s (the app's resources are damaged)\n", what.c_str());
}

// The app's own commands beside the driver's: a picture in front of the open bar-code reader, and a
// drawing of the window into a PNG file.
void addAppCommands(plat::AutomationDriver& driver) {
    driver.addCommand("scan", [](plat::AutomationDriver& d, const nlohmann::json& request) {
        if (!request.contains("image") || !request["image"].is_string())
            return plat::AutomationResult::failure("scan needs \"image\": the path of a PNG file");
        auto* reader = dynamic_cast<plat::BarcodeReaderController*>(d.harness()->topScreen());
        if (reader == nullptr) return plat::AutomationResult::failure("no bar-code reader is open");
        if (!reader->feedImageFile(request["image"].get<std::string>()))
            return plat::AutomationResult::failure("the image could not be read");
        return plat::AutomationResult::success();
    });
    driver.addCommand("screenshot", [](plat::AutomationDriver& d, const nlohmann::json& request) {
        if (!request.contains("path") || !request["path"].is_string())
            return plat::AutomationResult::failure("screenshot needs \"path\": where to write the PNG");
        const double scale = request.value("scale", 2.0);
        if (!(scale > 0 && scale <= 4))
            return plat::AutomationResult::failure("scale must be above 0 and at most 4");
        plat::Window* window = d.harness()->window();
        plat::Renderer renderer;
        if (window == nullptr || !renderer.renderToPng(*window, request["path"].get<std::string>(), scale))
            return plat::AutomationResult::failure("the screenshot could not be written");
        return plat::AutomationResult::success({{"path", request["path"]}});
    });
}

// A driven session keeps its keyring items under a namespace of its own, as the test programs do: it
// never reads, replaces or removes the customer's password, kept under the app's own name.
std::string sessionNamespacePrefix() { return std::string(build_settings::kAppName) + ".automation-"; }

std::string sessionKeyringNamespace() { return sessionNamespacePrefix() + std::to_string(::getpid()); }

// Whether the namespace is a driven session's that has ended without removing its items (its process
// was stopped: killed, or interrupted from the terminal), so that they would stay in the customer's
// keyring for good. This session's own, before it has stored anything, was left by an earlier process
// with the same id.
bool endedSessionNamespace(const std::string& space) {
    const std::string prefix = sessionNamespacePrefix();
    if (!space.starts_with(prefix)) return false;
    const std::string id = space.substr(prefix.size());
    if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(id));
    return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

int runAutomation(const LaunchOptions& options) {
    plat::CredentialStore::setKeyringNamespace(sessionKeyringNamespace());
    plat::CredentialStore::shared().removeNamespaces(endedSessionNamespace);
    // Layout measures text the way the renderer draws it, so screenshots match the window.
    plat::TextMetrics::installAsFontMeasurer();
    // The driver launches the app itself on its "launch" command, in the screen harness; without the
    // bundle no delegate is made and "launch" answers an error.
    int code = 0;
    {
        plat::AutomationDriver driver(
            []() -> std::shared_ptr<plat::ApplicationDelegate> {
                if (reportMissingBundle()) return nullptr;
                return plat::ClassRegistry::createAs<plat::ApplicationDelegate>(kDelegateClass);
            },
            options.size);
        addAppCommands(driver);
        addMapCommands(driver);
        code = driver.runOnStandardStreams();
        if (!driver.fatalError().empty()) reportDamagedInterfaceFile(driver.fatalError());
    }
    // The session's items go with it, whether it ended by "quit" or at the end of its input.
    plat::CredentialStore::shared().removeAll();
    plat::Application::shared().shutDown();
    return code;
}

int runInWindow(const LaunchOptions& options, int argc, char** argv) {
    if (reportMissingBundle()) return 1;
    plat::WindowHost::Options window = plat::WindowHost::optionsFromArguments(argc, argv);
    window.screen = options.size;
    window.title = build_settings::kAppName;
    plat::WindowHost::install(std::move(window));
    // Links ("tel:", the store page) go to the desktop's opener; under the automation driver they are
    // only recorded.
    plat::Application::shared().setURLOpener(
        [](const std::string& url) { return plat::UrlOpener::open(url); });
    try {
        return plat::Application::run(argc, argv, kDelegateClass);
    } catch (const plat::InterfaceFileError& e) {
        reportDamagedInterfaceFile(e.what());
        plat::Application::shared().shutDown();
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever this run does, the customer's files that an earlier version left open are closed first.
    kxDB::closeFilesToOthers();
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
