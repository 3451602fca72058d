/*
 * Checks Regex::wholeMatch against the input patterns the app uses for mobile numbers, waybill
 * numbers, passwords and e-mail addresses. Each case pairs a pattern and a text with the expected
 * result. Further tests show that the whole text must match even without ^ and $, that a pattern
 * which cannot be parsed matches nothing, and that a runaway match gives up within a time bound.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/foundation/Regex.h"

namespace plat {
namespace {

// A literal 1, then one of 3, 5 or 8, then nine \d, for eleven characters in all. For example,
// "13800138000" is 1, 3 and nine digits. The cases below show that \d also takes full-width
// digits.
constexpr const char* kMobile = "^[1][358]\\d{9}$";
constexpr const char* kWaybill = "^[0-9]{12}$";
constexpr const char* kPassword = "^[a-zA-Z0-9]{6,12}$";
constexpr const char* kEmail =
    "^[a-z0-9]+([._\\-]*[a-z0-9])*@([a-z0-9]+[-a-z0-9]*[a-z0-9]+.){1,63}[a-z0-9]+$";

TEST(RegexTest, TheAppsInputPatterns) {
    struct {
        const char* pattern;
        std::string text;
        bool matches;
    } cases[] = {
        {kMobile, "13800138000", true},
        {kMobile, "15912345678", true},
        {kMobile, "18600000000", true},
        {kMobile, "14700000000", false},          // second digit not 3, 5 or 8
        {kMobile, "1380013800", false},           // ten digits
        {kMobile, "138001380001", false},         // twelve
        {kMobile, "13８００１３８０００", true},  // \d takes any decimal digit, full-width too
        {kMobile, "１3800138000", false},         // but [1] only the ASCII one
        {kMobile, "13800138000\n", false},        // the whole text, trailing line break included
        {kMobile, " 13800138000", false},
        {kMobile, "", false},
        {kWaybill, "123456789012", true},
        {kWaybill, "12345678901", false},
        {kWaybill, "1234567890123", false},
        {kWaybill, "12345678901a", false},
        {kWaybill, "１２３４５６７８９０１２", false},  // [0-9] is ASCII only
        {kWaybill, "123456789012\n", false},
        {kPassword, "abc123", true},
        {kPassword, "ABCdef123456", true},
        {kPassword, "abc12", false},
        {kPassword, "abcdef1234567", false},
        {kPassword, "abc 123", false},
        {kPassword, "密码abcdef", false},
        {kPassword, "", false},
        {kEmail, "someone@example.com", true},
        {kEmail, "first.last_x@mail.example-host.cn", true},
        {kEmail, "a@bc.de", true},
        {kEmail, "Someone@example.com", false},  // lower case only
        {kEmail, "someone@", false},
        {kEmail, "someone.example.com", false},
        {kEmail, "@example.com", false},
        {kEmail, "someone@example.com\n", false},
        {kEmail, "", false},
    };
    for (const auto& c : cases) {
        // Streaming the pattern and the text makes a failing case name itself among the table's
        // rows.
        EXPECT_EQ(Regex::wholeMatch(c.pattern, c.text), c.matches) << c.pattern << " on \"" << c.text << "\"";
    }
}

// The match is on the whole text, not a search: "1234" holds "123" but still fails against
// [0-9]{3}.
TEST(RegexTest, MatchesTheWholeTextEvenWithoutAnchors) {
    EXPECT_TRUE(Regex::wholeMatch("[0-9]{3}", "123"));
    EXPECT_FALSE(Regex::wholeMatch("[0-9]{3}", "1234"));
    EXPECT_TRUE(Regex::wholeMatch("单号.", "单号𠀀"));  // "." is one code point, even outside the BMP
}

// An unparseable pattern yields false instead of escaping as an exception, or EXPECT_FALSE could
// not pass.
TEST(RegexTest, ABrokenPatternMatchesNothing) {
    EXPECT_FALSE(Regex::wholeMatch("[0-9", "1"));
    EXPECT_FALSE(Regex::wholeMatch("(", ""));
}

TEST(RegexTest, RunawayBacktrackingIsRefusedQuickly) {
    // The e-mail pattern backtracks exponentially on a long domain that fails at its end.
    std::string text = "a@" + std::string(40, 'a') + "!";
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Regex::wholeMatch(kEmail, text));
    // The limit is five seconds for the call to return false; it bounds the time taken, not the
    // exact result path.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The bound must not refuse a long address that does match: sixty letters followed by ".com"
    // still passes.
    EXPECT_TRUE(Regex::wholeMatch(kEmail, "a@" + std::string(60, 'b') + ".com"));
}

}  // namespace
}  // namespace plat
