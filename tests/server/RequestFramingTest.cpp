// Where a request ends, found the same whichever way its bytes are split on the way.

#include <gtest/gtest.h>

#include <string>

#include "server/RequestFraming.h"

namespace courier_test {
namespace {

using courier::RequestFraming;
using Progress = RequestFraming::Progress;

// Feeds RequestFraming ever longer prefixes of one buffer, each given whole from its first byte.
// scan must report NeedMore until exactly the byte that ends the request, and Complete from then
// on. requestSize must leave out the bytes of a following request that were already sent. The
// second test gives each malformed request at once and expects Refused, with the HTTP status that
// refusalStatus reports.
TEST(RequestFramingTest, FindsTheEndOfARequestFedOneByteAtATime) {
    const std::string post = "POST /p HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        std::string request;
        std::string next;  // the start of the next request, already sent
    } cases[] = {
        {"no body", "GET /lookup?id=1 HTTP/1.1\r\nHost: x\r\n\r\n", "GET /"},
        {"bare line feeds", "GET / HTTP/1.1\nHost: x\n\n", ""},
        {"a declared body", post + "content-length: 5\r\n\r\nhello", "POST"},
        {"chunks with an extension",
         post + "Transfer-Encoding: Chunked\r\n\r\n5;x=1\r\nhello\r\nA\r\n0123456789\r\n0\r\n\r\n", "G"},
        {"chunks with a trailer", post + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\nX-T: 1\r\n\r\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start of a following request is appended, so framing must stop at the request's own
        // end.
        const std::string sent = c.request + c.next;
        RequestFraming framing;
        std::size_t fed = 0;
        // fed is incremented before the prefix is cut, so it equals the length of the last prefix
        // scanned; the loop stops at the first answer other than NeedMore or when every byte has
        // been given.
        while (fed < sent.size() &&
               framing.scan(std::string_view(sent).substr(0, ++fed)) == Progress::NeedMore) {
        }
        EXPECT_EQ(fed, c.request.size());
        // Scanning the whole buffer again, next request included, still reports the same end.
        EXPECT_EQ(framing.scan(sent), Progress::Complete);
        EXPECT_EQ(framing.requestSize(), c.request.size());
    }
}

TEST(RequestFramingTest, RefusesMalformedFraming) {
    const std::string post = "POST /p HTTP/1.1\r\n";
    // For the last case, a first chunk of 0x8000 (32768) bytes is taken, and announcing 0x8001
    // more bytes pushes the body past the limit, so it is refused with 413 before that chunk's
    // data arrives.
    struct Case {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"a length that is not a number", post + "Content-Length: 5x\r\n\r\n", 400},
        {"two different lengths", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
        {"a chunk size that is not hexadecimal", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"chunk data longer than its size", post + "Transfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", 400},
        {"chunks past the body limit",
         post + "Transfer-Encoding: chunked\r\n\r\n8000\r\n" + std::string(0x8000, 'a') + "\r\n8001\r\n",
         413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestFraming framing;
        EXPECT_EQ(framing.scan(c.request), Progress::Refused);
        EXPECT_EQ(framing.refusalStatus(), c.status);
    }
}

}  // namespace
}  // namespace courier_test
