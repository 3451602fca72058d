#pragma once
// courier-server: the stand-in courier server on loopback. It answers the courier API, the
// map-service stand-in and the store lookup over HTTP, and writes one log line per request
// (what was asked and the result code; never a password, never the request's params).

#include <memory>
#include <string>
#include <thread>

#include "server/ServerOptions.h"

namespace courier {

class HttpListener;
class CourierStore;
class CourierServices;
class MapService;

class CourierServer {
  public:
    // Opens the database (with the demo data when new or reset). nullptr, with error set, when the
    // database cannot be opened.
    [[nodiscard]] static std::unique_ptr<CourierServer> create(ServerOptions options,
                                                               std::string* error = nullptr);
    ~CourierServer();

    // Binds the options' host and port (port 0: a free one). Returns the port, or -1.
    int bind();
    // Serves until stop(); needs a successful bind().
    void run();
    // run() on a thread of its own; stop() or the destructor ends it.
    void start();
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;
    const ServerOptions& options() const { return options_; }

    static constexpr char kLookupPath[] = "/lookup";

  private:
    explicit CourierServer(ServerOptions options);
    void route();
    void log(const std::string& what, const std::string& result) const;

    ServerOptions options_;
    std::unique_ptr<CourierStore> store_;
    std::unique_ptr<CourierServices> services_;
    std::unique_ptr<MapService> map_;
    class Router;
    std::unique_ptr<Router> router_;
    std::unique_ptr<HttpListener> listener_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace courier
