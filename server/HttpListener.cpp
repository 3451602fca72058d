/*
 * Implements HttpListener as one polling thread plus a pool of workers that pass each connection
 * between them by moving its unique_ptr. The run loop owns reading_. A connection whose buffer
 * holds a whole request moves into jobs_ under mutex_, where a worker pops it and calls serve_ on
 * just that request's bytes. If the connection stays open, the worker pushes it onto returned_ and
 * writes to the eventfd, so poll wakes and adoptReturned takes it back. Only one thread holds a
 * given Connection at a time, so its fields need no lock. Refused requests are answered on the run
 * thread, which then drains the socket.
 */
#include "server/HttpListener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace courier {

namespace {

// A client that does not read its reply may hold a worker this long per write.
constexpr int kWriteTimeoutSeconds = 5;
// As the replies' Keep-Alive header announces.
constexpr int kMaxRequestsPerConnection = 1000;
constexpr std::size_t kReadChunk = 16 * 1024;

// Reason phrases for the statuses refuse sends; any other status is labelled Bad Request.
const char* reason(int status) {
    switch (status) {
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Bad Request";
    }
}

}  // namespace

// The destructor closes the socket, so dropping the unique_ptr on any thread ends the connection.
struct HttpListener::Connection {
    explicit Connection(int socket, RequestLimits limits) : fd(socket), framing(limits) {}
    ~Connection() { close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd;
    std::string buffer;  // bytes read and not yet answered
    RequestFraming framing;
    // When the run loop gives up: a request timeout while reading or draining, a keep-alive
    // timeout while idle.
    Clock::time_point deadline;
    bool draining = false;  // refused: the answer is out, whatever still comes is thrown away
    // Requests handed to workers so far; it counts toward kMaxRequestsPerConnection and tells
    // readFrom whether to restart the deadline.
    int served = 0;
};

// If eventfd fails, wakeFd_ stays negative and run() returns at once.
HttpListener::HttpListener(Settings settings, Serve serve, Refused refused)
    : settings_(settings),
      serve_(std::move(serve)),
      refused_(std::move(refused)),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

HttpListener::~HttpListener() {
    stop();
    if (listenFd_ >= 0) close(listenFd_);
    if (wakeFd_ >= 0) close(wakeFd_);
}

// Tries each resolved address until one binds and listens; the loop stops once listenFd_ is set.
// When a socket is already listening, no new one is made and its port is reported.
int HttpListener::bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
            listenFd_ = fd;
        } else {
            close(fd);
        }
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) return -1;
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // Reads back the port actually bound, so a request for port 0 reports the one the system
    // chose.
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

// Taking and releasing mutex_ after setting stopping_ means no worker can sit between testing its
// wait predicate and blocking, so the notify_all cannot be missed.
void HttpListener::stop() {
    stopping_ = true;
    { std::lock_guard<std::mutex> lock(mutex_); }
    jobReady_.notify_all();
    wake();
}

void HttpListener::wake() {
    const std::uint64_t one = 1;
    // The eventfd counter only needs to become nonzero to wake poll, so the write's result is
    // ignored.
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

void HttpListener::run() {
    // stopping_ is never cleared, so run after stop returns at once.
    if (listenFd_ < 0 || wakeFd_ < 0 || stopping_) return;
    running_ = true;
    for (int i = 0; i < settings_.workers; ++i) workers_.emplace_back([this] { work(); });

    std::vector<pollfd> polled;
    while (!stopping_) {
        Clock::time_point now = Clock::now();
        // Taken back before the timeout is computed, so their fresh deadlines count in this round.
        adoptReturned(now);

        Clock::time_point next = Clock::time_point::max();
        for (const auto& c : reading_) next = std::min(next, c->deadline);
        int timeout = -1;
        if (next != Clock::time_point::max()) {
            // Rounded up so poll does not wake just before the deadline and loop for nothing: a
            // deadline 1.2 ms away waits 2 ms. The wait is capped at one minute.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
            timeout = static_cast<int>(std::clamp<std::int64_t>(wait, 0, 60'000));
        }
        // Slot 0 is the eventfd and slot 1 the listener, set to -1 so poll ignores it while
        // accepting is paused; connection i sits at slot i+2.
        polled.assign({{wakeFd_, POLLIN, 0}, {acceptPaused_ ? -1 : listenFd_, POLLIN, 0}});
        for (const auto& c : reading_) polled.push_back({c->fd, POLLIN, 0});
        // An interrupting signal only starts another round; any other poll failure ends the loop.
        if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) break;
        now = Clock::now();

        if (polled[0].revents) {
            std::uint64_t count = 0;
            // Reading resets the counter so the eventfd stops reporting readable.
            [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
        }
        // Connections accepted now are appended after the polled ones and wait for the next round.
        const std::size_t polledConnections = reading_.size();
        if (polled[1].revents) acceptAll(now);

        std::vector<ConnectionPtr> kept;
        kept.reserve(reading_.size());
        for (std::size_t i = 0; i < reading_.size(); ++i) {
            ConnectionPtr& c = reading_[i];
            bool keep = true;
            if (i < polledConnections && polled[i + 2].revents) {
                // A draining connection only discards input. Otherwise frame runs, and it returns
                // false after moving the connection to a worker, which leaves c null.
                keep = readFrom(*c, now) && (c->draining || frame(c, now));
            }
            if (keep && c->deadline <= now) {
                // Nothing of a request yet: the connection just closes.
                if (c->draining || c->buffer.empty()) {
                    keep = false;
                } else {
                    refuse(*c, 408, now);
                }
            }
            // A null c went to a worker. A non-null dropped one is destroyed with the old vector,
            // freeing a descriptor, so accepting resumes.
            if (keep) {
                kept.push_back(std::move(c));
            } else if (c) {
                acceptPaused_ = false;
            }
        }
        reading_ = std::move(kept);
    }

    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, as in stop, so no waiting worker misses it.
        stopping_ = true;
    }
    jobReady_.notify_all();
    // Connections still being read, queued or returned are closed as their containers are cleared.
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    reading_.clear();
    jobs_.clear();
    returned_.clear();
    close(listenFd_);
    listenFd_ = -1;
    running_ = false;
}

void HttpListener::acceptAll(Clock::time_point now) {
    while (true) {
        // The listener is non-blocking, so the loop ends once the backlog is empty. Accepted
        // sockets stay blocking, and reads on them pass MSG_DONTWAIT instead.
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or memory: the pending connection keeps the listener readable, so
            // it is left out of polling until a connection closes.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                acceptPaused_ = true;
            return;
        }
        const int yes = 1;
        // Disables Nagle's algorithm so small replies go out at once.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const timeval writeTimeout{kWriteTimeoutSeconds, 0};
        // Bounds the blocking sends workers make on this socket.
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &writeTimeout, sizeof writeTimeout);
        auto c = std::make_unique<Connection>(fd, settings_.limits);
        c->deadline = now + settings_.requestTimeout;
        reading_.push_back(std::move(c));
    }
}

bool HttpListener::readFrom(Connection& c, Clock::time_point now) {
    char chunk[kReadChunk];
    const ssize_t n = recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
    // A transient error keeps the connection; any other error closes it.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // Closed by the client: there is nobody left to answer.
    if (n == 0) return false;
    if (c.draining) return true;
    // The time to send a request runs from its first byte.
    if (c.buffer.empty() && c.served > 0) c.deadline = now + settings_.requestTimeout;
    c.buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool HttpListener::frame(ConnectionPtr& c, Clock::time_point now) {
    // Nothing has come yet, so keep waiting under the current deadline.
    if (c->buffer.empty()) return true;
    switch (c->framing.scan(c->buffer)) {
        case RequestFraming::Progress::NeedMore:
            return true;
        case RequestFraming::Progress::Refused:
            refuse(*c, c->framing.refusalStatus(), now);
            // A refused connection stays in reading_ to drain, hence true.
            return true;
        case RequestFraming::Progress::Complete:
            break;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The move leaves the caller's pointer null, which the run loop checks.
        jobs_.push_back(std::move(c));
    }
    jobReady_.notify_one();
    return false;
}

void HttpListener::refuse(Connection& c, int status, Clock::time_point now) {
    // Called on the run thread before the reply is sent.
    refused_(status);
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // MSG_NOSIGNAL keeps a peer that has gone away from raising SIGPIPE.
    [[maybe_unused]] const ssize_t n = send(c.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // Closing with unread bytes would reset the connection and could lose the answer: read on and
    // drop what comes until the client closes or the time is up.
    shutdown(c.fd, SHUT_WR);
    c.draining = true;
    // Swapping with an empty string releases the buffer's memory, not only its contents.
    std::string().swap(c.buffer);
    // Draining gets a full request timeout from now.
    c.deadline = now + settings_.requestTimeout;
}

void HttpListener::adoptReturned(Clock::time_point now) {
    std::vector<ConnectionPtr> back;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out under the lock so frame runs without holding mutex_, which frame takes
        // itself when queueing a job.
        back.swap(returned_);
    }
    for (ConnectionPtr& c : back) {
        // The next request may have come with the last one.
        c->deadline = now + (c->buffer.empty() ? settings_.keepAlive : settings_.requestTimeout);
        // frame may hand a request that is already buffered straight back to a worker.
        if (frame(c, now)) reading_.push_back(std::move(c));
    }
}

void HttpListener::work() {
    while (true) {
        ConnectionPtr c;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Returns on stop even with jobs left; run closes those when it clears jobs_.
            jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            c = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The framed request sits at the front of the buffer; any bytes after it belong to the
        // next request.
        const std::size_t size = c->framing.requestSize();
        const bool last =
            ++c->served >= kMaxRequestsPerConnection || settings_.keepAlive.count() == 0 || stopping_;
        const bool open = serve_(std::string_view(c->buffer).substr(0, size), c->fd, last) && !last;
        // Dropping c here closes the socket on this worker thread.
        if (!open) continue;
        c->buffer.erase(0, size);
        // Fresh framing state for the next request; adoptReturned scans the leftover bytes anew.
        c->framing = RequestFraming(settings_.limits);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // During a stop the connection is dropped here rather than queued for a run loop that
            // may already have finished.
            if (stopping_) return;
            returned_.push_back(std::move(c));
        }
        wake();
    }
}

}  // namespace courier
