// Month and day arithmetic of the date pickers and the order list, in a pinned device zone.

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/DateFormatter.h"
#include "shell/DateConvenience.h"
#include "tests/support/ScopedHooks.h"

namespace {

class DateConvenienceTest : public ::testing::Test {
  protected:
    // Parses a local time in the zone pinned at that moment; a text that fails to parse is
    // recorded as a failure and gives 0.
    double at(const std::string& text) const {
        auto date = plat::DateFormatter("yyyy-MM-dd HH:mm:ss").parse(text);
        EXPECT_TRUE(date) << text;
        return date.value_or(0);
    }
    std::string text(double date) const { return plat::DateFormatter("yyyy-MM-dd HH:mm:ss").format(date); }

    // Pins the device zone for every test of the fixture; nested ScopedTimeZone objects override
    // it until their scope ends.
    ScopedTimeZone zone_{"Asia/Shanghai"};
};

// Weekdays run Monday 1 to Sunday 7, and only the month's first day matters: any day or time in
// June 2015 gives 1.
TEST_F(DateConvenienceTest, FirstWeekdayOfTheMonthCountsFromMondayWhateverTheDayAndTime) {
    struct {
        const char* date;
        int weekday;
    } cases[] = {
        {"2015-06-01 00:00:00", 1},  // 1 June 2015 was a Monday
        {"2015-06-17 12:30:00", 1}, {"2015-06-30 23:59:59", 1},
        {"2015-02-01 00:00:00", 7},                              // 1 February 2015 was a Sunday
        {"2015-02-28 23:59:59", 7}, {"2015-01-15 08:00:00", 4},  // Thursday
        {"2016-02-29 10:00:00", 1}, {"2015-08-09 10:00:00", 6},  // Saturday
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateConvenience::firstWeekDayInMonth(at(c.date)), c.weekday) << c.date;
}

TEST_F(DateConvenienceTest, TheMonthIsTheOneOfTheDeviceZone) {
    // 31 May 2015 20:00 UTC is already 1 June in Shanghai; in London it is still May (1 May: Friday).
    const double instant = 1433102400.0;
    // In Shanghai the instant falls in June, so the first weekday is Monday and the month has 30
    // days.
    EXPECT_EQ(DateConvenience::firstWeekDayInMonth(instant), 1);
    EXPECT_EQ(DateConvenience::numDaysInMonth(instant), 30);
    // From here to the end of the test the device zone is London, and the same instant falls in
    // May.
    ScopedTimeZone london("Europe/London");
    EXPECT_EQ(DateConvenience::firstWeekDayInMonth(instant), 5);
    EXPECT_EQ(DateConvenience::numDaysInMonth(instant), 31);
}

TEST_F(DateConvenienceTest, DaysInTheMonth) {
    struct {
        const char* date;
        int days;
    } cases[] = {
        {"2016-02-10 00:00:00", 29}, {"2015-02-10 00:00:00", 28}, {"2000-02-29 23:59:59", 29},
        {"2100-02-01 00:00:00", 28}, {"2015-04-30 23:59:59", 30}, {"2015-12-01 00:00:00", 31},
    };
    for (const auto& c : cases) EXPECT_EQ(DateConvenience::numDaysInMonth(at(c.date)), c.days) << c.date;
}

// When the target month is shorter the day is pulled back to its last day, e.g. 31 March minus one
// month gives 28 February in 2015 and 29 February in 2016; the clock time is kept.
TEST_F(DateConvenienceTest, MovingByMonthsKeepsTheTimeAndEndsOnTheLastDayOfAShorterMonth) {
    struct {
        const char* from;
        int months;
        const char* to;
    } cases[] = {
        {"2015-03-31 10:00:00", -1, "2015-02-28 10:00:00"},
        {"2016-03-31 10:00:00", -1, "2016-02-29 10:00:00"},
        {"2015-01-31 08:15:00", 1, "2015-02-28 08:15:00"},
        {"2015-03-31 10:00:00", 12, "2016-03-31 10:00:00"},
        {"2016-02-29 10:00:00", 12, "2017-02-28 10:00:00"},
        {"2015-12-15 23:59:59", 1, "2016-01-15 23:59:59"},
        {"2015-01-15 00:00:00", -1, "2014-12-15 00:00:00"},
        {"2015-05-31 09:00:00", 0, "2015-05-31 09:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(DateConvenience::offsetMonth(at(c.from), c.months)), c.to)
            << c.from << " " << c.months;
}

TEST_F(DateConvenienceTest, MovingByDaysKeepsTheTimeOfDay) {
    struct {
        const char* from;
        int days;
        const char* to;
    } cases[] = {
        {"2015-03-02 14:30:15", -3, "2015-02-27 14:30:15"},
        {"2016-03-02 14:30:15", -3, "2016-02-28 14:30:15"},
        {"2015-12-31 23:00:00", 1, "2016-01-01 23:00:00"},
        {"2015-03-02 14:30:15", 0, "2015-03-02 14:30:15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(DateConvenience::offsetDay(at(c.from), c.days)), c.to) << c.from << " " << c.days;

    // From here the parse in at() and the offsets work in New York time.
    ScopedTimeZone newYork("America/New_York");
    // Clocks went forward on 8 March 2015: the next day at noon is only 23 hours later.
    const double saturdayNoon = at("2015-03-07 12:00:00");
    // One day ahead is the same clock time on the next calendar day, not a fixed 86400 seconds, so
    // across the spring change it is 23 * 3600.
    EXPECT_EQ(DateConvenience::offsetDay(saturdayNoon, 1) - saturdayNoon, 23 * 3600.0);
}

}  // namespace
