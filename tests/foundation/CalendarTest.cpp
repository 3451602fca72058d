/*
 * Checks Calendar's wall-time arithmetic under a device zone fixed by ScopedTimeZone. This covers
 * splitting and building dates, weekday ordinals relative to the calendar's first weekday, adding
 * months and days, and month lengths. It also covers how deviceTimeZone reads the zone setting.
 * Dates are doubles of seconds since 1970. gregorian(n) takes the first weekday in Sunday-is-1
 * numbering.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"
#include "tests/support/ScopedHooks.h"

namespace plat {
namespace {

// Seconds since 1970 of wall times in UTC+8.
constexpr double k20150305Midnight = 1425484800.0;   // Thursday
constexpr double k20150302Afternoon = 1425277815.0;  // 14:30:15, Monday
// Exactly three days before k20150302Afternoon: 1425277815 - 1425018615 = 259200 = 3 * 86400.
constexpr double k20150227Afternoon = 1425018615.0;  // 14:30:15
constexpr double k20150331Morning = 1427767200.0;    // 10:00:00
constexpr double k20160229Midnight = 1456675200.0;
constexpr double kDay = 86400.0;

class CalendarTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the zone is already set when mondayFirst_ is
    // constructed below it.
    ScopedTimeZone zone_{"Asia/Shanghai"};
    // 2 makes Monday the first day of the week.
    Calendar mondayFirst_ = Calendar::gregorian(2);
};

TEST_F(CalendarTest, ComponentsAreWallTimeInTheDeviceZone) {
    DateComponents c = mondayFirst_.components(k20150302Afternoon);
    EXPECT_EQ(c.year, 2015);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 2);
    EXPECT_EQ(c.hour, 14);
    EXPECT_EQ(c.minute, 30);
    EXPECT_EQ(c.second, 15);
    // The weekday field keeps Sunday-based numbering whatever the first weekday is; only the
    // ordinal below depends on it.
    EXPECT_EQ(c.weekday, 2);  // Monday, counted from Sunday = 1
    EXPECT_EQ(mondayFirst_.timeZone(), "Asia/Shanghai");
}

TEST_F(CalendarTest, DateFromYearMonthDayIsMidnightOfThatDay) {
    // Fields left out default to zero, so year, month and day alone give that day's midnight.
    EXPECT_DOUBLE_EQ(mondayFirst_.dateFromComponents({.year = 2015, .month = 3, .day = 5}),
                     k20150305Midnight);
    DateComponents full{.year = 2015, .month = 3, .day = 2, .hour = 14, .minute = 30, .second = 15};
    EXPECT_DOUBLE_EQ(mondayFirst_.dateFromComponents(full), k20150302Afternoon);
}

TEST_F(CalendarTest, WeekdayOrdinalCountsFromTheCalendarsFirstWeekday) {
    struct {
        double date;
        int mondayFirst;
        int sundayFirst;
    } cases[] = {
        {k20150302Afternoon, 1, 2},             // Monday
        {k20150305Midnight, 4, 5},              // Thursday
        {k20150302Afternoon - kDay, 7, 1},      // Sunday 1 March
        {k20150302Afternoon + 5 * kDay, 6, 7},  // Saturday
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mondayFirst_.ordinalityOfWeekdayInWeek(c.date), c.mondayFirst) << c.date;
        EXPECT_EQ(Calendar::gregorian(1).ordinalityOfWeekdayInWeek(c.date), c.sundayFirst) << c.date;
    }
}

TEST_F(CalendarTest, AddingMonthsKeepsTheTimeAndClampsToTheMonthsEnd) {
    // 31 March 10:00 one month back: 28 February 10:00 (2015 is no leap year).
    DateComponents back = mondayFirst_.components(mondayFirst_.addMonths(k20150331Morning, -1));
    EXPECT_EQ(back.year, 2015);
    EXPECT_EQ(back.month, 2);
    EXPECT_EQ(back.day, 28);
    EXPECT_EQ(back.hour, 10);

    DateComponents ahead = mondayFirst_.components(mondayFirst_.addMonths(k20150305Midnight, 12));
    EXPECT_EQ(ahead.year, 2016);
    EXPECT_EQ(ahead.month, 3);
    EXPECT_EQ(ahead.day, 5);
    EXPECT_EQ(ahead.hour, 0);

    // 29 February plus one month keeps day 29, because March has one; there is nothing to clamp
    // here.
    DateComponents leap = mondayFirst_.components(mondayFirst_.addMonths(k20160229Midnight, 1));
    EXPECT_EQ(leap.month, 3);
    EXPECT_EQ(leap.day, 29);
}

TEST_F(CalendarTest, AddingDaysKeepsTheTimeOfDay) {
    // Going back three days from 2 March crosses into February, and adding them again returns to
    // the exact same second.
    EXPECT_DOUBLE_EQ(mondayFirst_.addDays(k20150302Afternoon, -3), k20150227Afternoon);
    EXPECT_DOUBLE_EQ(mondayFirst_.addDays(k20150227Afternoon, 3), k20150302Afternoon);
}

TEST_F(CalendarTest, AddingDaysAcrossADaylightSavingChangeKeepsTheWallTime) {
    // The inner zone overrides the fixture's Shanghai zone for the rest of this test, and the
    // calendar is built after it so it uses Berlin.
    ScopedTimeZone berlin("Europe/Berlin");
    Calendar calendar = Calendar::gregorian(2);
    const double saturdayNoon = 1427540400.0;  // 2015-03-28 12:00 CET
    // 1427623200 - 1427540400 = 82800 seconds, which is 23 hours, so adding a day adds a calendar
    // day rather than a fixed 86400 seconds.
    const double sundayNoon = 1427623200.0;    // 2015-03-29 12:00 CEST, only 23 hours later
    EXPECT_DOUBLE_EQ(calendar.addDays(saturdayNoon, 1), sundayNoon);
}

TEST_F(CalendarTest, DaysInMonth) {
    struct {
        DateComponents date;
        int days;
    } cases[] = {
        {{.year = 2016, .month = 2, .day = 10}, 29},
        {{.year = 2015, .month = 2, .day = 28, .hour = 23}, 28},
        {{.year = 2015, .month = 4, .day = 30}, 30},
        {{.year = 2015, .month = 12, .day = 31, .hour = 23, .minute = 59}, 31},
        {{.year = 2000, .month = 2, .day = 1}, 29},
        {{.year = 1900, .month = 2, .day = 1}, 28},
    };
    Calendar current = Calendar::current();
    for (const auto& c : cases) {
        EXPECT_EQ(current.daysInMonth(current.dateFromComponents(c.date)), c.days)
            << c.date.year << "-" << c.date.month;
    }
}

TEST_F(CalendarTest, DeviceZoneFollowsTzAndReadsUnknownNamesAsUtc) {
    {
        // A TZ value written as a path with a leading colon is reported by its zone name alone.
        ScopedTimeZone path(":/usr/share/zoneinfo/Europe/Paris");
        EXPECT_EQ(Calendar::deviceTimeZone(), "Europe/Paris");
    }
    ScopedTimeZone bogus("Nowhere/Atlantis");
    // An unknown zone name falls back to UTC rather than failing.
    EXPECT_EQ(Calendar::deviceTimeZone(), "UTC");
    // Midnight in UTC+8 is 16:00 of the day before in UTC, since 0 - 8 wraps to 16.
    EXPECT_EQ(Calendar::gregorian(2).components(k20150305Midnight).hour, 16);
}

}  // namespace
}  // namespace plat
