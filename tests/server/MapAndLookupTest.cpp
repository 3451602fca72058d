// The map-service stand-in and the store lookup.

#include "ServerFixture.h"

namespace courier_test {
namespace {

// Exercises the map endpoints and the store lookup through the running test server. The fixture's
// map helper builds GET targets under /map/ with the configured map key, so each test adds only
// the call name and its query. The refusal test builds whole targets itself, so it can change the
// key or leave it out. The lookup test reads the raw body the way the app does, with a plain text
// search rather than a JSON parser.
class MapAndLookupTest : public ServerTest {
  protected:
    // Yields "/map/<call>?key=<map key>&<query>"; the query goes out exactly as written, so any
    // text in it, such as a search keyword, must already be escaped.
    Reply map(const std::string& call, const std::string& query) {
        return get("/map/" + call + "?key=" + kMapKey + "&" + query);
    }
};

TEST_F(MapAndLookupTest, ReverseGeocodeGivesTheNearestPlacesAddress) {
    Reply reply = map("regeocode", "lat=22.5400&lng=113.9540&radius=10000");
    EXPECT_EQ(reply.status, 200);
    const Json& a = reply.body["address"];
    EXPECT_EQ(a["province"], "广东省");
    EXPECT_EQ(a["city"], "深圳市");
    EXPECT_EQ(a["district"], "南山区");
    EXPECT_EQ(a["street"], "科技南路");
    EXPECT_EQ(a["number"], "18号");
    // The formatted text joins province, city, district, street and number with nothing between
    // them.
    EXPECT_EQ(a["formatted"], "广东省深圳市南山区科技南路18号");

    // A municipality is its own city, written once in the formatted address.
    reply = map("regeocode", "lat=39.9412&lng=116.4268");
    EXPECT_EQ(reply.body["address"]["city"], "北京市");
    EXPECT_EQ(reply.body["address"]["formatted"], "北京市东城区东直门内大街12号");

    // Nothing within the radius.
    reply = map("regeocode", "lat=22.5400&lng=113.9000&radius=100");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body["address"].is_null());
}

TEST_F(MapAndLookupTest, SearchFindsPlacesByKeywordNearestFirst) {
    // "鹭程快递", escaped as the client sends it.
    const std::string keyword = escape("鹭程快递");
    Reply reply = map("search", "lat=22.5400&lng=113.9540&radius=20000&keyword=" + keyword);
    EXPECT_EQ(reply.status, 200);
    const Json& places = reply.body["places"];
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(reply.body["count"], 3);
    EXPECT_EQ(places[0]["name"], "鹭程快递南山科技园网点");
    EXPECT_EQ(places[0]["address"], "南山区科技南路18号");
    EXPECT_DOUBLE_EQ(places[0]["lat"].get<double>(), 22.5405);
    EXPECT_DOUBLE_EQ(places[0]["lng"].get<double>(), 113.9530);
    // Each place must name the keyword and lie no nearer than the one before it, starting from 0,
    // so the list is nearest first.
    double last = 0;
    for (const Json& p : places) {
        EXPECT_NE(p["name"].get<std::string>().find("鹭程快递"), std::string::npos);
        EXPECT_GE(p["distance"].get<double>(), last);
        last = p["distance"].get<double>();
    }

    // limit caps the count even though three places match.
    EXPECT_EQ(map("search", "lat=22.5400&lng=113.9540&radius=20000&limit=1&keyword=" + keyword).body["count"],
              1);
    // Without a keyword every place around counts, landmarks included.
    EXPECT_EQ(map("search", "lat=22.5400&lng=113.9540&radius=20000").body["count"], 5);
    // A position far from every place gives an empty array, not null.
    EXPECT_EQ(map("search", "lat=0.1&lng=0.1&radius=20000&keyword=" + keyword).body["places"], Json::array());
}

TEST_F(MapAndLookupTest, RefusesAWrongKeyAndBadPositions) {
    const struct {
        std::string pathAndQuery;
        int status;
        const char* kind;
    } cases[] = {
        {"/map/regeocode?key=wrongkey&lat=22.54&lng=113.95", 403, "denied"},
        {"/map/search?lat=22.54&lng=113.95", 403, "denied"},
        {std::string("/map/regeocode?key=") + kMapKey + "&lat=abc&lng=113.95", 400, "invalid"},
        {std::string("/map/regeocode?key=") + kMapKey + "&lat=95&lng=113.95", 400, "invalid"},
        {std::string("/map/search?key=") + kMapKey + "&lng=113.95", 400, "invalid"},
        {std::string("/map/search?key=") + kMapKey + "&lat=22.54&lng=113.95&radius=-5", 400, "invalid"},
        {std::string("/map/search?key=") + kMapKey + "&lat=22.54&lng=113.95&limit=0", 400, "invalid"},
    };
    // A wrong or missing key gives 403 "denied" before any position check; a position that is not
    // a number, a latitude past 90, a missing latitude, a negative radius or a zero limit gives
    // 400 "invalid".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pathAndQuery);
        const Reply reply = get(c.pathAndQuery);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body["status"], c.kind);
    }
}

// What the more tab does with the text: a marker test, then the text after "version": up to the
// next comma, without quotes.
std::string storeVersionAsTheAppReadsIt(const std::string& text) {
    // The marker is matched as exact text with no blanks, so a reply written as "resultCount": 0
    // would not count as empty here.
    if (text.find("\"resultCount\":0") != std::string::npos) return "(none)";
    const std::size_t at = text.find("\"version\":");
    if (at == std::string::npos) return "(no version)";
    // 10 is the length of "version": with its quotes and colon. For "version":"2.0.1","x" the text
    // up to the comma is "2.0.1", and removing the quotes leaves 2.0.1.
    const std::size_t from = at + 10;
    const std::size_t comma = text.find(',', from);
    // A version that is the body's last member has no comma after it and is reported as "(no
    // comma)".
    if (comma == std::string::npos) return "(no comma)";
    std::string version = text.substr(from, comma - from);
    std::erase(version, '"');
    return version;
}

TEST_F(MapAndLookupTest, StoreLookupPublishesTheVersionInTheFormTheAppReads) {
    // No response gives an empty body, which would read as "(no version)" and fail every
    // expectation below.
    auto lookup = [&](const std::string& id) {
        auto res = client_->Get(("/lookup?id=" + id).c_str());
        return res ? res->body : std::string();
    };
    EXPECT_EQ(storeVersionAsTheAppReadsIt(lookup(kStoreId)), "2.0.1");
    // An unknown id and an empty id both get a reply carrying the zero-result marker.
    EXPECT_EQ(storeVersionAsTheAppReadsIt(lookup("123")), "(none)");
    EXPECT_EQ(storeVersionAsTheAppReadsIt(lookup("")), "(none)");
}

}  // namespace
}  // namespace courier_test
