/*
 * Calendar arithmetic over plain second counts. Each call builds its calendar afresh: a
 * Monday-first Gregorian one for weekdays and moves, and the device's current one for month
 * length. No state is kept between calls.
 */
#include "shell/DateConvenience.h"

#include "platform/foundation/Calendar.h"

namespace {
// Weeks start on Monday so that the ordinal of a weekday is Monday 1 ... Sunday 7.
constexpr int kMonday = 2;
}  // namespace

std::int32_t DateConvenience::firstWeekDayInMonth(double date) {
    const plat::Calendar calendar = plat::Calendar::gregorian(kMonday);
    const plat::DateComponents today = calendar.components(date);
    // Rebuilding the date from its year and month with day 1 gives the month's first day, so a
    // month that opens on a Wednesday answers 3.
    const double first = calendar.dateFromComponents({.year = today.year, .month = today.month, .day = 1});
    return calendar.ordinalityOfWeekdayInWeek(first);
}

double DateConvenience::offsetMonth(double date, std::int32_t months) {
    return plat::Calendar::gregorian(kMonday).addMonths(date, months);
}

double DateConvenience::offsetDay(double date, std::int32_t days) {
    return plat::Calendar::gregorian(kMonday).addDays(date, days);
}

std::int32_t DateConvenience::numDaysInMonth(double date) {
    return plat::Calendar::current().daysInMonth(date);
}
