#pragma once
// What the reply fuzz targets share: a registry of targets by name, the checks that stop a run on
// the first broken invariant, the JSON reading of the targets' own success tests, and the app world a
// screen target runs in (a harness, a reply transport that hands the input to the app, the open
// alerts, the local tables).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

#include "platform/headless/Harness.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace fuzz {

// One fuzz target: runs one reply through a screen (or a reader) and checks what it left.
class Target {
  public:
    virtual ~Target() = default;
    virtual void run(const std::string& reply) = 0;
};

using Factory = std::function<std::unique_ptr<Target>()>;
std::map<std::string, Factory>& registry();

struct Registrar {
    Registrar(const std::string& name, Factory factory);
};

// Stops the run: prints what broke and the input (saved by the driver), then aborts so that the
// sanitizers' and the test runner's reports name it.
[[noreturn]] void fail(const std::string& what);
inline void require(bool condition, const std::string& what) {
    if (!condition) fail(what);
}
// The input being run, for the report of a broken invariant.
void setCurrentInput(const std::string* input);
// Where a broken invariant or a sanitizer's report saves the input being run (fuzz-failure.bin unless
// set). Also arms the sanitizers to save it before they stop the process.
void setFailureFile(const std::string& path);
const std::string& failureFile();

// The reply as the targets' own success tests read it: JSON when it parses to an object or an
// array and nests no deeper than the app is bound to read; none otherwise.
class Reply {
  public:
    using Json = nlohmann::ordered_json;
    explicit Reply(const std::string& text);

    bool isJson() const { return json_.has_value(); }
    // A member of the top-level object read as text (a number as its decimal text); none when
    // missing or of another kind.
    std::optional<std::string> text(const std::string& key) const;
    std::string textOr(const std::string& key) const { return text(key).value_or(""); }
    const Json* member(const std::string& key) const;
    // The "data" array's elements; empty when "data" is not an array.
    std::vector<const Json*> rows(const std::string& key = "data") const;
    static std::optional<std::string> textOf(const Json& object, const std::string& key);

  private:
    std::optional<Json> json_;
};

// The app world of a screen target. Replies reach the app through its own HTTP client: the server
// address points at a folder and every request reads the reply file there, so a reply runs the
// same road as one from the network (including the client's own checks) at a small cost per input.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    plat::headless::Harness& harness() { return *harness_; }
    // The reply every request reads until the next call.
    void setReply(const std::string& reply);
    // What the app's HTTP client hands a screen for that reply: the reply, or the fixed failure reply
    // when it is empty or not UTF-8.
    static std::string delivered(const std::string& reply);

    // Shows the screen as the root of a navigation stack that fills the window.
    std::shared_ptr<plat::NavigationController> showInStack(std::shared_ptr<plat::ViewController> screen);

    // The messages of the alerts open now, oldest first; then closes them all.
    std::vector<std::string> takeAlerts();

    // Logs a customer in (what a login would have stored) / out.
    static void logIn(const std::string& customer);
    static void logOut();

    // True when the local database file changed since the last call (a cheap test before reading it).
    bool databaseChanged();
    // Rows of a query on the local database, each as column -> text (NULL as ""), in the query's order.
    std::vector<std::map<std::string, std::string>> rows(const std::string& sql);
    void exec(const std::string& sql);

  private:
    // The targets' own connection to the local database, opened once: the app opens the file for every
    // statement, which is its own cost, but a target's checks and resets need not pay it again.
    sqlite3* database();

    std::unique_ptr<plat::headless::Harness> harness_;
    sqlite3* database_ = nullptr;
    std::filesystem::path replyDir_;
    std::filesystem::path replyFile_;
    int replyFd_ = -1;  // the reply file, kept open: it is written for every input
    std::int64_t databaseStamp_ = -1;
};

}  // namespace fuzz
