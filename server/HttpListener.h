#pragma once
// The server's front door: accepts connections and reads each request whole, within a deadline
// and the size limits, on one thread that waits on every connection at once. Only a whole request
// goes to a worker thread. A client that sends slowly, or without end, thus costs a socket and a
// bounded buffer, never a worker, and holds up nobody else.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/RequestFraming.h"

namespace courier {

class HttpListener {
  public:
    struct Settings {
        // From a request's first byte (or the connection's opening) to its last.
        std::chrono::milliseconds requestTimeout{5000};
        // How long a connection may wait for its next request.
        std::chrono::milliseconds keepAlive{5000};
        RequestLimits limits;
        int workers = 8;
    };
    // Answers one whole request (its bytes as received) by writing the reply to the socket; last:
    // the reply must close the connection. Returns whether the connection may stay open.
    using Serve = std::function<bool(std::string_view request, int socket, bool last)>;
    // Told of each request refused here (400, 408, 413, 414, 431), before any worker saw it.
    using Refused = std::function<void(int status)>;

    HttpListener(Settings settings, Serve serve, Refused refused);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Listens on host and port (0: a free one). Returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns at once without a successful bind().
    void run();
    // From any thread, also before run(): run() returns soon after, closing every connection.
    void stop();
    bool running() const { return running_; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    using ConnectionPtr = std::unique_ptr<Connection>;

    void acceptAll(Clock::time_point now);
    // Reads what has come; false when the connection is done with.
    bool readFrom(Connection& c, Clock::time_point now);
    // Looks for a whole request in what has come; false when it went to a worker or was refused.
    bool frame(ConnectionPtr& c, Clock::time_point now);
    void refuse(Connection& c, int status, Clock::time_point now);
    void adoptReturned(Clock::time_point now);
    void work();
    void wake();

    Settings settings_;
    Serve serve_;
    Refused refused_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    bool acceptPaused_ = false;  // out of descriptors: wait until a connection closes

    std::vector<ConnectionPtr> reading_;  // only the listening thread touches these

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::deque<ConnectionPtr> jobs_;
    std::vector<ConnectionPtr> returned_;  // answered and kept open, back from the workers
    std::vector<std::thread> workers_;
};

}  // namespace courier
