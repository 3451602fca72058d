// The main road as a customer takes it, in process against a loopback courier-server: launch the app,
// open the login screen from the me tab, log in, search a waybill number from the home tab and read its
// trace. Beside it, in the same iteration, a bare libcurl client posts the same two signed requests; the
// counters give that floor and the app's time as a multiple of it.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>

#include "BuildSettings.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Log.h"
#include "platform/headless/Harness.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/CourierServer.h"
#include "service/AppUserReq.h"
#include "service/PubFunction.h"
#include "service/ServiceSettings.h"
#include "service/TrackReq.h"
#include "shell/VRNTabBarViewController.h"

namespace {

constexpr char kMobile[] = "13800138000";
constexpr char kPassword[] = "abc123";
constexpr char kWaybill[] = "100000000001";

using Clock = std::chrono::steady_clock;

courier::CourierServer& server() {
    // Built once, on the first call: a fresh server on a free port, with its log silenced. The
    // app's service settings are pointed at its base URL, so both the app and BareClient talk to
    // this server.
    static std::unique_ptr<courier::CourierServer> instance = [] {
        courier::ServerOptions options = courier::ServerOptions::fromBuildSettings();
        options.port = 0;
        options.reset = true;
        options.passwordIterations = 1000;
        options.log = [](std::string_view) {};
        auto made = courier::CourierServer::create(options);
        made->bind();
        made->start();
        ServiceSettings::set({made->baseUrl(), build_settings::kAppCode, build_settings::kDigestSecret});
        return made;
    }();
    return *instance;
}

// Claims every byte of the reply as handled, so curl goes on without keeping the body.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The two requests of the journey as the app signs them, posted with one reused handle.
class BareClient {
  public:
    BareClient() : curl_(curl_easy_init()) {
        auto login = std::make_shared<AppUserReq>();
        login->opType = "query";
        login->appUser = std::make_shared<AppUser>();
        login->appUser->customer = kMobile;
        login->appUser->mobile = kMobile;
        login->appUser->password = kPassword;
        TrackReq track;
        track.mailNo = kWaybill;
        const PubFunction& signer = PubFunction::mpubFun();
        // Signed once when the client is built; every iteration then posts the same two URLs.
        urls_[0] = signer.encodeURL(signer.stringFormObject(*login), "AppUser");
        urls_[1] = signer.encodeURL(signer.stringFormObject(track), "Track");
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl_, CURLOPT_POST, 1L);
        // An empty body with a zero size: the whole request rides in the URL.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, 0L);
    }
    ~BareClient() { curl_easy_cleanup(curl_); }

    bool roundTrips() {
        bool ok = true;
        for (const std::string& url : urls_) {
            curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
            // The perform runs before the && with ok, so a failed first request does not skip the
            // second.
            ok = curl_easy_perform(curl_) == CURLE_OK && ok;
        }
        return ok;
    }

  private:
    CURL* curl_;
    std::string urls_[2];
};

// Each step returns false on the first failure, and the later steps are skipped. Tab item 1 opens
// the me tab, where the login is; item 0 is the home tab. After the login, the top screen must be
// the tab bar again. Success needs at least one row in the trace table.
bool journey(plat::headless::Harness& harness) {
    if (!harness.launch("AppDelegate")) return false;
    auto* root = dynamic_cast<VRNTabBarViewController*>(
        plat::Application::shared().keyWindow()->rootViewController().get());
    if (!root || !harness.tap(*root->tabBar()->items().at(1))) return false;
    bool ok = harness.tapAction("btClick:") && harness.typeInto("nameEdit", kMobile) &&
              harness.typeInto("passEdit", kPassword) && harness.tapAction("lgIn:");
    ok = ok && harness.topScreen() == root && harness.tap(*root->tabBar()->items().at(0));
    ok = ok && harness.typeInto("billcode", kWaybill) && harness.tapAction("btClick:");
    auto* trace = harness.findTable("tableView");
    return ok && trace && trace->numberOfRowsInSection(0) > 0;
}

void BM_LaunchLogInTrace(benchmark::State& state) {
    server();
    BareClient bare;
    // The sink that setSink returns is put back after the loop.
    auto quiet = plat::Log::setSink([](std::string_view) {});
    double appSeconds = 0;
    double bareSeconds = 0;
    plat::headless::Harness::Options options;
    options.resources = QELK_BIN_DIR;
    for (auto _ : state) {
        // A new harness each iteration, so every journey starts from a fresh launch.
        auto harness = std::make_unique<plat::headless::Harness>(options);
        // No saved password is left from the last iteration, so each launch starts logged out.
        plat::CredentialStore::shared().remove("password");

        auto start = Clock::now();
        bool reached = journey(*harness);
        double app = std::chrono::duration<double>(Clock::now() - start).count();
        // Destroyed after the clock stops, so tear-down is not part of the app's time.
        harness.reset();
        if (!reached) state.SkipWithError("the journey did not reach the trace");

        start = Clock::now();
        if (!bare.roundTrips()) state.SkipWithError("the bare client failed");
        double floor = std::chrono::duration<double>(Clock::now() - start).count();

        // With UseManualTime, only the app's journey counts as the iteration time; the bare
        // client's time goes into the counters alone.
        state.SetIterationTime(app);
        appSeconds += app;
        bareSeconds += floor;
    }
    plat::Log::setSink(std::move(quiet));
    plat::CredentialStore::shared().remove("password");
    // kAvgIterations divides the sum by the iteration count. For example, 9 iterations summing 90
    // ms of bare time report 10 ms.
    state.counters["bare_curl_ms"] =
        benchmark::Counter(bareSeconds * 1000, benchmark::Counter::kAvgIterations);
    // The app's total time over the bare client's: 2 means the app took twice the floor. When no
    // bare time was recorded, it reads 0.
    state.counters["ratio"] = bareSeconds > 0 ? appSeconds / bareSeconds : 0;
}
BENCHMARK(BM_LaunchLogInTrace)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
