// The HTTP client against real servers on loopback: what goes on the wire, what the delegate receives,
// and what happens when the network or the server is not there.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/AlertSink.h"
#include "platform/foundation/CookieStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "service/kxCurl.h"
#include "tests/support/LoopbackServer.h"

namespace {

constexpr char kApiPath[] = "/qelk-server/api/customerAppApi.do";
constexpr char kQuery[] =
    "?serviceCode=Track&timestamp=123&digest=abc%3D&params=%7B%22mailNo%22%3A%22secret%22%7D";

// Delegate that keeps every reply in the order it arrives. onReply, when set, runs after the reply
// is stored, so a handler that sends another request already finds its own reply in replies.
struct Recorder : curProtocol {
    std::vector<std::string> replies;
    std::function<void(const std::string&)> onReply;
    void mcallback(const std::string& reply) override {
        replies.push_back(reply);
        if (onReply) onReply(reply);
    }
};

// A loopback server whose url() names the courier API's path unless told another.
class Server {
  public:
    httplib::Server& routes() { return server_.routes(); }
    std::string url(const std::string& path = kApiPath) { return server_.url(path); }

  private:
    testsupport::LoopbackServer server_;
};

// Reads one request head byte for byte (cpp-httplib drops headers with empty values) and answers it.
class RawServer {
  public:
    // Zeroing the address leaves sin_port at 0, so bind lets the system pick a free loopback port,
    // which getsockname then reads back into port_.
    RawServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread accepts exactly one connection, so each RawServer answers one request. The
        // destructor joins this thread, so every RawServer must receive a connection before it
        // goes out of scope.
        thread_ = std::thread([this] { serveOne(); });
    }
    ~RawServer() {
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request head; valid once the client has its reply.
    std::string head() {
        // head_ is written on the server thread in serveOne, so both sides take mutex_.
        std::lock_guard lock(mutex_);
        return head_;
    }

  private:
    void serveOne() {
        int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        std::string received;
        char buffer[4096];
        // Reads only up to the blank line that ends the head; no body is read, since the client
        // sends Content-Length 0.
        while (received.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            // A closed connection or a failed recv ends the loop with whatever has arrived so far.
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            // Keeps the CRLF of the last header line, so headerLine finds an end for every header.
            // For example, "POST / HTTP/1.1\r\nCookie: \r\n\r\n" becomes "POST /
            // HTTP/1.1\r\nCookie: \r\n".
            head_ = received.substr(0, received.find("\r\n\r\n") + 2);
        }
        // The fixed two-byte body "{}" and Connection: close tell the client the reply is whole.
        // The tests expect "{}" as the delegate's reply.
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
    }
    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string head_;
    std::thread thread_;
};

// Returns the whole "Name: value" line. The match needs the CRLF before the name, so the request
// line is never taken, and it is case-sensitive. For example, "Cookie" in the head above yields
// "Cookie: ".
std::string headerLine(const std::string& head, const std::string& name) {
    auto at = head.find("\r\n" + name + ":");
    if (at == std::string::npos) return "(absent)";
    at += 2;
    return head.substr(at, head.find("\r\n", at) - at);
}

class KxCurlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Forces the reachability answer, so getHtml really sends; TearDown puts back
        // Override::None.
        plat::Reachability::setOverride(plat::Reachability::Override::Reachable);
        plat::AlertSink::clearRecorded();
        // Cleared in both SetUp and TearDown, so cookies set by one test never reach another
        // test's requests.
        plat::CookieStore::shared().removeAll();
        // Every log line goes into logged_ for the tests to search; the earlier sink is restored
        // in TearDown.
        previousSink_ = plat::Log::setSink([this](std::string_view line) { logged_.emplace_back(line); });
        client().setMdelegate(recorder_);
    }
    void TearDown() override {
        // Dropping the delegate here means a later request never calls this fixture's recorder
        // after the fixture is gone.
        client().setMdelegate(nullptr);
        plat::Log::setSink(previousSink_);
        plat::CookieStore::shared().removeAll();
        plat::Reachability::setOverride(plat::Reachability::Override::None);
    }
    static kxCurl& client() { return kxCurl::mkxCurl(); }

    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    std::vector<std::string> logged_;
    plat::Log::Sink previousSink_;
};

TEST_F(KxCurlTest, PostsAnEmptyBodyAndHandsTheReplyOver) {
    Server server;
    std::mutex mutex;
    std::string method, contentLength, body, params;
    // The handler runs on the server's thread, hence the mutex around the captured values.
    server.routes().Post(kApiPath, [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        method = request.method;
        contentLength = request.get_header_value("Content-Length");
        body = request.body;
        params = request.get_param_value("params");
        response.set_content(R"({"code":"1000","message":"成功","data":[]})", "application/json");
    });

    client().getHtml(server.url() + kQuery);

    // The reply is checked right after getHtml returns, so the delegate must have been called
    // before the call returned.
    ASSERT_EQ(recorder_->replies.size(), 1u);
    EXPECT_EQ(recorder_->replies[0], R"({"code":"1000","message":"成功","data":[]})");
    std::lock_guard lock(mutex);
    EXPECT_EQ(method, "POST");
    // The request is a POST with an empty body. The query stays in the URL, and the server decodes
    // params from it.
    EXPECT_EQ(contentLength, "0");
    EXPECT_EQ(body, "");
    EXPECT_EQ(params, R"({"mailNo":"secret"})");
    EXPECT_TRUE(plat::AlertSink::recorded().empty());
}

TEST_F(KxCurlTest, CookieHeaderIsEmptyWithoutCookies) {
    RawServer server;
    client().getHtml(server.url(kApiPath));
    // With no cookies the Cookie header is still sent, with an empty value. cpp-httplib would drop
    // such a header, which is why RawServer is used here.
    EXPECT_EQ(headerLine(server.head(), "Cookie"), "Cookie: ");
    EXPECT_EQ(headerLine(server.head(), "Content-Length"), "Content-Length: 0");
    EXPECT_EQ(server.head().rfind("POST ", 0), 0u);
    EXPECT_EQ(recorder_->replies, std::vector<std::string>{"{}"});
}

TEST_F(KxCurlTest, CookieHeaderCarriesRootAndExactPathCookiesOnly) {
    auto& store = plat::CookieStore::shared();
    store.set({"root", "1", "127.0.0.1", "/"});
    store.set({"prefix", "2", "127.0.0.1", "/qelk-server"});
    store.set({"exact", "3", "127.0.0.1", kApiPath});
    store.set({"elsewhere", "4", "example.com", "/"});
    store.set({"other", "5", "127.0.0.1", "/other"});

    RawServer server;
    client().getHtml(server.url(std::string(kApiPath) + kQuery));
    EXPECT_EQ(headerLine(server.head(), "Cookie"), "Cookie: root=1; exact=3; ");
}

TEST_F(KxCurlTest, BodiesOfAnyStatusArriveWholeAndUnchanged) {
    // 40 KB of three-byte characters sent in pieces of 1001 bytes, so characters straddle the pieces.
    std::string large;
    while (large.size() < 40 * 1024) large += "单号查询";
    large = R"({"data":")" + large + R"("})";

    Server server;
    server.routes().Post("/large", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            large.size(), "application/json", [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Each call writes at most 1001 bytes from offset. Since 1001 is not a multiple of
                // three, the three-byte characters of the body are split across the pieces.
                std::size_t piece = std::min<std::size_t>(1001, large.size() - offset);
                sink.write(large.data() + offset, piece);
                return true;
            });
    });
    server.routes().Post("/error", [](const httplib::Request&, httplib::Response& response) {
        // A 500 reply still hands its body to the delegate unchanged.
        response.status = 500;
        response.set_content(R"({"code":"9999","message":"服务器错误"})", "application/json");
    });
    server.routes().Post("/moved", [](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        // The reply to a 302 is its own body, not the body of /error.
        response.set_header("Location", "/error");
        response.set_content(R"({"moved":true})", "application/json");
    });
    server.routes().Post("/notjson", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html>不在</html>", "text/html");
    });

    struct Case {
        std::string path;
        std::string reply;
    } cases[] = {
        {"/large", large},
        {"/error", R"({"code":"9999","message":"服务器错误"})"},
        {"/moved", R"({"moved":true})"},  // redirects are not followed
        {"/notjson", "<html>不在</html>"},
    };
    // replies is cleared before each case, so a size of 1 shows exactly one callback per request.
    for (const auto& c : cases) {
        recorder_->replies.clear();
        client().getHtml(server.url(c.path));
        ASSERT_EQ(recorder_->replies.size(), 1u) << c.path;
        EXPECT_EQ(recorder_->replies[0], c.reply) << c.path;
    }
}

TEST_F(KxCurlTest, FailedTransfersGiveTheFailureReplyOnce) {
    Server server;
    // An empty body counts as a failed transfer, not as an empty reply.
    server.routes().Post("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "application/json");
    });
    server.routes().Post("/binary", [](const httplib::Request&, httplib::Response& response) {
        // The bytes 0xff and 0xfe are not valid UTF-8, and such a body is also answered with the
        // failure reply.
        response.set_content(std::string("{\"a\":\"\xff\xfe\"}"), "application/json");
    });
    server.routes().Post("/cut", [](const httplib::Request&, httplib::Response& response) {
        // Announces more than it sends: the transfer breaks off.
        response.set_content_provider(1000, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          // Sends 10 of the announced 1000 bytes, then returns
                                          // false, so cpp-httplib stops the response short of its
                                          // length.
                                          sink.write("{\"partial\"", 10);
                                          return false;
                                      });
    });

    // A port that was bound and let go again: nothing listens there.
    int downPort;
    {
        // Binding to port 0 and closing again leaves a port number that refuses connections, so
        // the client's connect fails at once.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        downPort = ntohs(address.sin_port);
        ::close(fd);
    }

    const std::string urls[] = {
        server.url("/empty"),
        server.url("/binary"),
        server.url("/cut"),
        "http://127.0.0.1:" + std::to_string(downPort) + kApiPath,
    };
    for (const auto& url : urls) {
        recorder_->replies.clear();
        client().getHtml(url);
        // Each kind of failure yields the same fixed JSON, exactly once.
        EXPECT_EQ(recorder_->replies, std::vector<std::string>{R"({"message":"","code":"0"})"}) << url;
    }
    // Failed transfers raise no alert; alerts are only for an unreachable network.
    EXPECT_TRUE(plat::AlertSink::recorded().empty());
}

// Serves `size` bytes of JSON text in pieces, without announcing the length.
void serveJsonOfSize(httplib::Server& server, const std::string& path, std::size_t size) {
    server.Post(path, [size](const httplib::Request&, httplib::Response& response) {
        // The chunked provider sends no Content-Length, so the client only learns the size by
        // reading the body.
        response.set_chunked_content_provider(
            "application/json", [size](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                // The body is made of spaces in 64 KiB pieces, with '[' as the first byte and ']'
                // as the last, so it is valid JSON of exactly size bytes. For example, 8 MiB is
                // 128 pieces; kLimit + 1 adds a final one-byte piece, which is that ']'.
                std::string piece(std::min<std::size_t>(64 * 1024, size - offset), ' ');
                if (offset == 0) piece.front() = '[';
                if (offset + piece.size() == size) piece.back() = ']';
                return sink.write(piece.data(), piece.size());
            });
    });
}

TEST_F(KxCurlTest, AReplyPastEightMegabytesIsAFailedTransfer) {
    // Exactly 8 MiB is delivered whole; one byte more turns the reply into the failure reply.
    constexpr std::size_t kLimit = 8 * 1024 * 1024;
    Server server;
    serveJsonOfSize(server.routes(), "/limit", kLimit);
    serveJsonOfSize(server.routes(), "/over", kLimit + 1);

    client().getHtml(server.url("/limit"));
    ASSERT_EQ(recorder_->replies.size(), 1u);
    EXPECT_EQ(recorder_->replies[0].size(), kLimit);

    recorder_->replies.clear();
    client().getHtml(server.url("/over"));
    EXPECT_EQ(recorder_->replies, std::vector<std::string>{R"({"message":"","code":"0"})"});
}

TEST_F(KxCurlTest, ARequestSentFromInsideTheReplyHandlerIsAnsweredFirst) {
    Server server;
    server.routes().Post("/first", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"n":"first"})", "application/json");
    });
    server.routes().Post("/second", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"n":"second"})", "application/json");
    });

    std::vector<std::string> events;
    // Runs a second request from inside the first reply's callback. It then reads reply again, to
    // show the nested use of the client did not change the string the first callback was given.
    recorder_->onReply = [&](const std::string& reply) {
        events.push_back("reply " + reply);
        if (reply == R"({"n":"first"})") {
            client().getHtml(server.url("/second"));
            // The first reply is still intact after the nested request reused the client.
            events.push_back("after nested, first reads " + reply);
        }
    };
    client().getHtml(server.url("/first"));
    events.push_back("returned");

    // The nested reply comes before the outer getHtml returns, and the outer reply is still intact
    // afterwards.
    EXPECT_EQ(events, (std::vector<std::string>{
                          R"(reply {"n":"first"})",
                          R"(reply {"n":"second"})",
                          R"(after nested, first reads {"n":"first"})",
                          "returned",
                      }));
}

TEST_F(KxCurlTest, ADelegateReplacedWhileHandlingItsReplyStaysAlive) {
    Server server;
    server.routes().Post("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    auto next = std::make_shared<Recorder>();
    bool survived = false;
    {
        // After this block the client holds the only reference to first.
        auto first = std::make_shared<Recorder>();
        std::weak_ptr<Recorder> watch = first;
        first->onReply = [&, watch](const std::string&) {
            // Replacing the delegate drops the client's reference to first. watch still being
            // alive then shows the call in progress keeps its own reference until the callback
            // returns.
            client().setMdelegate(next);
            survived = !watch.expired();
        };
        client().setMdelegate(first);
    }
    client().getHtml(server.url("/ok"));
    EXPECT_TRUE(survived);
    EXPECT_EQ(client().mdelegate(), next);
    // The reply already on its way went to first only; the new delegate receives nothing from it.
    EXPECT_TRUE(next->replies.empty());
}

TEST_F(KxCurlTest, UnreachableNetworkShowsTheAlertOnceAndSendsNothing) {
    Server server;
    int hits = 0;
    std::mutex mutex;
    server.routes().Post(kApiPath, [&](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(mutex);
        ++hits;
        response.set_content("{}", "application/json");
    });

    for (auto state : {plat::Reachability::Override::Unreachable, plat::Reachability::Override::Unreadable}) {
        plat::AlertSink::clearRecorded();
        plat::Reachability::setOverride(state);
        // Unreadable flags print a line to stdout, captured here; Unreachable prints nothing.
        testing::internal::CaptureStdout();
        client().getHtml(server.url() + kQuery);
        std::string out = testing::internal::GetCapturedStdout();

        // Both overrides make connectedToNetwork false.
        EXPECT_FALSE(client().connectedToNetwork());
        auto alerts = plat::AlertSink::recorded();
        // Exactly one alert per call, with these texts.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "温馨提示");
        EXPECT_EQ(alerts[0].message, "网络连接失败,请查看网络是否连接正常！");
        EXPECT_EQ(alerts[0].cancelButton, "OK");
        EXPECT_EQ(out, state == plat::Reachability::Override::Unreadable
                           ? "Error. Could not recover network reachability flags\n"
                           : "");
    }
    EXPECT_TRUE(recorder_->replies.empty());
    std::lock_guard lock(mutex);
    // The server was never reached under either state.
    EXPECT_EQ(hits, 0);
}

TEST_F(KxCurlTest, AnEmptyUrlDoesNothing) {
    // The network is reachable here, so the empty URL itself is what stops the request, with
    // neither a reply nor an alert.
    EXPECT_TRUE(client().connectedToNetwork());
    client().getHtml("");
    EXPECT_TRUE(recorder_->replies.empty());
    EXPECT_TRUE(plat::AlertSink::recorded().empty());
}

TEST_F(KxCurlTest, NeitherUrlNorReplyReachesTheLog) {
    Server server;
    server.routes().Post(kApiPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"data":"reply-secret"})", "application/json");
    });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    client().getHtml(server.url() + kQuery);
    // The second request goes to port 1, which takes the failure path; that path's output is
    // checked as well.
    client().getHtml("http://127.0.0.1:1" + std::string(kApiPath) + kQuery);
    // Console output is added to logged_, so the check covers the log sink as well as stdout and
    // stderr.
    logged_.push_back(testing::internal::GetCapturedStdout());
    logged_.push_back(testing::internal::GetCapturedStderr());
    ASSERT_EQ(recorder_->replies.size(), 2u);
    for (const auto& line : logged_) {
        // Neither the reply body nor any part of the query may appear in any logged line.
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("serviceCode"), std::string::npos) << line;
    }
}

}  // namespace
