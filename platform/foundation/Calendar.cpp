/*
 * Does each operation on a fresh ICU calendar. open builds one in the stored zone with the stored
 * first weekday and sets it to the date, converted from seconds to milliseconds. The calling
 * method then reads fields, sets them or adds to them, and the handle closes the calendar through
 * CalendarCloser. No ICU state is kept between calls, so a Calendar holds only a zone name and a
 * week start.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/ucal.h>

#include <cstdlib>
#include <memory>

#include "platform/foundation/Utf16.h"

namespace plat {
namespace {

struct CalendarCloser {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
using CalendarHandle = std::unique_ptr<UCalendar, CalendarCloser>;

// ICU dates are milliseconds, so 1.5 seconds becomes 1500.
constexpr double kMillis = 1000.0;

// A Gregorian calendar in the zone, set to the date. Falls back to GMT only if ICU cannot open one at
// all, which leaves the arithmetic working rather than crashing.
CalendarHandle open(const std::string& zone, int firstWeekday, double date) {
    std::u16string zoneId = Utf16::fromUtf8(zone);
    UErrorCode status = U_ZERO_ERROR;
    // An empty zone passes a null ID, which makes ICU use its default zone.
    CalendarHandle calendar(ucal_open(zoneId.empty() ? nullptr : zoneId.c_str(),
                                      static_cast<int32_t>(zoneId.size()), "en_US_POSIX@calendar=gregorian",
                                      UCAL_GREGORIAN, &status));
    if (U_FAILURE(status) || !calendar) {
        status = U_ZERO_ERROR;
        calendar.reset(ucal_open(u"GMT", 3, "en_US_POSIX", UCAL_GREGORIAN, &status));
    }
    ucal_setAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK, firstWeekday);
    status = U_ZERO_ERROR;
    ucal_setMillis(calendar.get(), date * kMillis, &status);
    return calendar;
}

int field(const CalendarHandle& calendar, UCalendarDateFields which) {
    UErrorCode status = U_ZERO_ERROR;
    return ucal_get(calendar.get(), which, &status);
}

double millis(const CalendarHandle& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    return ucal_getMillis(calendar.get(), &status) / kMillis;
}

bool knownZone(const std::u16string& id) {
    if (id.empty()) return false;
    UChar canonical[128];
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getCanonicalTimeZoneID(id.c_str(), static_cast<int32_t>(id.size()), canonical, 128,
                                                 &isSystem, &status);
    // Only a system zone counts: an ID that ICU accepts merely as a custom offset reports isSystem
    // false, and Etc/Unknown is refused.
    return U_SUCCESS(status) && isSystem &&
           std::u16string_view(canonical, static_cast<size_t>(length)) != u"Etc/Unknown";
}

}  // namespace

Calendar::Calendar(int firstWeekday, std::string zone)
    : firstWeekday_(firstWeekday), zone_(std::move(zone)) {}

Calendar Calendar::gregorian(int firstWeekday) {
    // Out-of-range values fall back to Sunday, so 0 and 8 both give 1.
    if (firstWeekday < 1 || firstWeekday > 7) firstWeekday = 1;
    return Calendar(firstWeekday, deviceTimeZone());
}

Calendar Calendar::current() { return gregorian(1); }

std::string Calendar::deviceTimeZone() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        std::string_view id = tz;
        // The leading colon is dropped before the path check, so
        // ":/usr/share/zoneinfo/Europe/Paris" ends as "Europe/Paris", with "zoneinfo/" being 9
        // characters.
        if (id.front() == ':') id.remove_prefix(1);
        // A path into the zone database names the zone by its tail.
        if (auto at = id.find("zoneinfo/"); at != std::string_view::npos) id.remove_prefix(at + 9);
        if (knownZone(Utf16::fromUtf8(id))) return std::string(id);
        return "UTC";  // as the C library reads a zone it does not know
    }
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getDefaultTimeZone(buffer, 128, &status);
    // Without $TZ, ICU's default zone is used, or "GMT" when it cannot be read.
    if (U_FAILURE(status) || length <= 0) return "GMT";
    return Utf16::toUtf8(std::u16string_view(buffer, static_cast<size_t>(length)));
}

DateComponents Calendar::components(double date) const {
    auto calendar = open(zone_, firstWeekday_, date);
    DateComponents c;
    c.year = field(calendar, UCAL_EXTENDED_YEAR);
    // ICU months start at 0, so January's 0 becomes 1. The extended year keeps counting through
    // years before 1, with 1 BC as 0.
    c.month = field(calendar, UCAL_MONTH) + 1;
    c.day = field(calendar, UCAL_DATE);
    c.hour = field(calendar, UCAL_HOUR_OF_DAY);
    c.minute = field(calendar, UCAL_MINUTE);
    c.second = field(calendar, UCAL_SECOND);
    c.weekday = field(calendar, UCAL_DAY_OF_WEEK);
    return c;
}

double Calendar::dateFromComponents(const DateComponents& c) const {
    auto calendar = open(zone_, firstWeekday_, 0);
    // Clearing drops every field the epoch date left behind, milliseconds included, so only the
    // set fields and zero decide the result.
    ucal_clear(calendar.get());
    ucal_set(calendar.get(), UCAL_EXTENDED_YEAR, c.year);
    ucal_set(calendar.get(), UCAL_MONTH, c.month - 1);
    ucal_set(calendar.get(), UCAL_DATE, c.day);
    ucal_set(calendar.get(), UCAL_HOUR_OF_DAY, c.hour);
    ucal_set(calendar.get(), UCAL_MINUTE, c.minute);
    ucal_set(calendar.get(), UCAL_SECOND, c.second);
    return millis(calendar);
}

int Calendar::ordinalityOfWeekdayInWeek(double date) const {
    int weekday = field(open(zone_, firstWeekday_, date), UCAL_DAY_OF_WEEK);
    // With Monday first (2), a Sunday (1) gives (1 - 2 + 7) % 7 + 1 = 7, and a Monday gives 1.
    return (weekday - firstWeekday_ + 7) % 7 + 1;
}

double Calendar::addMonths(double date, int months) const {
    auto calendar = open(zone_, firstWeekday_, date);
    UErrorCode status = U_ZERO_ERROR;
    ucal_add(calendar.get(), UCAL_MONTH, months, &status);
    return millis(calendar);
}

double Calendar::addDays(double date, int days) const {
    auto calendar = open(zone_, firstWeekday_, date);
    UErrorCode status = U_ZERO_ERROR;
    // Adding on the date field keeps the wall time, so across a daylight-saving change the step
    // can span 23 or 25 hours.
    ucal_add(calendar.get(), UCAL_DATE, days, &status);
    return millis(calendar);
}

int Calendar::daysInMonth(double date) const {
    auto calendar = open(zone_, firstWeekday_, date);
    UErrorCode status = U_ZERO_ERROR;
    // Returns the actual maximum of the date field for the month that holds the date: 29 for a
    // date in February 2024.
    return ucal_getLimit(calendar.get(), UCAL_DATE, UCAL_ACTUAL_MAXIMUM, &status);
}

}  // namespace plat
