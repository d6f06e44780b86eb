/*
 * Calendar arithmetic and clock access on top of Boost.DateTime. Dates pass through toDate, which
 * validates them by throwing, and times of day become plain seconds, so that differences and
 * shifts are integer sums over day numbers. Adding a span is subtracting its negation, so the
 * carry across midnight lives in subtractTimeSpan alone. Setting the clock goes through
 * IfSystemClockAccess, which lets a caller put another host in place of the real one.
 */
#include "uni/calendar_time.h"

#include "uni/capabilities.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace uni {
namespace {

namespace greg = boost::gregorian;
namespace ptime = boost::posix_time;

constexpr int64_t kSecondsPerDay = 86400;
constexpr int32_t kNanosecondsPerSecond = 1'000'000'000;

// Negative and oversized values become the largest one, which is out of range as well.
unsigned short asCalendarField(int value)
{
    // A bare cast would wrap: 65537 would become 1 and pass for a valid day or month. 0xFFFF lies
    // outside all three ranges, so Boost throws instead.
    return value < 0 || value > 0xFFFF ? 0xFFFF : static_cast<unsigned short>(value);
}

// Checked in the order day, month, year, then the day against the month.
greg::date toDate(int year, int month, int day)
{
    // Separate statements fix which error is thrown when several fields are wrong; as arguments of
    // one call they could be evaluated in any order.
    const greg::greg_day d(asCalendarField(day));
    const greg::greg_month m(asCalendarField(month));
    const greg::greg_year y(asCalendarField(year));
    return greg::date(y, m, d);
}

int64_t timeOfDay(const DateTime& r)
{
    // Seconds since midnight for fields in their normal ranges: 14:07:09 gives 50,829. Nothing is
    // checked here, and the nanoseconds are left to the caller.
    return int64_t{r.hour} * 3600 + int64_t{r.minute} * 60 + r.second;
}

class HostClockAccess : public IfSystemClockAccess {
public:
    bool hasCapability(int32_t capability, int32_t set) override { return uni::hasCapability(capability, set); }
    bool raiseCapability(int32_t capability, int32_t set) override { return uni::raiseCapability(capability, set); }
    bool dropCapability(int32_t capability, int32_t set) override { return uni::dropCapability(capability, set); }
    bool setClock(int64_t seconds, int64_t microseconds) override
    {
        timeval tv{};
        tv.tv_sec = static_cast<time_t>(seconds);
        tv.tv_usec = static_cast<suseconds_t>(microseconds);
        return ::settimeofday(&tv, nullptr) == 0;
    }
};

DateTime fromPtime(const ptime::ptime& t)
{
    const greg::date date = t.date();
    const ptime::time_duration tod = t.time_of_day();
    DateTime r;
    r.year = static_cast<int16_t>(date.year());
    r.month = static_cast<int8_t>(date.month().as_number());
    r.day = static_cast<int8_t>(date.day());
    r.hour = static_cast<int8_t>(tod.hours());
    r.minute = static_cast<int8_t>(tod.minutes());
    r.second = static_cast<int8_t>(tod.seconds());
    // Boost counts the fraction in ticks, whose length depends on how it was built. At 1,000,000
    // ticks a second the factor is 1000, so 500,000 ticks become 500,000,000 ns.
    r.nanoseconds = static_cast<int32_t>(tod.fractional_seconds() * (kNanosecondsPerSecond / ptime::time_duration::ticks_per_second()));
    return r;
}

} // namespace

IfSystemClockAccess& hostClockAccess()
{
    static HostClockAccess host;
    return host;
}

bool setSystemTime(const DateTime& utc, IfSystemClockAccess& host)
{
    if (!host.hasCapability(kCapSysTime, kCapPermitted))
        return false;
    if (!host.raiseCapability(kCapSysTime, kCapEffective))
        return false;
    // Held only for this call, whichever way it ends.
    struct Lower {
        // The destructor also runs when toDate throws below, so an invalid date does not leave the
        // capability raised.
        IfSystemClockAccess& host;
        ~Lower() { host.dropCapability(kCapSysTime, kCapEffective); }
    } lower{host};

    // The clamp keeps a year that Boost would reject, such as 0, from throwing; the result still
    // lies before 1970 and is refused below. An invalid month or day throws all the same.
    const greg::date date = toDate(std::max<int>(utc.year, 1900), utc.month, utc.day);
    int64_t tod = timeOfDay(utc);
    // One negative field makes the whole time negative, with the magnitudes added up: hour -1 and
    // minute 30 give -5400, where timeOfDay alone would give -1800.
    if (utc.hour < 0 || utc.minute < 0 || utc.second < 0)
        tod = -(std::abs(int64_t{utc.hour}) * 3600 + std::abs(int64_t{utc.minute}) * 60 + std::abs(int64_t{utc.second}));
    // 1970-01-02 00:00:10 gives 1 * 86400 + 10 = 86410.
    const int64_t seconds = (date - greg::date(1970, 1, 1)).days() * kSecondsPerDay + tod;
    if (seconds < 0)
        return false;
    return host.setClock(seconds, utc.nanoseconds / 1000);
}

bool isCalendarDate(int year, int month, int day)
{
    try {
        toDate(year, month, day);
        return true;
    } catch (const std::out_of_range&) {
        return false;
    }
}

TimeSpan timeDifference(const DateTime& a, const DateTime& b)
{
    const greg::date dateA = toDate(a.year, a.month, a.day);
    const greg::date dateB = toDate(b.year, b.month, b.day);
    TimeSpan span;
    // Whole seconds first, the fraction apart: 10.2 s less 9.7 s on the same day gives 1 s and
    // -500,000,000 ns, which the borrow below turns into {0, 500,000,000}. One borrow is enough
    // while both inputs keep their nanoseconds in 0..999,999,999.
    span.seconds = (int64_t{dateA.day_number()} - int64_t{dateB.day_number()}) * kSecondsPerDay + timeOfDay(a) - timeOfDay(b);
    span.nanoseconds = a.nanoseconds - b.nanoseconds;
    if (span.nanoseconds < 0) {
        span.nanoseconds += kNanosecondsPerSecond;
        --span.seconds;
    }
    return span;
}

DateTime& subtractTimeSpan(DateTime& record, const TimeSpan& span)
{
    int32_t nanoseconds = record.nanoseconds - span.nanoseconds;
    int64_t borrow = 0;
    if (nanoseconds < 0) {
        nanoseconds += kNanosecondsPerSecond;
        borrow = 1;
    }
    // Seconds relative to the record's own midnight; outside 0..86399 the date has to move.
    int64_t s = timeOfDay(record) - borrow - span.seconds;
    if (s < 0 || s >= kSecondsPerDay) {
        // Division truncates towards zero, so a negative remainder needs one day less to round
        // down: s = -1 gives 0, then -1, and the time becomes 86399. An exact -86400 gives -1 with
        // no remainder and stays.
        int64_t days = s / kSecondsPerDay;
        if (s % kSecondsPerDay < 0)
            --days;
        // The date is validated only when the day changes. An invalid one throws here, before any
        // field of the record has been written.
        const greg::date moved = toDate(record.year, record.month, record.day) + greg::date_duration(days);
        const greg::date::ymd_type ymd = moved.year_month_day();
        record.year = static_cast<int16_t>(ymd.year);
        record.month = static_cast<int8_t>(ymd.month.as_number());
        record.day = static_cast<int8_t>(ymd.day);
        s -= days * kSecondsPerDay;
    }
    record.nanoseconds = nanoseconds;
    record.hour = static_cast<int8_t>(s / 3600);
    record.minute = static_cast<int8_t>(s / 60 % 60);
    record.second = static_cast<int8_t>(s % 60);
    return record;
}

DateTime& addTimeSpan(DateTime& record, const TimeSpan& span)
{
    // The negation keeps nanoseconds positive, as TimeSpan requires: {1, 250,000,000} becomes {-2,
    // 750,000,000}, which is -1.25 s.
    const TimeSpan negated = span.nanoseconds != 0 ? TimeSpan{-span.seconds - 1, kNanosecondsPerSecond - span.nanoseconds}
                                                   : TimeSpan{-span.seconds, 0};
    return subtractTimeSpan(record, negated);
}

DateTime operator+(DateTime record, const TimeSpan& span)
{
    return addTimeSpan(record, span);
}

DateTime operator-(DateTime record, const TimeSpan& span)
{
    return subtractTimeSpan(record, span);
}

std::string formatDateTime(const DateTime& r)
{
    std::ostringstream text;
    // The int conversions make the int8_t fields print as numbers; a stream would write them as
    // characters.
    text << int{r.year} << '-' << int{r.month} << '-' << int{r.day} << "; " << int{r.hour} << ':' << int{r.minute} << ':'
         << (r.second + r.nanoseconds / 1e9);
    return text.str();
}

DateTime nowUtc()
{
    return fromPtime(ptime::microsec_clock::universal_time());
}

std::string nowUtcIsoText()
{
    return ptime::to_iso_extended_string(ptime::microsec_clock::universal_time()) + "Z";
}

uint32_t localTimeOfDayUs32()
{
    // A day has 86,400,000,000 microseconds, so the result wraps about every 71.6 minutes: 02:00
    // is 7,200,000,000, returned as 2,905,032,704.
    const int64_t us = ptime::microsec_clock::local_time().time_of_day().total_microseconds();
    return static_cast<uint32_t>(static_cast<uint64_t>(us));
}

} // namespace uni
