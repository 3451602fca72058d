#pragma once
// An HTTP server on a loopback port for tests and benchmarks. Routes go on routes() first; serving
// starts when the address is first asked for (url(), port()). Each connection serves one request: on a
// kept-alive connection the server polls for the next request in 10 ms steps, which would swamp what a
// benchmark measures, and stopping would wait for the idle connection. The server may be dropped at any
// moment, also while its loop is still starting: a stop sent before the loop runs would be lost, so
// the end waits until the loop runs (or has failed) before stopping it.

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
  public:
    // fixedPort 0: any free port.
    explicit LoopbackServer(int fixedPort = 0) : fixedPort_(fixedPort) {
        server_.set_keep_alive_max_count(1);
    }
    ~LoopbackServer() {
        if (!thread_.joinable()) return;
        while (!server_.is_running() && !loopEnded_) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // For routes and settings, only before serving starts: the loop reads them from its own threads.
    httplib::Server& routes() {
        if (started_) {
            std::fputs("LoopbackServer: routes changed after serving started\n", stderr);
            std::abort();
        }
        return server_;
    }

    // Starts serving if it has not started; the port, or -1 when it could not be bound. Requests queue on
    // the bound socket until the loop takes them, so callers may send at once.
    int port() {
        if (started_) return port_;
        started_ = true;
        if (fixedPort_ == 0) {
            port_ = server_.bind_to_any_port("127.0.0.1");
        } else {
            port_ = server_.bind_to_port("127.0.0.1", fixedPort_) ? fixedPort_ : -1;
        }
        if (port_ > 0) {
            thread_ = std::thread([this] {
                server_.listen_after_bind();
                loopEnded_ = true;
            });
        }
        return port_;
    }

    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path = {}) {
        return "http://127.0.0.1:" + std::to_string(port()) + path;
    }

  private:
    httplib::Server server_;
    int fixedPort_ = 0;
    int port_ = -1;
    bool started_ = false;
    std::atomic<bool> loopEnded_{false};
    std::thread thread_;
};

}  // namespace testsupport
