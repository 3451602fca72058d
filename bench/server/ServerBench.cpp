// The courier server under load: signed requests from several client threads over loopback, each
// thread on its own keep-alive connection. Reports requests per second and the median latency.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/CourierServer.h"
#include "service/PubFunction.h"
#include "service/ServiceSettings.h"

namespace {

constexpr char kAppCode[] = "QELKAPP01";
constexpr char kSecret[] = "s3cr8key";

// One server for the whole run, on a free port, with its data in a temporary folder.
class Server {
  public:
    static Server& get() {
        static Server server;
        return server;
    }
    int port() const { return server_->port(); }

  private:
    Server() {
        char pattern[] = "/tmp/courier-bench-XXXXXX";
        dir_ = mkdtemp(pattern);
        courier::ServerOptions options;
        options.port = 0;
        options.dbPath = (dir_ / "courier.sqlite").string();
        options.appCode = kAppCode;
        options.digestSecret = kSecret;
        options.mapKey = "benchkey";
        options.storeId = "1";
        options.storeVersion = "1.0.0";
        options.log = [](std::string_view) {};
        server_ = courier::CourierServer::create(options);
        if (!server_ || server_->bind() <= 0) std::abort();
        server_->start();
        ServiceSettings::set({server_->baseUrl(), kAppCode, kSecret});
    }
    ~Server() {
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
    std::unique_ptr<courier::CourierServer> server_;
};

// Signed by the app's own signer, as the app sends them; the target is the URL without the base.
std::string signedTarget(const std::string& service, const std::string& params) {
    Server::get();  // points the signer at the server
    const std::string url = PubFunction::mpubFun().encodeURL(params, service);
    return url.substr(ServiceSettings::current().baseAddress.size());
}

// Sends the request of makeTarget(i) once per iteration and records each round trip.
template <typename MakeTarget>
void runRequests(benchmark::State& state, MakeTarget makeTarget) {
    httplib::Client client("127.0.0.1", Server::get().port());
    client.set_url_encode(false);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::string target = makeTarget(i++);
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Post(target.c_str(), "", "");
        const auto end = std::chrono::steady_clock::now();
        if (!res || res->status != 200 || res->body.find("\"code\":\"1000\"") == std::string::npos) {
            state.SkipWithError(res ? ("request failed: " + res->body).c_str() : "request failed: no reply");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    if (!micros.empty()) {
        std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
        state.counters["median_us"] =
            benchmark::Counter(micros[micros.size() / 2], benchmark::Counter::kAvgThreads);
    }
}

void BM_Track(benchmark::State& state) {
    const std::string target = signedTarget("Track", R"({"mailNo":"100000000001"})");
    runRequests(state, [&](std::int64_t) { return target; });
}

void BM_OrderList(benchmark::State& state) {
    const std::string target = signedTarget(
        "AppOrderQuery",
        R"({"customer":"13800138000","startDate":"2000-01-01","endDate":"2099-12-31","orderno":""})");
    runRequests(state, [&](std::int64_t) { return target; });
}

void BM_BookOrder(benchmark::State& state) {
    // Order numbers stay new across the runs of every thread count.
    static std::atomic<std::int64_t> serial{0};
    runRequests(state, [&](std::int64_t) {
        const nlohmann::json params = {{"appOrder",
                                        {{"addressBook",
                                          {{"id", ""},
                                           {"customer", "13800138000"},
                                           {"linkMan", "张三"},
                                           {"province", "广东省"},
                                           {"city", "深圳市"},
                                           {"county", "南山区"},
                                           {"address", "科技南路18号"},
                                           {"tel", "13800138000"},
                                           {"flag", "1"},
                                           {"addressType", ""}}},
                                         {"customer", "13800138000"},
                                         {"remark", ""},
                                         {"status", "已接单"},
                                         {"orderno", "BENCH" + std::to_string(serial++)}}}};
        return signedTarget("AppOrder", params.dump());
    });
}

// Bounded in count: 1000 requests per thread and run.
BENCHMARK(BM_Track)->Iterations(1000)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_OrderList)->Iterations(1000)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_BookOrder)->Iterations(500)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
