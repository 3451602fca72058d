#pragma once
// Drives the running app by line commands, for tests, black-box checks and screenshots. Each input
// line is one JSON object {"cmd": ..., ...}; each gets one reply line, {"ok":true, ...} or
// {"ok":false,"error":"..."}. The app runs headless in the screen harness (fresh documents and config
// folders, a manual clock on the main run loop, the log captured), so "advance" moves time exactly.
//
// The commands sit in a table; other layers add theirs with addCommand() (a bar-code image for the
// scanner, a position fix for the map, a screenshot path for the renderer). README.md lists them.

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/automation/AutomationResult.h"
#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"

namespace plat {

namespace headless {
class Harness;
}

class AutomationDriver {
  public:
    using Command = std::function<AutomationResult(AutomationDriver&, const nlohmann::json& request)>;

    // launch makes the app delegate; "launch" hands it to the harness, which calls
    // didFinishLaunchingWithOptions. screen: the screen size when "launch" names none.
    explicit AutomationDriver(Application::DelegateFactory launch, Size screen = {320, 568});
    ~AutomationDriver();
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    // Answers every line until "quit" or the end of the input; blank lines get no answer. Returns the
    // process exit code: 0, or 1 when the run ended on a fatal error.
    int run(std::istream& in, std::ostream& out);
    // One command line in, its reply out (one line, no line break).
    std::string handle(const std::string& line);
    // run() on the process's own streams. Replies go to the real standard output; whatever else the
    // process writes there (a stray print) is sent to standard error, so the reply stream stays clean.
    int runOnStandardStreams();

    // Adds or replaces a command. needsApp: answered with an error until "launch" has run.
    void addCommand(const std::string& name, Command command, bool needsApp = true);
    bool hasCommand(const std::string& name) const;

    // The running app's harness; nullptr before "launch".
    headless::Harness* harness() const { return harness_.get(); }
    bool quitRequested() const { return quit_; }
    // The error the run ended on, "" while there is none: a screen whose interface file is missing or
    // refused (InterfaceFileError). Its command answers the error and no later line is read.
    const std::string& fatalError() const { return fatalError_; }

  private:
    struct Entry {
        Command command;
        bool needsApp = true;
    };
    AutomationResult dispatch(const nlohmann::json& request);
    void addBuiltInCommands();

    AutomationResult launch(const nlohmann::json& request);
    AutomationResult tap(const nlohmann::json& request);
    AutomationResult type(const nlohmann::json& request);
    AutomationResult pressReturn(const nlohmann::json& request);
    AutomationResult row(const nlohmann::json& request);
    AutomationResult alert(const nlohmann::json& request);
    AutomationResult advance(const nlohmann::json& request);
    AutomationResult tree(const nlohmann::json& request);
    AutomationResult stack(const nlohmann::json& request);
    AutomationResult alerts(const nlohmann::json& request);
    AutomationResult defaults(const nlohmann::json& request);
    AutomationResult log(const nlohmann::json& request);

    Application::DelegateFactory launch_;
    Size screen_;
    std::unique_ptr<headless::Harness> harness_;
    std::map<std::string, Entry> commands_;
    bool quit_ = false;
    std::string fatalError_;
};

}  // namespace plat
