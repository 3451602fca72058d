#pragma once
// Calendar arithmetic on the Gregorian calendar in the device's time zone. Dates are seconds since
// 1970-01-01 00:00 UTC (as Clock::seconds()); components are wall-clock fields in that zone.

#include <string>

namespace plat {

struct DateComponents {
    int year = 1970;
    int month = 1;  // 1 = January
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // filled by components(): 1 = Sunday ... 7 = Saturday, as the platform counts
};

class Calendar {
  public:
    // firstWeekday: 1 = Sunday ... 7 = Saturday; 2 makes Monday the first day of the week.
    static Calendar gregorian(int firstWeekday);
    // The user's calendar: Gregorian in the device zone, weeks starting on Sunday.
    static Calendar current();
    // The device zone: the zone $TZ names (read at each call, so a test can pin it), UTC when ICU does
    // not know that name, the system's zone when $TZ is unset.
    static std::string deviceTimeZone();

    DateComponents components(double date) const;
    // Unset fields keep the struct's defaults; weekday is ignored.
    double dateFromComponents(const DateComponents& components) const;
    // 1 for the first weekday of the week ... 7 for the last (Monday = 1 when the week starts on Monday).
    int ordinalityOfWeekdayInWeek(double date) const;
    // The same wall time n months away; a day the target month lacks becomes its last day.
    double addMonths(double date, int months) const;
    // The same wall time n days away.
    double addDays(double date, int days) const;
    int daysInMonth(double date) const;

    int firstWeekday() const { return firstWeekday_; }
    const std::string& timeZone() const { return zone_; }

  private:
    Calendar(int firstWeekday, std::string zone);
    int firstWeekday_;
    std::string zone_;
};

}  // namespace plat
