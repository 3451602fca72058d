/*
 * Serves the courier app's HTTP interface. create() fills in a clock and a logger where the
 * options lack them, opens the store, and builds the services, the map service, the router with
 * its routes and the listener. The listener hands each whole request to the router, which reads it
 * from memory and writes the reply to the socket. The POST API route may be told by an options
 * hook to refuse or drop a call, the map routes parse the query first, and a lookup route reports
 * the store version. bind() must come before run() or start(), which do nothing without a bound
 * port; stop() ends the listener and joins its thread.
 */
#include "server/CourierServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

#include "server/CourierServices.h"
#include "server/CourierStore.h"
#include "server/HttpListener.h"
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

// The default clock: whole seconds since the Unix epoch by the system clock.
std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One request, read whole by the listener, as the HTTP layer's stream: it reads the request from
// memory and writes the reply to the socket.
class RequestStream final : public httplib::Stream {
  public:
    // request_ is only a view, so the request text must outlive the stream; serve() keeps both
    // within one call.
    RequestStream(std::string_view request, int socket) : request_(request), fd_(socket) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return !failed_; }
    // Hands out the request in pieces of at most size bytes, consuming what it copies; once all is
    // read it returns 0.
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, request_.size());
        std::copy_n(request_.data(), n, ptr);
        request_.remove_prefix(n);
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        // Loops until every byte is sent, retrying on EINTR; MSG_NOSIGNAL makes a closed peer an
        // error rather than SIGPIPE. After one failure every later write returns -1 at once.
        for (std::size_t sent = 0; sent < size && !failed_;) {
            const ssize_t n = send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EINTR) {
                failed_ = true;
            }
        }
        return failed_ ? -1 : static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(getsockname, ip, port); }
    socket_t socket() const override { return fd_; }
    bool failed() const { return failed_; }

  private:
    // Fills ip and port from getpeername or getsockname; if the call fails both are left
    // untouched, and any family other than IPv6 is read as IPv4.
    void address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t size = sizeof a;
        char text[INET6_ADDRSTRLEN] = {};
        if (get(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0) return;
        if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        } else {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        }
        ip = text;
    }

    std::string_view request_;
    int fd_;
    bool failed_ = false;
};

}  // namespace

// The routes, and the HTTP layer's reading of a request and writing of its reply; the listener
// does the rest.
class CourierServer::Router : public httplib::Server {
  public:
    // Returns whether the connection may stay open.
    bool serve(std::string_view request, int socket, bool last) {
        RequestStream stream(request, socket);
        bool clientCloses = false;
        // last is passed as the layer's close-connection flag, so the reply announces the close;
        // clientCloses comes back set when the client asked to close.
        const bool ok = process_request(stream, last, clientCloses, [](httplib::Request&) {});
        // Stays open only if the request was handled, the client did not ask to close, and every
        // write reached the socket.
        return ok && !clientCloses && !stream.failed();
    }
};

CourierServer::CourierServer(ServerOptions options) : options_(std::move(options)) {}

std::unique_ptr<CourierServer> CourierServer::create(ServerOptions options, std::string* error) {
    if (!options.clock) options.clock = systemSeconds;
    if (!options.log) {
        options.log = [](std::string_view line) { std::cerr << line << std::endl; };
    }
    std::unique_ptr<CourierServer> server(new CourierServer(std::move(options)));
    // o refers to the options already moved into the server; the lambdas below copy its logger and
    // clock.
    const ServerOptions& o = server->options_;
    // Opened with the current time; if it fails, create() returns null.
    server->store_ = CourierStore::open(o.dbPath, o.reset, o.clock(), o.passwordIterations, error);
    if (!server->store_) return nullptr;
    // Prefixes each services log line with the local time, as log() does.
    auto logLine = [logger = o.log, clock = o.clock](std::string_view line) {
        logger("[" + localTimeText(clock()) + "] " + std::string(line));
    };
    server->services_ = std::make_unique<CourierServices>(
        *server->store_,
        CourierServices::Settings{o.appCode, o.digestSecret, o.passwordIterations, o.clock, logLine});
    server->map_ = std::make_unique<MapService>(*server->store_, o.mapKey);
    server->router_ = std::make_unique<Router>();
    server->route();
    HttpListener::Settings settings;
    settings.requestTimeout = o.requestTimeout;
    settings.keepAlive = std::chrono::seconds(o.keepAliveSeconds);
    // At least 8 workers, more on machines with more cores; a core count of 0 also gives 8.
    settings.workers = static_cast<int>(std::max(8u, std::thread::hardware_concurrency()));
    // The callbacks keep a raw pointer, which the destructor's stop() covers by ending the
    // listener before the server goes.
    CourierServer* self = server.get();
    server->listener_ = std::make_unique<HttpListener>(
        settings,
        [self](std::string_view request, int socket, bool last) {
            return self->router_->serve(request, socket, last);
        },
        [self](int status) { self->log("HTTP refused", std::to_string(status)); });
    return server;
}

CourierServer::~CourierServer() { stop(); }

void CourierServer::log(const std::string& what, const std::string& result) const {
    options_.log("[" + localTimeText(options_.clock()) + "] " + what + " " + result);
}

void CourierServer::route() {
    Router* http = router_.get();
    // Requests carry everything in the URL; a body is never needed. The listener holds requests
    // to the same limit before they get here.
    http->set_payload_max_length(RequestLimits{}.maxBody);
    // What the replies announce; the listener keeps to it.
    http->set_keep_alive_max_count(1000);
    // Keeps the announced keep-alive time equal to the listener's own.
    http->set_keep_alive_timeout(options_.keepAliveSeconds);

    http->Post(CourierServices::kPath, [this](const httplib::Request& req, httplib::Response& res) {
        // The fault hook is asked once per call. Refuse answers 500 and DropBeforeCall closes the
        // connection, both without running the service; DropReply runs it, so its effects stay,
        // and only then drops the reply.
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
        // The whole target, path with query, is handed over, since calls carry no body.
        const ApiReply reply = services_->handle(req.target);
        if (fault == ApiFault::DropReply) {
            dropReply(res);
            log("API " + reply.service, reply.code + " (reply dropped)");
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body, kJson);
        // An empty service name means the services refused the call, so it is logged as refused
        // with its code.
        log(reply.service.empty() ? "API (refused)" : "API " + reply.service, reply.code);
    });
    http->Get(CourierServices::kPath, [this](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_content(R"({"code":"9002","message":"请求格式错误","data":""})", kJson);
        log("API (refused)", "9002");
    });

    // Makes one handler per map endpoint from a member pointer. A query parseQueryText cannot read
    // gets 400 without calling the map service, and every reply is logged by name with its status.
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
    http->Get(MapService::kRegeocodePath, mapCall("map regeocode", &MapService::regeocode));
    http->Get(MapService::kSearchPath, mapCall("map search", &MapService::search));

    http->Get(kLookupPath, [this](const httplib::Request& req, httplib::Response& res) {
        const auto query = parseQueryText(req.target);
        nlohmann::ordered_json body;
        // Only an id equal to storeId finds the app. For example ?id=X with storeId X gives
        // resultCount 1, and a missing or other id gives 0 and an empty array. ordered_json keeps
        // members in insertion order, so version comes before storeId.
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

    http->set_error_handler([this](const httplib::Request&, httplib::Response& res) {
        // Also called for the routes' own refusals, which have a body and are logged already; the rest
        // never reached a route: unknown paths, and what the HTTP layer refused (too long, malformed).
        if (!res.body.empty()) return;
        // An empty body marks a refusal no route answered: 404 is logged as an unknown path, any
        // other status as refused.
        log(res.status == 404 ? "unknown path" : "HTTP refused", std::to_string(res.status));
    });
}

int CourierServer::bind() {
    // A non-positive result means binding failed; run() and start() then do nothing.
    port_ = listener_->bind(options_.host, options_.port);
    return port_;
}

void CourierServer::run() {
    if (port_ > 0) listener_->run();
}

void CourierServer::start() {
    // Does nothing if not bound or already started.
    if (port_ <= 0 || thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
    // Requests may come as soon as this returns.
    while (!listener_->running()) std::this_thread::yield();
}

void CourierServer::stop() {
    // Also runs from the destructor when create() fails before the listener exists, hence the null
    // check.
    if (listener_) listener_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string CourierServer::baseUrl() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

}  // namespace courier
