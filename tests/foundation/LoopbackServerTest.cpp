// The tests' loopback server may be dropped at any moment: also at once after it has been asked for its
// address, while its loop may still be starting (a stop sent before the loop runs would be lost, and
// the end would wait for ever).

#include <gtest/gtest.h>

#include "platform/foundation/HttpGet.h"
#include "tests/support/LoopbackServer.h"

namespace {

TEST(LoopbackServer, EndsWhenDroppedWhileItsLoopStarts) {
    for (int i = 0; i < 50; ++i) {
        testsupport::LoopbackServer server;
        ASSERT_GT(server.port(), 0);
    }
}

TEST(LoopbackServer, ServesTheRoutesGivenBeforeItsAddress) {
    testsupport::LoopbackServer server;
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hi", "text/plain");
    });
    EXPECT_EQ(plat::HttpGet::text(server.url("/hello")), "hi");
}

}  // namespace
