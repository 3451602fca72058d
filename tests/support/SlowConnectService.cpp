#include "tests/support/SlowConnectService.h"

#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace testsupport {
namespace {

// What the program's connect() holds; one service at a time.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int port = 0;  // 0: nothing held
    bool released = false;
    std::size_t connecting = 0;
};

Gate& gate() {
    static Gate g;
    return g;
}

int portOf(const sockaddr* address) {
    if (!address || address->sa_family != AF_INET) return 0;
    return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
}

}  // namespace

SlowConnectService::SlowConnectService() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 16) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("SlowConnectService");
        std::abort();
    }
    port_ = ntohs(address.sin_port);
    std::lock_guard lock(gate().mutex);
    gate().port = port_;
    gate().released = false;
    gate().connecting = 0;
}

SlowConnectService::~SlowConnectService() {
    release();
    {
        std::lock_guard lock(gate().mutex);
        gate().port = 0;
    }
    ::close(socket_);
}

std::string SlowConnectService::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/map"; }

bool SlowConnectService::waitForConnecting(std::size_t count) {
    std::unique_lock lock(gate().mutex);
    return gate().changed.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return gate().connecting >= count; });
}

void SlowConnectService::release() {
    std::lock_guard lock(gate().mutex);
    gate().released = true;
    gate().changed.notify_all();
}

std::string SlowConnectService::readConnections(std::size_t count) {
    std::string received;
    for (std::size_t i = 0; i < count; ++i) {
        // Bounded: a connection that never came is a failure of the test, not a hang.
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, 10'000) != 1) return received + "<no connection>";
        const int connection = ::accept(socket_, nullptr, nullptr);
        if (connection < 0) return received + "<no connection>";
        char buffer[4096];
        for (;;) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 10'000) != 1) {
                received += "<still open>";
                break;
            }
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
            // A whole request head: the client now waits for an answer it will not get.
            if (received.ends_with("\r\n\r\n")) break;
        }
        ::close(connection);
    }
    return received;
}

}  // namespace testsupport

// Stands in front of the C library's connect for the whole test program: a connection to the service's
// port waits here, in the thread that makes it, until the test releases it, and is then made at once, as
// a connect that completes within the call (which one on loopback may): the caller goes on in the same
// breath to send its request.
extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
    using Connect = int (*)(int, const sockaddr*, socklen_t);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    const int port = testsupport::portOf(address);
    bool held = false;
    if (port != 0) {
        testsupport::Gate& g = testsupport::gate();
        std::unique_lock lock(g.mutex);
        if (g.port == port) {
            held = true;
            ++g.connecting;
            g.changed.notify_all();
            g.changed.wait(lock, [&] { return g.released || g.port != port; });
        }
    }
    const int result = real(fd, address, length);
    if (!held || result == 0 || errno != EINPROGRESS) return result;
    pollfd writable{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    if (::poll(&writable, 1, 10'000) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 ||
        error != 0) {
        errno = error != 0 ? error : ETIMEDOUT;
        return -1;
    }
    return 0;
}
