#pragma once

#include <cstdint>
#include <string>

namespace uni {

// A calendar date and time; nothing validates it when it is set, the operations below
// validate what they use and throw Boost.DateTime's std::out_of_range errors for invalid
// dates ("Day of month value is out of range 1..31", "Month number is out of range 1..12",
// "Year is out of valid range: 1400..9999", "Day of month is not valid for year").
struct DateTime {
    int16_t year = 0;
    int8_t month = 0;
    int8_t day = 0;
    int8_t hour = 0;
    int8_t minute = 0;
    int8_t second = 0;
    int32_t nanoseconds = 0;

    bool operator==(const DateTime&) const = default;
};

// seconds + nanoseconds / 10^9, nanoseconds in 0..999,999,999: minus half a second is
// {-1, 500,000,000}.
struct TimeSpan {
    int64_t seconds = 0;
    int32_t nanoseconds = 0;

    bool operator==(const TimeSpan&) const = default;
};

// The latest second since the epoch that the system clock takes: Linux refuses every time
// from 2232-04-18T23:47:16 UTC on, its 64-bit nanosecond bound (9,223,372,036 s) less 30 years
// of uptime.
constexpr int64_t kLatestSystemClockSecond = 8'277'292'035;

// The host facilities that setting the clock needs.
class IfSystemClockAccess {
public:
    virtual ~IfSystemClockAccess() = default;
    virtual bool hasCapability(int32_t capability, int32_t set) = 0;
    virtual bool raiseCapability(int32_t capability, int32_t set) = 0;
    virtual bool dropCapability(int32_t capability, int32_t set) = 0;
    // Sets the wall clock; true when it took.
    virtual bool setClock(int64_t seconds, int64_t microseconds) = 0;
};

// libcap and settimeofday.
IfSystemClockAccess& hostClockAccess();

// Sets the system clock to a UTC time under CAP_SYS_TIME, raised only for the call. False
// without the permitted capability (before the record is looked at), when it cannot be
// raised, for instants before 1970 (a year before 1900 counts as 1900) and when the clock
// refuses.
bool setSystemTime(const DateTime& utc, IfSystemClockAccess& host = hostClockAccess());

// True when the day is one the operations here accept: in the Gregorian calendar, years
// 1400..9999. A caller that converts dates its own way asks this first.
bool isCalendarDate(int year, int month, int day);

TimeSpan timeDifference(const DateTime& a, const DateTime& b);
DateTime& addTimeSpan(DateTime& record, const TimeSpan& span);
DateTime& subtractTimeSpan(DateTime& record, const TimeSpan& span);
DateTime operator+(DateTime record, const TimeSpan& span);
DateTime operator-(DateTime record, const TimeSpan& span);

// "2024-5-3; 14:7:9.5": no leading zeros, seconds with six significant digits at most.
std::string formatDateTime(const DateTime& record);
DateTime nowUtc();
// ISO 8601 extended, a six-digit fraction only when there is one, then "Z".
std::string nowUtcIsoText();
// Microseconds since local midnight, modulo 2^32.
uint32_t localTimeOfDayUs32();

} // namespace uni
