/*
 * Drives HttpGet::text against a loopback server whose routes the fixture registers, and expects
 * text only from a successful, fully read GET. Every failure gives nullopt: an error status, a
 * body that is not UTF-8, one past the size cap, a refused or silent peer, a bad URL or a cancel.
 * A log sink gathers each logged line so tests can check that nothing was written. The /held route
 * blocks its server thread on the fixture's mutex and condition variable until release(). This
 * lets a test cancel a transfer that is under way.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/HttpGet.h"
#include "platform/foundation/Log.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScopedHooks.h"

namespace plat {
namespace {

// A TCP socket bound to a free loopback port, and that port.
std::pair<int, int> loopbackSocket() {
    // The zero-filled address leaves port 0, so bind picks a free port and getsockname reads it
    // back. The caller owns the returned descriptor and must close it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that yields
    // a value.
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return {fd, ntohs(address.sin_port)};
}

// 8 MiB, 8,388,608 bytes. /limit serves exactly this many and /over one more, to mark the cap's
// edge.
constexpr std::size_t kLimit = 8 * 1024 * 1024;

// A loopback server on an ephemeral port, serving for the life of the fixture.
class HttpGetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        httplib::Server& routes = server_.routes();
        routes.Get("/lookup", [this](const httplib::Request& request, httplib::Response& response) {
            // Set on the server thread. Tests read it after text returns to learn which request,
            // if any, reached the server.
            lastQueryId_ = request.get_param_value("id");
            response.set_content(R"({"resultCount":1,"results":[{"version":"1.0.5","notes":"修复"}]})",
                                 "application/json");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        routes.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("{\"resultCount\":0}", "application/json");
        });
        routes.Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("caf\xe9", "text/plain");
        });
        routes.Get("/limit", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(kLimit, 'a'), "text/plain");
        });
        routes.Get("/over", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(kLimit + 1, 'a'), "text/plain");
        });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/lookup?id=moved");
        });
        // Counts the arrival and notifies before waiting, so the test knows the request is in
        // flight. The response is held until released_ turns true.
        routes.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++heldRequests_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            response.set_content("late", "text/plain");
        });
        // All routes are registered before port() is first asked for, the order the LoopbackServer
        // tests rely on.
        ASSERT_GT(server_.port(), 0);
    }
    std::string url(const std::string& path) { return server_.url(path); }

    // Lets the held requests answer.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    std::string lastQueryId_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int heldRequests_ = 0;
    bool released_ = false;
    std::vector<std::string> logged_;
    // Declared after logged_, so the vector exists before the sink can append to it.
    testsupport::ScopedLogSink sink_{[this](std::string_view line) { logged_.emplace_back(line); }};
    // Last, so that it stops before what its handlers use goes.
    testsupport::LoopbackServer server_;
};

TEST_F(HttpGetTest, ReturnsTheBodyOfASuccessfulGet) {
    auto text = HttpGet::text(url("/lookup?id=900100200"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, R"({"resultCount":1,"results":[{"version":"1.0.5","notes":"修复"}]})");
    EXPECT_EQ(lastQueryId_, "900100200");
    EXPECT_TRUE(logged_.empty()) << "neither the address nor the body is logged";
}

TEST_F(HttpGetTest, FollowsRedirects) {
    EXPECT_TRUE(HttpGet::text(url("/moved")).has_value());
    EXPECT_EQ(lastQueryId_, "moved");
}

TEST_F(HttpGetTest, EveryFailureGivesNoText) {
    // A port that was free a moment ago refuses the connection.
    auto [probe, freePort] = loopbackSocket();
    close(probe);
    std::string refused = "http://127.0.0.1:" + std::to_string(freePort) + "/lookup";

    // 404 and 500 both fail, the latter even with a JSON body, as do a non-UTF-8 body, a refused
    // port, a file scheme and unparsable text.
    for (const std::string& failing : {url("/missing"), url("/broken"), url("/latin1"), refused,
                                       std::string("file:///etc/hostname"), std::string("not a url")}) {
        EXPECT_EQ(HttpGet::text(failing), std::nullopt) << failing;
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_F(HttpGetTest, ABodyPastEightMegabytesGivesNoText) {
    // value_or("") turns a missing result into a size-0 mismatch instead of dereferencing an empty
    // optional.
    EXPECT_EQ(HttpGet::text(url("/limit")).value_or("").size(), kLimit);
    EXPECT_EQ(HttpGet::text(url("/over")), std::nullopt);
}

TEST_F(HttpGetTest, AServerThatNeverAnswersTimesOut) {
    // Listens (the kernel completes the connection) but never reads or answers.
    auto [silent, silentPort] = loopbackSocket();
    // listen lets the kernel finish the handshake, so the connect succeeds and only the shortened
    // timeouts can end the call.
    ASSERT_EQ(listen(silent, 4), 0);

    // The 0.2 s and 0.3 s timeouts hold only in this scope. The 5 s bound shows the call gave up
    // on them.
    testsupport::ScopedHttpTimeouts quick(0.2, 0.3);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpGet::text("http://127.0.0.1:" + std::to_string(silentPort) + "/lookup"), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    close(silent);
}

TEST_F(HttpGetTest, ACancelEndsATransferUnderWayAtOnceAndAnyLaterOneBeforeItIsSent) {
    HttpGet::Cancel cancel;
    // The held request runs on another thread. The future's destructor would block until it
    // returns.
    auto waiting = std::async(std::launch::async, [&] { return HttpGet::text(url("/held"), &cancel); });
    // However the test ends, the held answer goes before the wait for it.
    std::shared_ptr<void> releaseAtEnd(nullptr, [this](void*) { release(); });
    {
        std::unique_lock lock(mutex_);
        // Up to 10 s for the server to see the held request, so the cancel lands on a transfer
        // already under way.
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [this] { return heldRequests_ == 1; }));
    }
    // Another transfer given no cancel, or another one, goes on.
    HttpGet::Cancel other;
    EXPECT_TRUE(HttpGet::text(url("/lookup?id=1"), &other).has_value());

    cancel.cancel();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "still waiting";
    EXPECT_EQ(waiting.get(), std::nullopt);
    EXPECT_TRUE(cancel.isCancelled());
    // A Cancel that has fired makes later calls fail before they send. lastQueryId_ staying "1"
    // shows this request never arrived.
    EXPECT_EQ(HttpGet::text(url("/lookup?id=after"), &cancel), std::nullopt);
    EXPECT_EQ(lastQueryId_, "1");
}

}  // namespace
}  // namespace plat
