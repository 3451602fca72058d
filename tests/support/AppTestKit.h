#pragma once
// What the screen tests share: the courier server in process on an ephemeral port (the app's request
// settings pointed at it), a server that answers every request with one fixed text (for replies the
// real server never sends), and the app launched in the harness with a fresh login state.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/ui/NavigationController.h"
#include "server/ServerOptions.h"

namespace courier {
class CourierServer;
class SqlDatabase;
}  // namespace courier
namespace testsupport {
class LoopbackServer;
}

namespace apptest {

inline constexpr char kDemoMobile[] = "13800138000";
inline constexpr char kDemoPassword[] = "abc123";

class CourierServerFixture {
  public:
    // storeVersion: the version its store lookup publishes ("" = the installed one).
    explicit CourierServerFixture(std::string storeVersion = {});
    // A server whose clock stands still at `now` (seconds since 1970), so that its demo data and the
    // app's manual clock can be dated alike.
    explicit CourierServerFixture(std::int64_t now);
    // The same, with its data changed by `seed` (run on its database before it answers anything).
    using Seed = std::function<void(courier::SqlDatabase& db)>;
    CourierServerFixture(std::int64_t now, const Seed& seed);
    ~CourierServerFixture();
    CourierServerFixture(const CourierServerFixture&) = delete;
    CourierServerFixture& operator=(const CourierServerFixture&) = delete;

    std::string baseUrl() const;
    // The server's own log lines so far.
    std::vector<std::string> logLines() const;
    std::size_t requestCount() const { return logLines().size(); }
    // The last SMS code the server wrote to its log for the number, "" when none.
    std::string smsCode(const std::string& mobile) const;
    // The next calls of the courier API meet these faults, one each in order; later calls none.
    void faultNextCalls(std::vector<courier::ApiFault> faults);

  private:
    CourierServerFixture(std::function<std::int64_t()> clock, std::string storeVersion,
                         const Seed& seed = {});

    std::unique_ptr<courier::CourierServer> server_;
    std::string seededDir_;  // the database file of a seeded server lies here
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
    std::vector<courier::ApiFault> faults_;
};

class CannedServer {
  public:
    explicit CannedServer(std::string body = "{}");
    ~CannedServer();
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    void setBody(std::string body);
    // Replies for the next requests, one each in order; the body answers the requests after them.
    void queueBodies(std::vector<std::string> bodies);
    std::size_t requestCount() const;
    // The request's path and query as received.
    std::string lastTarget() const;
    // The JSON text of the last request (its "params", unescaped).
    std::string lastParams() const;
    // The JSON texts of every request so far, oldest first.
    std::vector<std::string> allParams() const;

  private:
    std::unique_ptr<testsupport::LoopbackServer> http_;
    mutable std::mutex mutex_;
    std::string body_;
    std::vector<std::string> queued_;
    std::vector<std::string> targets_;
    std::vector<std::string> params_;
};

// The app as a user starts it: launched from its delegate class in a harness with fresh folders, a
// manual clock and no stored password.
class AppSession {
  public:
    explicit AppSession(plat::Size screen = {320, 568});
    ~AppSession();

    plat::headless::Harness& harness() { return harness_; }
    plat::headless::Harness* operator->() { return &harness_; }
    // Runs the posted work, waits for what it set off on worker threads (map searches) and runs what
    // they handed back.
    void settle();

    // The title on the bar of the top screen of the presented stack ("" when none).
    std::string topTitle() const;
    // The presented stack on top, or nullptr.
    plat::NavigationController* topStack() const;
    // The screen of tab index.
    plat::ViewController* tabScreen(long index) const;
    // Taps tab index of the tab bar.
    bool selectTab(long index);
    // Opens the login screen from the me tab's login button.
    bool openLoginFromMeTab();
    // Types into the login screen and taps its button.
    bool logIn(const std::string& mobile, const std::string& password);
    // The messages of every alert shown so far, oldest first.
    std::vector<std::string> alertMessages() const;

  private:
    plat::headless::Harness harness_;
};

// The messages of every alert the harness has seen, oldest first.
std::vector<std::string> alertMessages(const plat::headless::Harness& harness);
// Sets the text of each field (a text field or text view, by outlet) at once, as a paste would without
// the change rule. False as soon as an outlet names no such field.
bool fillFields(plat::headless::Harness& harness,
                std::initializer_list<std::pair<std::string, std::string>> fields);

// In the area picker on top, taps the grid cells that show the names, one level after the other
// ("广东", "深圳", "南山区"). False as soon as a name is not shown or cannot be tapped.
bool pickArea(plat::headless::Harness& harness, const std::vector<std::string>& names);

}  // namespace apptest
