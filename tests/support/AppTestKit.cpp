/*
 * Sets up what the screen tests share. CourierServerFixture runs the courier server in this
 * process on a loopback port, collects its log lines and hands out queued API faults through lists
 * guarded by one mutex, and points the app's service, store and map addresses at it until it goes,
 * when the defaults come back. CannedServer does the same with a loopback HTTP server that records
 * each request and answers from a queue or one fixed body. AppSession launches the app in the
 * headless harness with no stored password, and the free helpers fill fields and tap area cells by
 * the text they show.
 */
#include "tests/support/AppTestKit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "BuildSettings.h"
#include "account/StoreSettings.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/map/MapServices.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "server/CourierServer.h"
#include "server/SqlDatabase.h"
#include "service/ServiceSettings.h"
#include "shell/UIGridViewCell.h"
#include "shell/VRNTabBarViewController.h"
#include "tests/support/LoopbackServer.h"

namespace apptest {

namespace {
void pointAppAt(const std::string& baseUrl) {
    ServiceSettings::set({baseUrl, build_settings::kAppCode, build_settings::kDigestSecret});
    StoreSettings store = StoreSettings::defaults();
    store.lookupAddress = baseUrl + "/lookup?id=";
    StoreSettings::set(store);
}

// Both settings go back to their defaults, so one test's server address does not reach the next
// test.
void pointAppAtDefaults() {
    ServiceSettings::set(ServiceSettings::defaults());
    StoreSettings::set(StoreSettings::defaults());
}
}  // namespace

CourierServerFixture::CourierServerFixture(std::string storeVersion)
    : CourierServerFixture(std::function<std::int64_t()>(), std::move(storeVersion)) {}

CourierServerFixture::CourierServerFixture(std::int64_t now)
    : CourierServerFixture(std::function<std::int64_t()>([now] { return now; }), {}) {}

CourierServerFixture::CourierServerFixture(std::int64_t now, const Seed& seed)
    : CourierServerFixture(std::function<std::int64_t()>([now] { return now; }), {}, seed) {}

// An empty clock or an empty storeVersion keeps what the build settings give.
CourierServerFixture::CourierServerFixture(std::function<std::int64_t()> clock, std::string storeVersion,
                                           const Seed& seed) {
    courier::ServerOptions options = courier::ServerOptions::fromBuildSettings();
    if (clock) options.clock = std::move(clock);
    if (!storeVersion.empty()) options.storeVersion = std::move(storeVersion);
    options.host = "127.0.0.1";
    // Port 0 lets the system pick a free port, so the real address is known only after bind().
    options.port = 0;
    options.reset = true;
    // The hash cost only slows the tests; the check itself is the same.
    options.passwordIterations = 1000;
    // Idle connections close at once, so stopping the server at the end of a test does not wait.
    options.keepAliveSeconds = 0;
    // The server calls this with each log line. The list is guarded because logLines and smsCode
    // read it from the test thread.
    options.log = [this](std::string_view line) {
        std::lock_guard lock(mutex_);
        log_.emplace_back(line);
    };
    // Each API call takes the front fault off the list. After faultNextCalls({A, B}), the first
    // call meets A, the second B, and the third and later ones None.
    options.apiFault = [this] {
        std::lock_guard lock(mutex_);
        if (faults_.empty()) return courier::ApiFault::None;
        courier::ApiFault fault = faults_.front();
        faults_.erase(faults_.begin());
        return fault;
    };
    if (seed) {
        // A file, so that a second connection can reach the data the server made.
        std::string dir = (std::filesystem::temp_directory_path() / "qelk-seeded-XXXXXX").string();
        // mkdtemp writes the new folder's name over the XXXXXX in dir's own buffer, so dir then
        // names the folder it made.
        if (!mkdtemp(dir.data())) {
            ADD_FAILURE() << "no folder for the seeded server's database";
            return;
        }
        // Kept so that the destructor removes the folder together with the database in it.
        seededDir_ = dir;
        options.dbPath = dir + "/courier.db";
    }
    std::string error;
    server_ = courier::CourierServer::create(options, &error);
    // The seed runs after create and before bind and start, so its changes are in place before any
    // request is answered.
    if (server_ && seed) {
        auto db = courier::SqlDatabase::open(options.dbPath, &error);
        if (!db) {
            ADD_FAILURE() << "cannot seed courier-server: " << error;
            // Without the database the server is dropped, so the test fails rather than running on
            // data that was not seeded.
            server_.reset();
            return;
        }
        seed(*db);
    }
    // A server that create could not make also lands here, and error then holds create's reason.
    if (!server_ || server_->bind() < 0) {
        ADD_FAILURE() << "courier-server did not start: " << error;
        return;
    }
    // The app is pointed at the server only once it runs, so a fixture that failed leaves the
    // default settings in place.
    server_->start();
    pointAppAt(server_->baseUrl());
    plat::MapServices::setServiceUrl(server_->baseUrl() + "/map");
}

// The server stops before its database folder is removed. Removal errors are ignored, and the app
// settings go back to their defaults last.
CourierServerFixture::~CourierServerFixture() {
    if (server_) server_->stop();
    server_.reset();
    if (!seededDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(seededDir_, ignored);
    }
    pointAppAtDefaults();
    plat::MapServices::setServiceUrl("");
}

// "" when the server never started.
std::string CourierServerFixture::baseUrl() const { return server_ ? server_->baseUrl() : std::string(); }

std::vector<std::string> CourierServerFixture::logLines() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void CourierServerFixture::faultNextCalls(std::vector<courier::ApiFault> faults) {
    std::lock_guard lock(mutex_);
    faults_ = std::move(faults);
}

// Every matching line overwrites code, so the last SMS wins. Six characters follow the prefix:
// "SMS to 13800138000: verification code 123456" gives "123456".
std::string CourierServerFixture::smsCode(const std::string& mobile) const {
    const std::string prefix = "SMS to " + mobile + ": verification code ";
    std::string code;
    for (const std::string& line : logLines()) {
        std::size_t at = line.find(prefix);
        if (at != std::string::npos) code = line.substr(at + prefix.size(), 6);
    }
    return code;
}

CannedServer::CannedServer(std::string body)
    : http_(std::make_unique<testsupport::LoopbackServer>()), body_(std::move(body)) {
    // Any POST path is answered. The target and the unescaped "params" value of each request are
    // kept in order.
    http_->routes().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        targets_.push_back(request.target);
        params_.push_back(request.get_param_value("params"));
        std::string reply = body_;
        // Queued replies go first, one per request. After them, every request gets body_.
        if (!queued_.empty()) {
            reply = std::move(queued_.front());
            queued_.erase(queued_.begin());
        }
        response.set_content(reply, "text/plain; charset=utf-8");
    });
    pointAppAt(http_->url());
}

// The HTTP server is ended first because members are destroyed in reverse order, which would
// otherwise free the mutex and lists while its handler could still use them.
CannedServer::~CannedServer() {
    http_.reset();
    pointAppAtDefaults();
}

void CannedServer::setBody(std::string body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
}

void CannedServer::queueBodies(std::vector<std::string> bodies) {
    std::lock_guard lock(mutex_);
    queued_ = std::move(bodies);
}

std::size_t CannedServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return targets_.size();
}

std::string CannedServer::lastTarget() const {
    std::lock_guard lock(mutex_);
    return targets_.empty() ? std::string() : targets_.back();
}

std::string CannedServer::lastParams() const {
    std::lock_guard lock(mutex_);
    return params_.empty() ? std::string() : params_.back();
}

std::vector<std::string> CannedServer::allParams() const {
    std::lock_guard lock(mutex_);
    return params_;
}

namespace {
plat::headless::Harness::Options harnessOptions(plat::Size screen) {
    plat::headless::Harness::Options options;
    options.resources = QELK_BIN_DIR;
    options.screen = screen;
    return options;
}

VRNTabBarViewController* tabRoot() {
    plat::Window* window = plat::Application::shared().keyWindow();
    return window ? dynamic_cast<VRNTabBarViewController*>(window->rootViewController().get()) : nullptr;
}
}  // namespace

AppSession::AppSession(plat::Size screen) : harness_(harnessOptions(screen)) {
    // Removed before launch, so the app starts logged out.
    plat::CredentialStore::shared().remove("password");
    EXPECT_TRUE(harness_.launch("AppDelegate"));
}

// Removed again, so a login in this test does not reach the next one.
AppSession::~AppSession() { plat::CredentialStore::shared().remove("password"); }

// The first advance runs posted work. The drain waits for the worker jobs it set off, and the
// second advance runs what they posted back.
void AppSession::settle() {
    harness_.advance(0);
    EXPECT_TRUE(plat::WorkerPool::shared().drainMainLoopUntilIdle(30)) << "work on a worker did not end";
    harness_.advance(0);
}

plat::NavigationController* AppSession::topStack() const {
    return dynamic_cast<plat::NavigationController*>(harness_.topScreen());
}

std::string AppSession::topTitle() const {
    plat::NavigationController* stack = topStack();
    if (!stack || !stack->topViewController()) return {};
    auto& item = stack->topViewController()->navigationItem();
    // A custom title view's shown text wins over the item's plain title.
    return item.titleView() ? item.titleView()->displayedText() : item.title();
}

plat::ViewController* AppSession::tabScreen(long index) const {
    VRNTabBarViewController* root = tabRoot();
    return root ? root->tabScreen(index) : nullptr;
}

bool AppSession::selectTab(long index) {
    return harness_.tapTab(index) == plat::headless::Harness::TabTap::Tapped;
}

// Index 1 is the me tab, and "btClick:" is its login button's action. Nothing is tapped when the
// tab cannot be selected.
bool AppSession::openLoginFromMeTab() { return selectTab(1) && harness_.tapAction("btClick:"); }

bool AppSession::logIn(const std::string& mobile, const std::string& password) {
    // The password is typed only after the mobile was, and the button is tapped only when both
    // were.
    bool typed = harness_.typeInto("nameEdit", mobile) && harness_.typeInto("passEdit", password);
    return typed && harness_.tapAction("lgIn:");
}

std::vector<std::string> AppSession::alertMessages() const { return apptest::alertMessages(harness_); }

std::vector<std::string> alertMessages(const plat::headless::Harness& harness) {
    std::vector<std::string> out;
    for (const auto& alert : harness.alerts()) out.push_back(alert.message);
    return out;
}

bool fillFields(plat::headless::Harness& harness,
                std::initializer_list<std::pair<std::string, std::string>> fields) {
    for (const auto& [outlet, text] : fields) {
        // A text field is looked for before a text view. Fields set before a missing outlet stay
        // set.
        if (auto* field = harness.findOutletAs<plat::TextField>(outlet)) {
            field->setText(text);
        } else if (auto* view = harness.findOutletAs<plat::TextView>(outlet)) {
            view->setText(text);
        } else {
            return false;
        }
    }
    return true;
}

bool pickArea(plat::headless::Harness& harness, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        plat::View* shown = harness.findText(name);
        // Climbs from the view that shows the name up to its grid cell, because the cell is what
        // takes the tap.
        while (shown != nullptr && dynamic_cast<UIGridViewCell*>(shown) == nullptr)
            shown = shown->superview();
        if (shown == nullptr || !harness.tap(*shown)) return false;
    }
    return true;
}

}  // namespace apptest
