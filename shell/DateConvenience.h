#pragma once
// Month and day arithmetic for the date pickers and the order list, in the device's time zone. Dates are
// seconds since 1970 (Clock::seconds()); a date is never changed, the moves answer new dates.

#include <cstdint>

class DateConvenience {
  public:
    // Weekday of the first day of the date's month, Monday 1 ... Sunday 7.
    static std::int32_t firstWeekDayInMonth(double date);
    // The same wall time n months away (negative: back); a day the target month lacks becomes its last.
    static double offsetMonth(double date, std::int32_t months);
    // The same wall time n days away (negative: back).
    static double offsetDay(double date, std::int32_t days);
    // Length of the date's month on the user's calendar.
    static std::int32_t numDaysInMonth(double date);
};
