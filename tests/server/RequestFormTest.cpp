// The request form: the signed URL, the refusals, and the query decoding.

#include <algorithm>

#include "ServerFixture.h"
#include "server/CourierServices.h"
#include "server/CourierStore.h"
#include "server/QueryText.h"

namespace courier_test {
namespace {

// Checks how the server reads an API request: the signed target with serviceCode, timestamp,
// digest and params, the refusals for anything malformed, and the decoding of the query. Most
// cases go over HTTP through the fixture's post and target helpers. The nesting limit is checked
// by calling the services object in process, and the query parser is called directly. The log
// tests read the fixture's captured lines to check that there is one line per request and which
// values stay out of it.
class RequestFormTest : public ServerTest {};

// Worked out apart from any code of the project:
//   printf '%s' '{"mailNo":"100000000001"}QELKAPP01s3cr8key' | md5sum | cut -d' ' -f1 | tr -d '\n' | base64
constexpr char kTrackDigest[] = "NTA3M2E3YTNhODNmZDcwMzBiNzk2OWEyZjY4MjU4MWY=";

TEST_F(RequestFormTest, AcceptsARequestSignedWithAnIndependentlyWorkedOutDigest) {
    // The fixture's digestOf must agree with the value worked out elsewhere before the request
    // below proves anything.
    EXPECT_EQ(digestOf(R"({"mailNo":"100000000001"})"), kTrackDigest);
    const Reply reply = post(target("Track", R"({"mailNo":"100000000001"})", kTrackDigest));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["code"], "1000");
    EXPECT_EQ(reply.body["message"], "成功");
    EXPECT_EQ(reply.body["data"].size(), 5u);
}

// A refusal must fail every success test a screen applies: code "1000", message "成功", a "data"
// array with rows, or a non-empty "data" text.
void expectRefused(const Reply& reply, int status, const char* code) {
    EXPECT_EQ(reply.status, status);
    ASSERT_TRUE(reply.body.is_object());
    EXPECT_EQ(reply.body["code"], code);
    EXPECT_NE(reply.body["message"], "成功");
    // data is an empty text rather than an array, so neither the array test nor the text test of a
    // screen can pass.
    EXPECT_EQ(reply.body["data"], "");
}

TEST_F(RequestFormTest, RefusesWhatIsNotAWellSignedRequest) {
    const std::string params = R"({"mailNo":"100000000001"})";
    const std::string digest = digestOf(params);
    std::string flipped = digest;
    // The character becomes 'B' if it was 'A', and 'A' otherwise, so it always differs.
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    const std::string base = std::string(kApiPath) + "?";
    // The empty-digest case is written by hand because target replaces an empty digest with a
    // computed one; "a member twice" appends a second params after a complete target.
    struct Case {
        const char* what;
        std::string target;
        int status;
        const char* code;
    } cases[] = {
        {"one character of the digest changed", target("Track", params, flipped), 403, "9001"},
        {"digest of other params", target("Track", params, digestOf(R"({"mailNo":"100000000002"})")), 403,
         "9001"},
        {"empty digest", base + "serviceCode=Track&timestamp=123&digest=&params=" + escape(params), 403,
         "9001"},
        {"no serviceCode", base + "timestamp=123&digest=" + digest + "&params=" + escape(params), 400,
         "9002"},
        {"no timestamp", base + "serviceCode=Track&digest=" + digest + "&params=" + escape(params), 400,
         "9002"},
        {"no digest", base + "serviceCode=Track&timestamp=123&params=" + escape(params), 400, "9002"},
        {"no params", base + "serviceCode=Track&timestamp=123&digest=" + digest, 400, "9002"},
        {"no query at all", kApiPath, 400, "9002"},
        {"a member twice", target("Track", params) + "&params=" + escape(params), 400, "9002"},
        {"broken escape", base + "serviceCode=Track&timestamp=123&digest=" + digest + "&params=%7B%ZZ", 400,
         "9002"},
        {"params not JSON", target("Track", R"({mailNo:100000000001)"), 400, "9002"},
        {"params a JSON array", target("Track", R"(["100000000001"])"), 400, "9002"},
        {"params a JSON text", target("Track", R"("100000000001")"), 400, "9002"},
        {"unknown service", target("Tracking", params), 400, "9002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Transport refusals give a 403 status for a digest that does not match and a 400 status
        // for a malformed request.
        expectRefused(post(c.target), c.status, c.code);
    }
}

TEST_F(RequestFormTest, RefusesParamsNestedPastAFixedDepth) {
    // Called in process: a request line that nests this deep is far past the HTTP limit.
    std::string error;
    // A store of its own in the test directory, apart from the server's database.
    auto store = courier::CourierStore::open((dir_ / "deep.sqlite").string(), false, kStart, 1000, &error);
    ASSERT_TRUE(store) << error;
    courier::CourierServices services(*store, {kAppCode, kSecret, 1000, [] { return kStart; }, nullptr});
    // The params object and levels - 1 arrays and objects inside it, by turns.
    auto nested = [](int levels, const std::string& innermost) {
        // Odd levels add an array and even levels an object with member "a". For nested(3, "1"),
        // open is "[{"a":" and close becomes "}]", giving {"mailNo":"100000000001","x":[{"a":1}]},
        // which is three levels deep.
        std::string open, close;
        for (int i = 1; i < levels; ++i) {
            open += i % 2 ? "[" : "{\"a\":";
            close += i % 2 ? "]" : "}";
        }
        // Reversing puts the closers in the reverse order of the openers.
        std::reverse(close.begin(), close.end());
        return R"({"mailNo":"100000000001","x":)" + open + innermost + close + "}";
    };
    // One JSON text holding 500 '{', 500 '[' and an escaped quote; a depth count must skip text
    // contents and not end the text at the escaped quote.
    const std::string bracketsInText = "\"" + std::string(500, '{') + std::string(500, '[') + "\\\"\"";
    struct Case {
        const char* what;
        std::string params;
        const char* code;
    } cases[] = {
        {"64 levels", nested(64, "1"), "1000"},
        {"65 levels", nested(65, "1"), "9002"},
        {"200000 levels", nested(200'000, "1"), "9002"},
        {"200000 levels, never closed", std::string(200'000, '['), "9002"},
        {"brackets inside a text", nested(2, bracketsInText), "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const courier::ApiReply reply = services.handle(target("Track", c.params));
        EXPECT_EQ(reply.code, c.code);
        // Only the 9002 refusal changes the status to 400; accepted requests stay at 200.
        EXPECT_EQ(reply.status, std::string_view(c.code) == "9002" ? 400 : 200);
    }
}

TEST_F(RequestFormTest, RefusesAnotherMethodOnTheApiPath) {
    // A GET to the API path is answered 405, yet the body is still JSON with a code.
    auto res = client_->Get(target("Track", R"({"mailNo":"100000000001"})").c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405);
    EXPECT_EQ(Json::parse(res->body)["code"], "9002");
}

TEST_F(RequestFormTest, KeepsABarePlusInTheQueryAsAPlus) {
    // The digest is appended unescaped; a "+" there (or anywhere bare) must not become a blank.
    const auto members = courier::parseQueryText("/p?digest=ab+c/d==&params=%7B%22a%22%3A1%7D&x=a%2Bb");
    ASSERT_TRUE(members);
    EXPECT_EQ(members->at("digest"), "ab+c/d==");
    EXPECT_EQ(members->at("params"), R"({"a":1})");
    EXPECT_EQ(members->at("x"), "a+b");

    // Over HTTP: params whose "+" travels bare still match their digest.
    const std::string params = R"({"mailNo":"1+2"})";
    std::string escaped = escape(params);
    // Puts back the first "+" the escape turned into %2B, so the server must read it as "+" to
    // match the digest of the unescaped params.
    escaped.replace(escaped.find("%2B"), 3, "+");
    const Reply reply =
        post(std::string(kApiPath) + "?serviceCode=Track&timestamp=123&digest=" + digestOf(params) +
             "&params=" + escaped);
    EXPECT_EQ(reply.body["code"], "8006");  // signature accepted; no such waybill
}

TEST_F(RequestFormTest, DecodesEscapedChineseParams) {
    // The app's encoder escapes the Chinese values; a success here means the server decoded them
    // back to the same UTF-8 text. senderPorvince is spelled as the service expects it.
    const Reply reply = call("ExpressAgingQuery", {{"senderPorvince", "广东省"},
                                                   {"senderCity", "深圳市"},
                                                   {"destinationProvince", "北京市"},
                                                   {"destinationCity", "北京市"}});
    EXPECT_EQ(reply.body["code"], "1000");
    EXPECT_EQ(reply.body["data"], "2天");
}

TEST_F(RequestFormTest, LogsOneLineWithServiceAndCodeButNeitherParamsNorPassword) {
    call("AppUser",
         {{"opType", "query"},
          {"appUser", {{"customer", kDemoMobile}, {"mobile", kDemoMobile}, {"password", kDemoPassword}}}});
    // A non-empty digest is kept by target, so this request is refused for its signature.
    post(target("Track", R"({"mailNo":"100000000001"})", "wrong"));
    const auto lines = logLines();
    // Exactly one line per request, in order.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("API AppUser 1000"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("9001"), std::string::npos) << lines[1];
    // No line may hold the password, the mobile number used as customer, or the waybill number
    // from params.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(kDemoPassword), std::string::npos) << line;
        EXPECT_EQ(line.find(kDemoMobile), std::string::npos) << line;
        EXPECT_EQ(line.find("100000000001"), std::string::npos) << line;
    }
}

TEST_F(RequestFormTest, RequestsThatReachNoServiceAreLoggedToo) {
    // A path outside the API gets 404 but still leaves a log line.
    auto unknown = client_->Post("/qelk-server/api/other.do", "", "");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // The HTTP layer's limit on the request line: about 800 escaped Chinese characters.
    auto tooLong = client_->Post(target("Complaint", std::string(9000, 'a')).c_str(), "", "");
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 414);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("unknown path 404"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("HTTP refused 414"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace courier_test
