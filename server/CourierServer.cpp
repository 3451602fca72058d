#include "server/CourierServer.h"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

#include "server/CourierServices.h"
#include "server/CourierStore.h"
#include "server/MapService.h"
#include "server/QueryText.h"
#include "server/TimeText.h"

namespace courier {

namespace {

constexpr char kJson[] = "application/json; charset=utf-8";

// The headers promise a body that never comes: the connection closes and the client's transfer fails.
void dropReply(httplib::Response& res) {
    res.set_content_provider(1, kJson, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CourierServer::CourierServer(ServerOptions options) : options_(std::move(options)) {}

std::unique_ptr<CourierServer> CourierServer::create(ServerOptions options, std::string* error) {
    if (!options.clock) options.clock = systemSeconds;
    if (!options.log) {
        options.log = [](std::string_view line) { std::cerr << line << std::endl; };
    }
    std::unique_ptr<CourierServer> server(new CourierServer(std::move(options)));
    const ServerOptions& o = server->options_;
    server->store_ = CourierStore::open(o.dbPath, o.reset, o.clock(), o.passwordIterations, error);
    if (!server->store_) return nullptr;
    auto logLine = [logger = o.log, clock = o.clock](std::string_view line) {
        logger("[" + localTimeText(clock()) + "] " + std::string(line));
    };
    server->services_ = std::make_unique<CourierServices>(
        *server->store_,
        CourierServices::Settings{o.appCode, o.digestSecret, o.passwordIterations, o.clock, logLine});
    server->map_ = std::make_unique<MapService>(*server->store_, o.mapKey);
    server->http_ = std::make_unique<httplib::Server>();
    server->route();
    return server;
}

CourierServer::~CourierServer() { stop(); }

void CourierServer::log(const std::string& what, const std::string& result) const {
    options_.log("[" + localTimeText(options_.clock()) + "] " + what + " " + result);
}

void CourierServer::route() {
    // Requests carry everything in the URL; a body is never needed.
    http_->set_payload_max_length(64 * 1024);
    http_->set_keep_alive_max_count(1000);
    http_->set_keep_alive_timeout(options_.keepAliveSeconds);
    // Headers and body go out as two writes; without this each reply waits for a delayed ACK.
    http_->set_tcp_nodelay(true);

    http_->Post(CourierServices::kPath, [this](const httplib::Request& req, httplib::Response& res) {
        const ApiFault fault = options_.apiFault ? options_.apiFault() : ApiFault::None;
        if (fault == ApiFault::Refuse) {
            res.status = 500;
            res.set_content(R"({"code":"9003","message":"服务器内部错误","data":""})", kJson);
            log("API (refused)", "9003");
            return;
        }
        if (fault == ApiFault::DropBeforeCall) {
            dropReply(res);
            log("API (dropped)", "-");
            return;
        }
        const ApiReply reply = services_->handle(req.target);
        if (fault == ApiFault::DropReply) {
            dropReply(res);
            log("API " + reply.service, reply.code + " (reply dropped)");
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body, kJson);
        log(reply.service.empty() ? "API (refused)" : "API " + reply.service, reply.code);
    });
    http_->Get(CourierServices::kPath, [this](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_content(R"({"code":"9002","message":"请求格式错误","data":""})", kJson);
        log("API (refused)", "9002");
    });

    auto mapCall = [this](const char* name, HttpReply (MapService::*call)(const MapService::Query&)) {
        return [this, name, call](const httplib::Request& req, httplib::Response& res) {
            const auto query = parseQueryText(req.target);
            const HttpReply reply =
                query ? (map_.get()->*call)(*query)
                      : HttpReply{400, R"({"status":"invalid","message":"malformed query"})"};
            res.status = reply.status;
            res.set_content(reply.body, kJson);
            log(name, std::to_string(reply.status));
        };
    };
    http_->Get(MapService::kRegeocodePath, mapCall("map regeocode", &MapService::regeocode));
    http_->Get(MapService::kSearchPath, mapCall("map search", &MapService::search));

    http_->Get(kLookupPath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto query = parseQueryText(req.target);
        nlohmann::ordered_json body;
        if (query && query->count("id") && query->at("id") == options_.storeId) {
            // The app reads the version up to the next comma: another member follows it.
            nlohmann::ordered_json app;
            app["version"] = options_.storeVersion;
            app["storeId"] = options_.storeId;
            body["resultCount"] = 1;
            body["results"] = nlohmann::ordered_json::array({app});
        } else {
            body["resultCount"] = 0;
            body["results"] = nlohmann::ordered_json::array();
        }
        res.set_content(body.dump(), kJson);
        log("lookup", "resultCount " + std::to_string(body["resultCount"].get<int>()));
    });

    http_->set_error_handler([this](const httplib::Request&, httplib::Response& res) {
        // Also called for the routes' own refusals, which have a body and are logged already; the rest
        // never reached a route: unknown paths, and what the HTTP layer refused (too long, malformed).
        if (!res.body.empty()) return;
        log(res.status == 404 ? "unknown path" : "HTTP refused", std::to_string(res.status));
    });
}

int CourierServer::bind() {
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
    } else {
        port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    return port_;
}

void CourierServer::run() {
    if (port_ > 0) http_->listen_after_bind();
}

void CourierServer::start() {
    if (port_ <= 0 || thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
    // stop() has no effect on a server that has not begun to listen: wait for that moment.
    while (!http_->is_running()) std::this_thread::yield();
}

void CourierServer::stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string CourierServer::baseUrl() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

}  // namespace courier
