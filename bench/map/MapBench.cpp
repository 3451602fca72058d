// What one map search costs the main thread when the map service takes 200 ms to answer: the call
// alone (the time the screen that asked is held), beside the call until its answer has reached the
// delegate on the main loop.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/WorkerPool.h"
#include "platform/map/MapServices.h"
#include "platform/map/SearchClient.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr auto kServiceDelay = std::chrono::milliseconds(200);
constexpr char kKey[] = "0123456789abcdef0123456789abcdef";

// One slow map service for the whole run.
class SlowMapService {
  public:
    static SlowMapService& shared() {
        static SlowMapService* service = new SlowMapService();
        return *service;
    }
    const std::string& url() const { return url_; }

  private:
    SlowMapService() {
        server_.routes().Get("/map/regeocode", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(kServiceDelay);
            response.set_content(R"({"status":"ok","address":{"formatted":"x","province":"p","city":"c",)"
                                 R"("district":"d","street":"s","number":"1"}})",
                                 "application/json");
        });
        url_ = server_.url("/map");
    }
    testsupport::LoopbackServer server_;
    std::string url_;
};

struct Counter : plat::Object, plat::SearchClientDelegate {
    int answers = 0;
    void onReGeocodeSearchDone(plat::SearchClient&, const plat::ReGeocodeRequest&,
                               const std::optional<plat::ReGeocode>&) override {
        ++answers;
    }
};

void ReverseGeocode(benchmark::State& state, bool untilAnswered) {
    plat::MapServices::setServiceUrl(SlowMapService::shared().url());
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

BENCHMARK(BM_ReverseGeocodeCallOnMainThread)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReverseGeocodeUntilAnswered)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
