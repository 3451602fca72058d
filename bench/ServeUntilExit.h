#pragma once
// Runs a benchmark's HTTP server on a loopback port until the process ends. It closes each connection
// after one request: on a kept-alive connection the server polls for the next request in 10 ms steps,
// which would swamp what is measured.

#include <httplib.h>

#include <thread>

namespace bench_support {

// Returns the port. The server must live until the process ends.
inline int serveUntilExit(httplib::Server& server) {
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread([&server] { server.listen_after_bind(); }).detach();
    return port;
}

}  // namespace bench_support
