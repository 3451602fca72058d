/*
 * Checks that DateFormatter writes each of the app's patterns for one instant and reads dates back
 * from text. The fixture pins the device zone, so the UTC+8 readings of the constants hold.
 * Parsing accepts one- or two-digit months and days. It gives nullopt for any text that is not
 * wholly a real date. A parse followed by a format rebuilds the same text.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"
#include "tests/support/ScopedHooks.h"

namespace plat {
namespace {

constexpr double kMorning = 1434503103.25;          // 2015-06-17 09:05:03.250 in UTC+8
constexpr double k20150305Midnight = 1425484800.0;  // 2015-03-05 00:00 in UTC+8

class DateFormatterTest : public ::testing::Test {
  protected:
    // Held for each test, so every case runs in that zone unless a nested ScopedTimeZone overrides
    // it for its own scope.
    ScopedTimeZone zone_{"Asia/Shanghai"};
};

TEST_F(DateFormatterTest, FormatsTheAppsPatterns) {
    struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2015-06-17 09:05:03"},
        {"yyyyMMddHHmmssSSS", "20150617090503250"},
        {"yyyy-MM-dd|HH:mm:ss", "2015-06-17|09:05:03"},
        {"yyyy-MM-dd", "2015-06-17"},
        {"yyyy-M", "2015-6"},
        {"yyyy-MM", "2015-06"},
        {"yyyy年M月", "2015年6月"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormatter(c.pattern).format(kMorning), c.text) << c.pattern;
}

TEST_F(DateFormatterTest, FormatsInTheDeviceZone) {
    ScopedTimeZone utc("UTC");
    // The same instant that reads 09:05:03 at UTC+8 reads eight hours earlier, 01:05:03, once the
    // nested zone makes the device zone UTC.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss").format(kMorning), "2015-06-17 01:05:03");
}

TEST_F(DateFormatterTest, ReadsADayWithOneOrTwoDigitMonthAndDay) {
    DateFormatter day("yyyy-MM-dd");
    for (const char* text : {"2015-03-05", "2015-3-5", "2015-03-5", "2015-3-05"}) {
        EXPECT_EQ(day.parse(text), k20150305Midnight) << text;
    }
    // Parsing takes the single-digit 3 and 9, and formatting pads them back to two digits.
    EXPECT_EQ(day.format(*day.parse("2015-3-9")), "2015-03-09");
}

TEST_F(DateFormatterTest, RejectsTextThatIsNotWhollyARealDate) {
    DateFormatter day("yyyy-MM-dd");
    for (const char* text :
         {"", "2015-02-30", "2015-13-01", "2015-03-05x", "2015-03", "A2015-03-05", "2015/03/05",
          "2015-03-05 ", " 2015-03-05", "+2015-03-05", "2015-３-05", "abc"}) {
        // Each case gives nullopt: an impossible day or month, leading or trailing characters, the
        // wrong separator, a sign, a full-width digit or a missing day.
        EXPECT_EQ(day.parse(text), std::nullopt) << text;
    }
}

TEST_F(DateFormatterTest, ReadsBackWhatItWrites) {
    for (const char* pattern : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd|HH:mm:ss", "yyyyMMddHHmmssSSS"}) {
        DateFormatter formatter(pattern);
        // Text is compared rather than the parsed double, because patterns without SSS drop the
        // .25 s of kMorning and cannot give back the exact value.
        auto parsed = formatter.parse(formatter.format(kMorning));
        ASSERT_TRUE(parsed.has_value()) << pattern;
        EXPECT_EQ(formatter.format(*parsed), formatter.format(kMorning)) << pattern;
    }
    DateFormatter month("yyyy年M月");
    ASSERT_TRUE(month.parse("2015年3月").has_value());
    // A pattern with no day reads as the first of the month, so 2015年3月 formats as 2015-03-01.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd").format(*month.parse("2015年3月")), "2015-03-01");
}

}  // namespace
}  // namespace plat
