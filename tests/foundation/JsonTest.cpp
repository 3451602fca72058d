/*
 * Checks that Json::parse accepts only a whole object or array of valid UTF-8 within kMaxDepth
 * nesting, and that it keeps member order. It also checks the accessors text, rows and member.
 * These return nullopt, an empty list or nullptr for a missing key or a member of the wrong kind,
 * and on a top-level array.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Json.h"

namespace plat {
namespace {

TEST(JsonTest, ReadsObjectsAndArraysKeepingMemberOrder) {
    auto reply = Json::parse(R"({"code":"1000","message":"成功","data":[{"z":1,"a":2}]})");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(Json::text(*reply, "message"), "成功");
    const auto& rows = Json::rows(*reply, "data");
    ASSERT_EQ(rows.size(), 1u);
    // The first key is "z", not "a", so members keep their written order rather than being sorted.
    EXPECT_EQ(rows[0].begin().key(), "z");
    EXPECT_TRUE(Json::parse("[1,2]").has_value());
}

TEST(JsonTest, TextThatIsNotAJsonObjectOrArrayIsNotJson) {
    // Bare scalars, whitespace, HTML, truncated or trailing text and a string holding the lone
    // byte 0xFF all fail.
    for (const char* text : {"", "   ", "<html>502</html>", "{\"code\":", "{\"a\":1} trailing", "\"text\"",
                             "1000", "null", "true", "{\"a\":\"\xff\"}"}) {
        EXPECT_EQ(Json::parse(text), std::nullopt) << text;
    }
}

// Even levels open {"k": and odd levels open [. The closing loop runs the indices in reverse, so
// each level closes its own bracket. For example, nested(3) gives {"k":[{"k":1}]}.
std::string nested(std::size_t depth, const std::string& inside = "1") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += i % 2 ? "[" : "{\"k\":";
    text += inside;
    for (std::size_t i = depth; i-- > 0;) text += i % 2 ? "]" : "}";
    return text;
}

TEST(JsonTest, NestingPastTheLimitIsNotJson) {
    // Exactly kMaxDepth levels parse, and one more level is rejected.
    EXPECT_TRUE(Json::parse(nested(Json::kMaxDepth)).has_value());
    EXPECT_EQ(Json::parse(nested(Json::kMaxDepth + 1)), std::nullopt);
    // A value this deep would overflow the stack when copied.
    EXPECT_EQ(Json::parse(nested(200'000)), std::nullopt);
    // Unclosed brackets alone, with no values, are refused as well.
    EXPECT_EQ(Json::parse(std::string(200'000, '[')), std::nullopt);
    // Brackets inside texts, escaped quotes included, do not nest.
    const std::string brackets = "\"[[[{{{\\\"[[[\"";
    // The depth count skips brackets inside strings, including those after an escaped quote.
    EXPECT_TRUE(Json::parse(nested(Json::kMaxDepth, brackets)).has_value());
    // Depth is counted along each branch, not over the whole text.
    const std::string branch = nested(Json::kMaxDepth - 1);
    // Each branch sits kMaxDepth-1 levels inside the outer array, so it reaches exactly kMaxDepth,
    // though the text holds about twice that many brackets.
    EXPECT_TRUE(Json::parse("[" + branch + "," + branch + "]").has_value());
}

TEST(JsonTest, MembersOfAnUnexpectedKind) {
    auto reply =
        Json::parse(R"({"s":"x","i":1000,"n":-7,"f":2.5,"w":3.0,"b":true,"z":null,"o":{"a":1},"a":[1]})");
    ASSERT_TRUE(reply.has_value());
    struct {
        const char* key;
        std::optional<std::string> text;
    } cases[] = {
        {"s", "x"},          {"i", "1000"},
        {"n", "-7"},         {"f", "2.5"},
        {"w", "3"},          {"b", std::nullopt},
        {"z", std::nullopt}, {"o", std::nullopt},
        {"a", std::nullopt}, {"missing", std::nullopt},
    };
    // Strings and numbers come back as text, and an integral 3.0 prints as "3". Booleans, null,
    // objects, arrays and missing keys give nullopt.
    for (const auto& c : cases) EXPECT_EQ(Json::text(*reply, c.key), c.text) << c.key;
}

TEST(JsonTest, RowsOfAnythingButAnArrayAreNone) {
    auto reply = Json::parse(R"({"data":{"orderno":"1"},"text":"rows","list":[]})");
    ASSERT_TRUE(reply.has_value());
    // rows is empty for an object, a string, an empty array or a missing key, so callers cannot
    // tell these apart by the result alone.
    EXPECT_TRUE(Json::rows(*reply, "data").empty());
    EXPECT_TRUE(Json::rows(*reply, "text").empty());
    EXPECT_TRUE(Json::rows(*reply, "list").empty());
    EXPECT_TRUE(Json::rows(*reply, "missing").empty());
    auto array = Json::parse("[{\"data\":[1]}]");
    EXPECT_TRUE(Json::rows(*array, "data").empty()) << "a top-level array has no members";
    EXPECT_EQ(Json::text(*array, "code"), std::nullopt);
    // member hands back a pointer, and gives nullptr when there is nothing to point at.
    EXPECT_EQ(Json::member(*array, "data"), nullptr);
}

}  // namespace
}  // namespace plat
