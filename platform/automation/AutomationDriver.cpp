/*
 * Drives the app headlessly over a line-based JSON protocol. Each input line is parsed into a
 * request object, dispatch looks up its "cmd" in a table of named commands and runs it, and the
 * result goes back as one JSON line. Commands registered as needing the app refuse to run until
 * launch has created harness_; the rest act on the running app through harness_.
 * runOnStandardStreams keeps replies on the original stdout and points fd 1 at stderr, so that
 * other printing stays out of the reply stream. quit_ and fatalError_ end the read loop and set
 * the exit code.
 */
#include "platform/automation/AutomationDriver.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <streambuf>
#include <variant>
#include <vector>

#include "platform/automation/AutomationSnapshot.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/headless/Harness.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {

using nlohmann::json;
using Reply = nlohmann::ordered_json;

std::string quote(const std::string& text) {
    // Dumps the text as a JSON string literal with quotes and escapes. The replace handler
    // substitutes invalid UTF-8 instead of throwing.
    return Reply(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A request member checked for its kind: value when present and of the kind, error when present and
// of another kind, neither when absent.
template <class T>
struct Arg {
    std::optional<T> value;
    std::string error;
    // Neither a value nor an error means the member was not in the request.
    bool absent() const { return !value && error.empty(); }
};

template <class T>
Arg<T> kindError(const char* name, const char* kind) {
    // For example, kindError<double>("seconds", "a number") gives the error text "seconds" must be
    // a number, with the name in quotes.
    return {std::nullopt, std::string("\"") + name + "\" must be " + kind};
}

Arg<std::string> textArg(const json& request, const char* name) {
    auto it = request.find(name);
    // A missing member gives the default Arg, which reads as absent.
    if (it == request.end()) return {};
    if (!it->is_string()) return kindError<std::string>(name, "a string");
    return {it->get<std::string>(), {}};
}

Arg<double> numberArg(const json& request, const char* name) {
    auto it = request.find(name);
    if (it == request.end()) return {};
    // Integer and floating JSON numbers both pass and are read as double.
    if (!it->is_number() || !std::isfinite(it->get<double>())) return kindError<double>(name, "a number");
    return {it->get<double>(), {}};
}

Arg<long> integerArg(const json& request, const char* name) {
    auto it = request.find(name);
    if (it == request.end()) return {};
    // Only integer JSON numbers pass, so 2.0 is refused even though its value is whole.
    if (!it->is_number_integer()) return kindError<long>(name, "a whole number");
    return {it->get<long>(), {}};
}

// Writes to a file descriptor, one flush per reply.
class FdStreamBuf : public std::streambuf {
  public:
    explicit FdStreamBuf(int fd) : fd_(fd) {}

  protected:
    // No put area is ever set, so each single character arrives here. An eof argument is only a
    // flush request and reports success.
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    // Loops over partial writes and retries on EINTR. Any other write error returns the count
    // written so far, which lets the ostream mark the failure.
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        std::streamsize done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return done;
            }
            done += n;
        }
        return done;
    }

  private:
    int fd_;
};

}  // namespace

AutomationDriver::AutomationDriver(Application::DelegateFactory launch, Size screen)
    : launch_(std::move(launch)), screen_(screen) {
    addBuiltInCommands();
}

AutomationDriver::~AutomationDriver() = default;

void AutomationDriver::addCommand(const std::string& name, Command command, bool needsApp) {
    // Adding a name that already exists replaces its entry.
    commands_[name] = Entry{std::move(command), needsApp};
}

bool AutomationDriver::hasCommand(const std::string& name) const { return commands_.count(name) != 0; }

void AutomationDriver::addBuiltInCommands() {
    // Wraps a pointer to a member command so that it fits the Command signature.
    auto member = [](AutomationResult (AutomationDriver::*method)(const json&)) {
        return [method](AutomationDriver& driver, const json& request) { return (driver.*method)(request); };
    };
    // launch and quit pass false, so they run before any app exists.
    addCommand("launch", member(&AutomationDriver::launch), false);
    addCommand("tap", member(&AutomationDriver::tap));
    addCommand("type", member(&AutomationDriver::type));
    addCommand("return", member(&AutomationDriver::pressReturn));
    addCommand("row", member(&AutomationDriver::row));
    addCommand("alert", member(&AutomationDriver::alert));
    addCommand("advance", member(&AutomationDriver::advance));
    addCommand("tree", member(&AutomationDriver::tree));
    addCommand("stack", member(&AutomationDriver::stack));
    addCommand("alerts", member(&AutomationDriver::alerts));
    addCommand("defaults", member(&AutomationDriver::defaults));
    addCommand("log", member(&AutomationDriver::log));
    addCommand(
        "quit",
        [](AutomationDriver& driver, const json&) {
            // run checks quit_ only before reading the next line, so the reply to quit is still
            // written.
            driver.quit_ = true;
            return AutomationResult::success();
        },
        false);
}

std::string AutomationDriver::handle(const std::string& line) {
    // Placeholder only: every branch below assigns the real result.
    AutomationResult result = AutomationResult::failure("");
    // With exceptions off, bad JSON yields a discarded value instead of throwing.
    json request = json::parse(line, nullptr, false);
    if (request.is_discarded()) {
        result = AutomationResult::failure("not JSON: " + quote(line));
    } else if (!request.is_object()) {
        result = AutomationResult::failure("a command is a JSON object like {\"cmd\":\"tree\"}");
    } else {
        try {
            result = dispatch(request);
        } catch (const InterfaceFileError& e) {
            // A screen of a damaged install cannot be shown, and the screens around it are left half
            // changed: the command answers the error and the run ends with it.
            result = AutomationResult::failure(e.what());
            // A non-empty fatalError_ makes run return 1, and quit_ stops it after this reply.
            fatalError_ = e.what();
            quit_ = true;
        } catch (const std::exception& e) {
            // A command must answer even when the code under it throws.
            result = AutomationResult::failure(std::string("internal error: ") + e.what());
        }
    }
    // The replace handler keeps the dump from throwing on invalid UTF-8 coming from app text.
    return result.reply().dump(-1, ' ', false, json::error_handler_t::replace);
}

AutomationResult AutomationDriver::dispatch(const json& request) {
    auto cmd = textArg(request, "cmd");
    if (cmd.absent()) return AutomationResult::failure("missing \"cmd\"");
    // A "cmd" that is present but not a string is reported with the kind error.
    if (!cmd.error.empty()) return AutomationResult::failure(cmd.error);
    auto it = commands_.find(*cmd.value);
    if (it == commands_.end()) return AutomationResult::failure("unknown command " + quote(*cmd.value));
    // The check runs before the command, so commands marked needsApp can dereference harness_
    // without testing it.
    if (it->second.needsApp && !harness_) {
        return AutomationResult::failure("the app is not running: send {\"cmd\":\"launch\"} first");
    }
    // The command may replace the table entry it runs from; run a copy.
    Command command = it->second.command;
    return command(*this, request);
}

int AutomationDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        // Accepts CRLF input by dropping the trailing carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines of only spaces and tabs get no reply, so there is one reply for each non-blank
        // line.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        out << handle(line) << '\n';
        // Flushed per reply so that a reader waiting line by line gets each answer at once.
        out.flush();
    }
    return fatalError_.empty() ? 0 : 1;
}

int AutomationDriver::runOnStandardStreams() {
    // Both the C++ and the C buffers are flushed so that pending output reaches the real stdout
    // before fd 1 is repointed.
    std::cout.flush();
    std::fflush(stdout);
    // dup keeps the real stdout as replyFd; dup2 then points fd 1 at stderr.
    const int replyFd = ::dup(STDOUT_FILENO);
    if (replyFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("automation: cannot set up the reply stream");
        return 1;
    }
    FdStreamBuf buffer(replyFd);
    std::ostream replies(&buffer);
    const int code = run(std::cin, replies);
    ::close(replyFd);
    return code;
}

// --- the commands -------------------------------------------------------------------------------

AutomationResult AutomationDriver::launch(const json& request) {
    if (harness_) return AutomationResult::failure("the app is already running");
    headless::Harness::Options options;
    options.screen = screen_;
    // The start time defaults to the system clock's now; a "time" member replaces it.
    options.startTime = SystemClock().now();
    // Checked in the order width, height, time. The first bad member fails the command before any
    // harness is made.
    for (const char* name : {"width", "height", "time"}) {
        auto arg = numberArg(request, name);
        if (!arg.error.empty()) return AutomationResult::failure(arg.error);
        if (arg.absent()) continue;
        double number = *arg.value;
        if (std::string(name) == "time") {
            // "time" takes any finite number with no range check.
            options.startTime = number;
        } else if (number < 1 || number > 10000) {
            return AutomationResult::failure(std::string("\"") + name + "\" must be between 1 and 10000");
        } else {
            (std::string(name) == "width" ? options.screen.width : options.screen.height) = number;
        }
    }
    harness_ = std::make_unique<headless::Harness>(options);
    if (!harness_->launch(launch_)) {
        // Resetting the harness leaves the driver as it was before the launch, so launch can be
        // sent again.
        harness_.reset();
        return AutomationResult::failure("no app delegate was made: the app could not launch");
    }
    // Echoes the values actually used, defaults included.
    return AutomationResult::success(
        {{"width", options.screen.width}, {"height", options.screen.height}, {"time", options.startTime}});
}

AutomationResult AutomationDriver::tap(const json& request) {
    headless::Harness& harness = *harness_;
    auto index = integerArg(request, "index");
    if (!index.error.empty()) return AutomationResult::failure(index.error);
    // A negative index is refused even when only "tab" is given.
    if (!index.absent() && *index.value < 0)
        return AutomationResult::failure("\"index\" must not be negative");

    auto tab = integerArg(request, "tab");
    if (!tab.error.empty()) return AutomationResult::failure(tab.error);
    // "tab" wins over the other keys, and "index" has no effect on tabs.
    if (!tab.absent()) {
        const std::string number = std::to_string(*tab.value);
        switch (harness.tapTab(*tab.value)) {
            case headless::Harness::TabTap::Tapped:
                return AutomationResult::success();
            case headless::Harness::TabTap::NoTabs:
                return AutomationResult::failure("the window shows no tabs");
            case headless::Harness::TabTap::Covered:
                return AutomationResult::failure("a presented screen covers the tabs");
            case headless::Harness::TabTap::NoSuchTab:
                return AutomationResult::failure("no tab " + number);
            case headless::Harness::TabTap::NotTappable:
                return AutomationResult::failure("tab " + number + " cannot be tapped");
        }
    }

    using By = headless::Harness::By;
    struct Key {
        const char* name;
        By by;
    };
    // The first key present, in the order outlet, action, text, decides the tap. For example,
    // {"text":"OK","outlet":"x"} taps the view with outlet x.
    for (Key key : {Key{"outlet", By::Outlet}, Key{"action", By::Action}, Key{"text", By::Text}}) {
        auto arg = textArg(request, key.name);
        if (!arg.error.empty()) return AutomationResult::failure(arg.error);
        if (arg.absent()) continue;
        const std::string& wanted = *arg.value;
        const std::string what = std::string(key.name) + " " + quote(wanted);
        View* view = nullptr;
        // Without an index, the single-result finder is used; with one, the index counts into
        // every match.
        if (index.absent()) {
            view = key.by == By::Outlet   ? harness.findOutlet(wanted)
                   : key.by == By::Action ? harness.findAction(wanted)
                                          : harness.findText(wanted);
            if (view == nullptr) return AutomationResult::failure("no view with " + what);
        } else {
            auto found = harness.findAll(key.by, wanted);
            if (found.empty()) return AutomationResult::failure("no view with " + what);
            // For example, with 3 matches, index 3 fails as "index 3 of 3 views with ...".
            if (static_cast<std::size_t>(*index.value) >= found.size()) {
                return AutomationResult::failure("index " + std::to_string(*index.value) + " of " +
                                                 std::to_string(found.size()) + " views with " + what);
            }
            view = found[static_cast<std::size_t>(*index.value)];
        }
        if (!harness.tap(*view)) {
            return AutomationResult::failure("the view with " + what +
                                             " cannot be tapped (hidden, disabled or not interactive)");
        }
        return AutomationResult::success();
    }
    // Reached only when the request names no key to tap by.
    return AutomationResult::failure("tap needs \"outlet\", \"action\", \"text\" or \"tab\"");
}

namespace {

bool isTextInput(const View* view) {
    return dynamic_cast<const TextField*>(view) != nullptr || dynamic_cast<const TextView*>(view) != nullptr;
}

}  // namespace

AutomationResult AutomationDriver::type(const json& request) {
    headless::Harness& harness = *harness_;
    auto outlet = textArg(request, "outlet");
    auto text = textArg(request, "text");
    // Kind errors are reported before missing members.
    for (const std::string* error : {&outlet.error, &text.error}) {
        if (!error->empty()) return AutomationResult::failure(*error);
    }
    if (outlet.absent() || text.absent())
        return AutomationResult::failure("type needs \"outlet\" and \"text\"");
    View* view = harness.findOutlet(*outlet.value);
    if (view == nullptr) return AutomationResult::failure("no view with outlet " + quote(*outlet.value));
    // Only TextField and TextView views accept typing.
    if (!isTextInput(view)) {
        return AutomationResult::failure("the view with outlet " + quote(*outlet.value) + " takes no text");
    }
    if (!harness.typeInto(*outlet.value, *text.value)) {
        return AutomationResult::failure("the view with outlet " + quote(*outlet.value) +
                                         " cannot be edited (hidden, disabled or refused)");
    }
    // Looked up again: typing may have changed the screen.
    view = harness.findOutlet(*outlet.value);
    // If the view is gone after typing, the reply's text is empty.
    return AutomationResult::success({{"text", view ? AutomationSnapshot::shownText(*view) : ""}});
}

AutomationResult AutomationDriver::pressReturn(const json& request) {
    headless::Harness& harness = *harness_;
    auto outlet = textArg(request, "outlet");
    if (!outlet.error.empty()) return AutomationResult::failure(outlet.error);
    if (!outlet.absent()) {
        View* view = harness.findOutlet(*outlet.value);
        if (view == nullptr) return AutomationResult::failure("no view with outlet " + quote(*outlet.value));
        if (!isTextInput(view)) {
            return AutomationResult::failure("the view with outlet " + quote(*outlet.value) +
                                             " takes no text");
        }
        // As a user would: a tap into the field first.
        if (harness.firstResponder() != view && (!harness.tap(*view) || harness.firstResponder() != view)) {
            return AutomationResult::failure("the view with outlet " + quote(*outlet.value) +
                                             " cannot be edited");
        }
    } else if (harness.firstResponder() == nullptr) {
        return AutomationResult::failure("no field is being edited");
    }
    if (!harness.pressReturn()) return AutomationResult::failure("return was not taken");
    return AutomationResult::success();
}

AutomationResult AutomationDriver::row(const json& request) {
    headless::Harness& harness = *harness_;
    auto section = integerArg(request, "section");
    auto rowIndex = integerArg(request, "row");
    auto outlet = textArg(request, "outlet");
    for (const std::string* error : {&section.error, &rowIndex.error, &outlet.error}) {
        if (!error->empty()) return AutomationResult::failure(*error);
    }
    if (section.absent() || rowIndex.absent())
        return AutomationResult::failure("row needs \"section\" and \"row\"");
    // An empty name asks findTable for a table without naming an outlet.
    const std::string tableOutlet = outlet.absent() ? std::string() : *outlet.value;
    harness.layout();
    TableView* table = harness.findTable(tableOutlet);
    if (table == nullptr) {
        return AutomationResult::failure(tableOutlet.empty() ? "no table is shown"
                                                             : "no table with outlet " + quote(tableOutlet));
    }
    const IndexPath path{*section.value, *rowIndex.value};
    // Bounds are checked against the table's own counts: with 3 rows in section 0, row 3 fails.
    if (path.section < 0 || path.section >= table->numberOfSections() || path.row < 0 ||
        path.row >= table->numberOfRowsInSection(path.section)) {
        return AutomationResult::failure("the table has no row " + std::to_string(path.row) + " in section " +
                                         std::to_string(path.section));
    }
    if (!harness.tapRow(path, tableOutlet)) return AutomationResult::failure("the row cannot be tapped");
    return AutomationResult::success();
}

AutomationResult AutomationDriver::alert(const json& request) {
    headless::Harness& harness = *harness_;
    // With no alert open, this error comes before any argument error.
    if (harness.topAlert() == nullptr) return AutomationResult::failure("no alert is open");
    auto it = request.find("button");
    if (it == request.end()) return AutomationResult::failure("alert needs \"button\" (an index or a title)");
    // An integer picks a button by index and a string by title; 1.0 is refused.
    if (it->is_number_integer()) {
        const long index = it->get<long>();
        if (!harness.tapAlertButton(index)) {
            return AutomationResult::failure("the alert has no button " + std::to_string(index));
        }
    } else if (it->is_string()) {
        if (!harness.tapAlertButton(it->get<std::string>())) {
            return AutomationResult::failure("the alert has no button " + quote(it->get<std::string>()));
        }
    } else {
        return AutomationResult::failure("\"button\" must be an index or a title");
    }
    return AutomationResult::success();
}

AutomationResult AutomationDriver::advance(const json& request) {
    auto seconds = numberArg(request, "seconds");
    if (!seconds.error.empty()) return AutomationResult::failure(seconds.error);
    if (seconds.absent()) return AutomationResult::failure("advance needs \"seconds\"");
    // Zero is allowed and moves no time.
    if (*seconds.value < 0) return AutomationResult::failure("\"seconds\" must not be negative");
    harness_->advance(*seconds.value);
    // Reports the clock after the advance.
    return AutomationResult::success({{"time", Clock::seconds()}});
}

AutomationResult AutomationDriver::tree(const json&) {
    Window* window = harness_->window();
    if (window == nullptr) return AutomationResult::failure("the app shows no window");
    // Lays out first so that the snapshot has current frames.
    harness_->layout();
    return AutomationResult::success({{"tree", AutomationSnapshot::viewTree(*window)}});
}

AutomationResult AutomationDriver::stack(const json&) {
    Window* window = harness_->window();
    if (window == nullptr) return AutomationResult::failure("the app shows no window");
    return AutomationResult::success({{"stack", AutomationSnapshot::screenStack(*window)}});
}

AutomationResult AutomationDriver::alerts(const json&) {
    return AutomationResult::success({{"alerts", AutomationSnapshot::alerts(harness_->openAlerts())}});
}

AutomationResult AutomationDriver::defaults(const json& request) {
    auto key = textArg(request, "key");
    if (!key.error.empty()) return AutomationResult::failure(key.error);
    if (key.absent()) return AutomationResult::failure("defaults needs \"key\"");
    // Stays JSON null when the key holds nothing.
    Reply stored = nullptr;
    if (auto object = UserDefaults::standard().object(*key.value)) {
        // Whichever alternative the variant holds is converted to JSON.
        std::visit([&stored](const auto& v) { stored = v; }, *object);
    }
    return AutomationResult::success({{"key", *key.value}, {"value", stored}});
}

AutomationResult AutomationDriver::log(const json&) {
    // The lines are copied before the clear, so each log command returns only the lines logged
    // since the previous one.
    Reply lines = harness_->logLines();
    harness_->clearLog();
    return AutomationResult::success({{"lines", std::move(lines)}});
}

}  // namespace plat
