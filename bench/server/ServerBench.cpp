// The courier server under load: signed requests from several client threads over loopback, each
// thread on its own keep-alive connection. Reports requests per second and the median latency.
// Then the courier-server executable, with its own settings, under misbehaving clients: the
// latency of signed requests beside 64 connections that trickle in a byte every 3 s, and the
// process's peak memory after one oversized request.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/CourierServer.h"
#include "service/PubFunction.h"
#include "service/ServiceSettings.h"

extern char** environ;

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

// The executable on a free port with a temporary database; stopped (SIGTERM) when this goes.
class ServerProcess {
  public:
    ServerProcess() {
        const std::string exe = std::string(QELK_BIN_DIR) + "/courier-server";
        std::vector<std::string> args = {exe,      "--port",          "0",    "--app-code",
                                         kAppCode, "--digest-secret", kSecret};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char line[32] = {};
        if (read(out[0], line, sizeof line - 1) <= 0) std::abort();
        close(out[0]);
        port_ = std::atoi(line);
    }
    ~ServerProcess() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }
    // Peak resident memory so far, in MB.
    double peakMegabytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
        }
        return 0;
    }

  private:
    pid_t pid_ = 0;
    int port_ = 0;
};

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    return fd;
}

// Clients that send a request a byte at a time, one byte every 3 s; a connection the server drops
// is opened again at once, so all of them stay open.
class Tricklers {
  public:
    Tricklers(int port, int count) : port_(port) {
        for (int i = 0; i < count; ++i) fds_.push_back(connectTo(port));
        thread_ = std::thread([this] { run(); });
    }
    ~Tricklers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        for (int fd : fds_) close(fd);
    }

  private:
    void run() {
        static constexpr char kRequest[] = "GET /lookup?id=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        std::vector<std::size_t> sent(fds_.size(), 0);
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            for (std::size_t i = 0; i < fds_.size(); ++i) {
                const char byte = kRequest[sent[i] % (sizeof kRequest - 2)];
                if (send(fds_[i], &byte, 1, MSG_NOSIGNAL) != 1) {
                    close(fds_[i]);
                    fds_[i] = connectTo(port_);
                    sent[i] = 0;
                } else {
                    ++sent[i];
                }
            }
            wake_.wait_for(lock, std::chrono::seconds(3), [&] { return done_; });
        }
    }

    int port_;
    std::vector<int> fds_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// One signed request every 50 ms on a connection of its own, beside 64 trickling connections, over
// 12 s: the server cuts each trickler off after its 5 s request timeout and it comes back at once.
void BM_TrackBeside64SlowClients(benchmark::State& state) {
    const std::string target = signedTarget("Track", R"({"mailNo":"100000000001"})");
    ServerProcess server;
    Tricklers slow(server.port(), 64);
    std::vector<double> millis;
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_url_encode(false);
        client.set_read_timeout(std::chrono::seconds(30));
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Post(target.c_str(), "", "");
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!res || res->body.find("\"code\":\"1000\"") == std::string::npos) {
            state.SkipWithError("request failed");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (millis.empty()) return;
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
}

// Sends request and then about filler MB of filler (as the tail of a header line, or as 1 MB chunks
// of a body), then the end; reports the answer's status and the server's peak memory.
void sendOversized(benchmark::State& state, const std::string& request, bool chunked) {
    constexpr std::size_t kMegabyte = 1 << 20;
    const int megabytes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ServerProcess server;
        const double before = server.peakMegabytes();
        const int fd = connectTo(server.port());
        std::string piece =
            chunked ? "100000\r\n" + std::string(kMegabyte, 'b') + "\r\n" : std::string(kMegabyte, 'a');
        bool open = send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0;
        for (int i = 0; i < megabytes && open; ++i) {
            open = send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(piece.size());
        }
        const std::string end = chunked ? "0\r\n\r\n" : "\r\n\r\n";
        if (open) send(fd, end.data(), end.size(), MSG_NOSIGNAL);
        char reply[64] = {};
        const ssize_t n = recv(fd, reply, sizeof reply - 1, 0);
        close(fd);
        state.counters["status"] = n > 12 ? std::atoi(reply + 9) : 0;
        state.counters["peak_MB_before"] = before;
        state.counters["peak_MB"] = server.peakMegabytes();
    }
}

void BM_PeakMemory_HeaderLine(benchmark::State& state) {
    sendOversized(state, "GET /lookup?id=1 HTTP/1.1\r\nX-Fill: ", false);
}

void BM_PeakMemory_ChunkedBody(benchmark::State& state) {
    sendOversized(state,
                  "POST " + signedTarget("Track", R"({"mailNo":"100000000001"})") +
                      " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                  true);
}

// Bounded in count: 1000 requests per thread and run.
BENCHMARK(BM_Track)->Iterations(1000)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_OrderList)->Iterations(1000)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_BookOrder)->Iterations(500)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_TrackBeside64SlowClients)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_HeaderLine)->Arg(200)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_ChunkedBody)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
