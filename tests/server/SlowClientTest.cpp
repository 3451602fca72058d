// Clients that send slowly, too much, or in pieces: the server bounds each request in time and size
// and keeps serving everyone else.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "ServerFixture.h"

namespace courier_test {
namespace {

using namespace std::chrono_literals;

// A loopback connection that writes bytes as given, which no HTTP client would.
class RawConnection {
  public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // true when the server has answered or closed within wait.
    bool answeredWithin(std::chrono::milliseconds wait) const {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }

    // Writes the bytes, stopping early when the server answers or closes first.
    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            pollfd p{fd_, POLLIN | POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0 || (p.revents & ~POLLOUT) != 0) break;
            const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR) break;
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // What the server sends until it closes (or says nothing for a second).
    std::string read() {
        std::string reply;
        char buffer[4096];
        while (answeredWithin(1s)) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        return reply;
    }

    std::string exchange(std::string_view bytes) {
        write(bytes);
        return read();
    }

  private:
    int fd_;
    bool connected_ = false;
};

// The status of the first reply in the text; 0 when there is none.
int statusOf(const std::string& reply) {
    return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : 0;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class SlowClientTest : public ServerTest {
  protected:
    std::string lastLogLine() {
        const auto lines = logLines();
        return lines.empty() ? "" : lines.back();
    }
};

TEST_F(SlowClientTest, ManySlowClientsDoNotHoldUpOthers) {
    // Long enough that none of the slow requests runs out during the test.
    stopServer();
    requestTimeout_ = 60s;
    startServer();

    // Each has sent the start of a request and then nothing more.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server_->port()));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->write("GET /look");
    }

    client_->set_read_timeout(2s);
    EXPECT_EQ(call("Track", {{"mailNo", "100000000003"}}).body["code"], "1000");

    // The slow ones still wait for the rest of their requests, and are answered once it comes.
    for (auto& connection : slow) EXPECT_FALSE(connection->answeredWithin(0ms));
    const std::string reply =
        slow.front()->exchange(std::string("up?id=") + kStoreId + " HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(reply), 200) << reply;
    EXPECT_NE(reply.find(R"("resultCount":1)"), std::string::npos) << reply;
}

TEST_F(SlowClientTest, ARequestThatTricklesInIsCutOffAtTheRequestTimeout) {
    stopServer();
    requestTimeout_ = 200ms;
    startServer();

    RawConnection trickle(server_->port());
    ASSERT_TRUE(trickle.connected());
    trickle.write("GET /lookup?id=1 HTTP/1.1\r\nX-Slow: ");
    // One byte whenever the server has said nothing for 50 ms: always busy, never done.
    int bytes = 0;
    while (bytes < 100 && !trickle.answeredWithin(50ms)) {
        trickle.write("a");
        ++bytes;
    }
    EXPECT_LT(bytes, 100);
    EXPECT_EQ(statusOf(trickle.read()), 408);
    EXPECT_NE(lastLogLine().find("HTTP refused 408"), std::string::npos) << lastLogLine();
}

TEST_F(SlowClientTest, OversizedRequestsAreRefusedBeforeTheyAreRead) {
    const std::string lookup = "GET /lookup?id=1 HTTP/1.1\r\n";
    const std::string post = "POST " + target("Track", R"({"mailNo":"100000000003"})") + " HTTP/1.1\r\n";
    std::string manyLines;
    for (int i = 0; i < 4000; ++i)
        manyLines += "X-Fill-" + std::to_string(i) + ": " + std::string(100, 'a') + "\r\n";
    std::string chunks;
    for (int i = 0; i < 10; ++i) chunks += "2800\r\n" + std::string(0x2800, 'b') + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"a header line of 4 MB", lookup + "X-Fill: " + std::string(4 << 20, 'a') + "\r\n\r\n", 431},
        {"4000 header lines", lookup + manyLines + "\r\n", 431},
        {"a request line of 4 MB", "GET /lookup?id=" + std::string(4 << 20, '1') + " HTTP/1.1\r\n\r\n", 414},
        {"a declared body of 100 KB", post + "Content-Length: 102400\r\n\r\n" + std::string(102400, 'b'),
         413},
        {"a chunked body of 100 KB", post + "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n", 413},
        {"a chunk size past any limit", post + "Transfer-Encoding: chunked\r\n\r\n1000000000000000a\r\nb\r\n",
         413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server_->port());
        const std::string reply = connection.exchange(c.request);
        EXPECT_EQ(statusOf(reply), c.status) << reply.substr(0, 200);
        EXPECT_NE(lastLogLine().find("HTTP refused " + std::to_string(c.status)), std::string::npos)
            << lastLogLine();
    }
}

TEST_F(SlowClientTest, RequestsWithinTheLimitsAreServedInTurnOnOneConnection) {
    const std::string post = "POST " + target("Track", R"({"mailNo":"100000000003"})") + " HTTP/1.1\r\n";
    const std::string pipelined =
        post + "Content-Length: 65536\r\n\r\n" + std::string(65536, 'b') +  //
        post + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3;ext=1\r\nabc\r\n0\r\n\r\n" +
        std::string("GET /lookup?id=") + kStoreId + " HTTP/1.1\r\nConnection: close\r\n\r\n";
    RawConnection connection(server_->port());
    const std::string replies = connection.exchange(pipelined);
    EXPECT_EQ(count(replies, "HTTP/1.1 200"), 3u) << replies;
    EXPECT_EQ(count(replies, R"("code":"1000")"), 2u) << replies;
    EXPECT_EQ(count(replies, R"("resultCount":1)"), 1u) << replies;
}

}  // namespace
}  // namespace courier_test
