// What one map search costs the main thread when the map service takes 200 ms to answer: the call
// alone (the time the screen that asked is held), beside the call until its answer has reached the
// delegate on the main loop. The same search against a service that answers at once shows what the
// client itself adds to each search (worker hand-over, transfer, ordering of the answers).

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/WorkerPool.h"
#include "platform/map/MapServices.h"
#include "platform/map/SearchClient.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr auto kServiceDelay = std::chrono::milliseconds(200);
constexpr char kKey[] = "0123456789abcdef0123456789abcdef";

// One map service for the whole run, a slow route and an instant one.
class SlowMapService {
  public:
    static SlowMapService& shared() {
        static SlowMapService* service = new SlowMapService();
        return *service;
    }
    const std::string& url() const { return url_; }
    const std::string& instantUrl() const { return instantUrl_; }

  private:
    SlowMapService() {
        // /map answers after kServiceDelay, /instant at once.
        for (const char* base : {"/map", "/instant"}) {
            const bool slow = std::string_view(base) == "/map";
            server_.routes().Get(std::string(base) + "/regeocode", [slow](const httplib::Request&,
                                                                          httplib::Response& response) {
                if (slow) std::this_thread::sleep_for(kServiceDelay);
                response.set_content(R"({"status":"ok","address":{"formatted":"x","province":"p","city":"c",)"
                                     R"("district":"d","street":"s","number":"1"}})",
                                     "application/json");
            });
        }
        url_ = server_.url("/map");
        instantUrl_ = server_.url("/instant");
    }
    testsupport::LoopbackServer server_;
    std::string url_;
    std::string instantUrl_;
};

struct Counter : plat::Object, plat::SearchClientDelegate {
    int answers = 0;
    void onReGeocodeSearchDone(plat::SearchClient&, const plat::ReGeocodeRequest&,
                               const std::optional<plat::ReGeocode>&) override {
        ++answers;
    }
};

void ReverseGeocode(benchmark::State& state, bool untilAnswered, bool instant = false) {
    plat::MapServices::setServiceUrl(instant ? SlowMapService::shared().instantUrl()
                                             : SlowMapService::shared().url());
    auto counter = std::make_shared<Counter>();
    auto client = std::make_shared<plat::SearchClient>(kKey, counter.get());
    const plat::ReGeocodeRequest request{{22.54, 113.954}, 10000, true};
    for (auto _ : state) {
        client->reverseGeocode(request);
        if (!untilAnswered) state.PauseTiming();
        plat::WorkerPool::shared().drainMainLoopUntilIdle(10);
        if (!untilAnswered) state.ResumeTiming();
    }
    if (counter->answers != state.iterations()) state.SkipWithError("an answer did not arrive");
}

void BM_ReverseGeocodeCallOnMainThread(benchmark::State& state) { ReverseGeocode(state, false); }
void BM_ReverseGeocodeUntilAnswered(benchmark::State& state) { ReverseGeocode(state, true); }
void BM_ReverseGeocodeUntilAnsweredByAnInstantService(benchmark::State& state) {
    ReverseGeocode(state, true, true);
}

BENCHMARK(BM_ReverseGeocodeCallOnMainThread)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReverseGeocodeUntilAnswered)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReverseGeocodeUntilAnsweredByAnInstantService)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
