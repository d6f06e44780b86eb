/*
 * Checks the calendar and clock functions of uni: setting the system time, date validation,
 * arithmetic with time spans, text output and reading the current time. The setSystemTime tests
 * run against FakeClockAccess, whose switches make single steps fail and whose counters show the
 * order kept: look for the permitted capability, raise it, convert the date, set the clock, drop
 * the capability. The arithmetic and text tests are plain tables of inputs and results. The
 * current-time and capability tests use the real clock and the real process, so they compare
 * against bounds or against what the process is permitted.
 */
#include "uni/calendar_time.h"
#include "uni/capabilities.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace calendar_time_test {

// The casts are needed because list initialisation refuses to narrow an int. Values outside a
// field's type would wrap, so the tables keep to what fits: year 10000 still fits 16 bits.
uni::DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int32_t ns = 0)
{
    return {static_cast<int16_t>(year), static_cast<int8_t>(month), static_cast<int8_t>(day),
            static_cast<int8_t>(hour), static_cast<int8_t>(minute), static_cast<int8_t>(second), ns};
}

// Stands in for libcap and settimeofday: records what setSystemTime asks of the host.
class FakeClockAccess : public uni::IfSystemClockAccess {
public:
    bool permitted = true;
    bool raiseWorks = true;
    bool clockWorks = true;
    int raises = 0;
    int drops = 0;
    // Stays empty until setClock is called, which tells a clock that was never touched from one
    // that refused the value.
    std::optional<std::pair<int64_t, int64_t>> clock;

    bool hasCapability(int32_t capability, int32_t set) override
    {
        // Yes is answered for the permitted set alone; a caller asking about the effective set
        // would be told no.
        return capability == uni::kCapSysTime && set == uni::kCapPermitted && permitted;
    }
    bool raiseCapability(int32_t capability, int32_t set) override
    {
        // A wrong capability or set fails the test that is running, without ending it.
        EXPECT_EQ(capability, uni::kCapSysTime);
        EXPECT_EQ(set, uni::kCapEffective);
        ++raises;
        return raiseWorks;
    }
    bool dropCapability(int32_t capability, int32_t set) override
    {
        EXPECT_EQ(capability, uni::kCapSysTime);
        EXPECT_EQ(set, uni::kCapEffective);
        ++drops;
        return true;
    }
    bool setClock(int64_t seconds, int64_t microseconds) override
    {
        // Recorded before the outcome is decided, so a refused attempt is visible too.
        clock = {seconds, microseconds};
        return clockWorks;
    }
};

// The time must reach the host as whole seconds and microseconds since 1970, with one raise
// matched by one drop.
TEST(SetSystemTime, SetsTheClockUnderTheRaisedCapability)
{
    struct Case {
        const char* label;
        uni::DateTime time;
        int64_t seconds;
        int64_t microseconds;
    };
    // In the last row one negative field turns the whole time of day round: -1 h 30 min counts as
    // -5400 s, so 2 January 1970 gives 86400 - 5400 = 81000, which is 22:30 on 1 January. In the
    // row before, 123456789 ns become 123456 us, cut and not rounded.
    const Case cases[] = {
        {"the epoch itself", at(1970, 1, 1), 0, 0},
        {"microseconds truncated", at(2024, 5, 3, 14, 7, 9, 123'456'789), 1714745229, 123456},
        {"a negative field negates the time of day", at(1970, 1, 2, -1, 30, 0), 86400 - 5400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeClockAccess host;
        EXPECT_TRUE(uni::setSystemTime(c.time, host));
        ASSERT_TRUE(host.clock.has_value());
        EXPECT_EQ(host.clock->first, c.seconds);
        EXPECT_EQ(host.clock->second, c.microseconds);
        EXPECT_EQ(host.raises, 1);
        EXPECT_EQ(host.drops, 1);
    }
}

// These are valid dates, so the answer is false and not an exception. The capability was already
// raised by then and must still be dropped.
TEST(SetSystemTime, RefusesInstantsBeforeTheEpoch)
{
    for (const uni::DateTime& t : {at(1969, 12, 31, 23, 59, 59), at(1850, 6, 1)}) {
        FakeClockAccess host;
        EXPECT_FALSE(uni::setSystemTime(t, host));
        EXPECT_FALSE(host.clock.has_value());
        EXPECT_EQ(host.drops, 1);
    }
}

TEST(SetSystemTime, InvalidDatesThrowAfterTheCapabilityWasDropped)
{
    struct Case {
        uni::DateTime time;
        const char* message;
    };
    // The month is valid in the day rows, and the message tells a day outside 1..31 from one that
    // this month lacks.
    const Case cases[] = {
        {at(2023, 4, 31), "Day of month is not valid for year"},
        {at(2023, 2, 29), "Day of month is not valid for year"},
        {at(2023, 4, 0), "Day of month value is out of range 1..31"},
        {at(2023, 13, 1), "Month number is out of range 1..12"},
        {at(10000, 1, 1), "Year is out of valid range: 1400..9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FakeClockAccess host;
        try {
            // The exception has to leave setSystemTime with the capability already dropped,
            // otherwise the process would go on with the right to set the clock.
            uni::setSystemTime(c.time, host);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(host.drops, 1);
        EXPECT_FALSE(host.clock.has_value());
    }
}

TEST(SetSystemTime, NeedsThePermittedCapabilityAndAWorkingClock)
{
    // 31 April would throw if it were converted, so a plain false shows that the permission is
    // checked first.
    FakeClockAccess notPermitted;
    notPermitted.permitted = false;
    EXPECT_FALSE(uni::setSystemTime(at(2023, 4, 31), notPermitted)); // record not even looked at
    EXPECT_EQ(notPermitted.raises, 0);

    FakeClockAccess noRaise;
    noRaise.raiseWorks = false;
    EXPECT_FALSE(uni::setSystemTime(at(2024, 1, 1), noRaise));
    EXPECT_FALSE(noRaise.clock.has_value());
    // Nothing was raised, so there is nothing to drop.
    EXPECT_EQ(noRaise.drops, 0);

    FakeClockAccess refusing;
    refusing.clockWorks = false;
    EXPECT_FALSE(uni::setSystemTime(at(2024, 1, 1), refusing));
    // A clock that refuses the time changes the result but not the duty to drop the capability.
    EXPECT_EQ(refusing.drops, 1);
}

// The kernel's 64-bit nanosecond bound less 30 years of uptime: the second before
// 2232-04-18T23:47:16 UTC.
TEST(LatestSystemClockSecond, IsTheLastSecondTheKernelTakes)
{
    // INT64_MAX nanoseconds are 9223372036 whole seconds; 30 years of 365 days take off 946080000,
    // which leaves 8277292036 as the first second refused.
    EXPECT_EQ(uni::kLatestSystemClockSecond + 1, INT64_MAX / 1'000'000'000 - int64_t {30} * 365 * 86400);
    const uni::DateTime last {2232, 4, 18, 23, 47, 15, 0};
    EXPECT_EQ(uni::timeDifference(last, uni::DateTime {1970, 1, 1, 0, 0, 0, 0}),
              (uni::TimeSpan {uni::kLatestSystemClockSecond, 0}));
}

TEST(IsCalendarDate, AcceptsTheDaysTheConversionsAccept)
{
    struct Case {
        int year;
        int month;
        int day;
        bool valid;
    };
    // The valid years are 1400 to 9999. 2000 is a leap year and 2100 is not, as centuries need to
    // be divisible by 400. 65536 + 2024 would look like 2024 if the year were cut to 16 bits
    // before the check.
    const Case cases[] = {
        {2024, 2, 29, true}, {2000, 2, 29, true}, {2023, 2, 29, false}, {2100, 2, 29, false},
        {2023, 4, 30, true}, {2023, 4, 31, false}, {2023, 1, 0, false}, {2023, 13, 1, false},
        {2023, 0, 1, false}, {1400, 1, 1, true}, {1399, 12, 31, false}, {9999, 12, 31, true},
        {10000, 1, 1, false}, {0, 1, 1, false}, {-1, 1, 1, false}, {65536 + 2024, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uni::isCalendarDate(c.year, c.month, c.day), c.valid) << c.year << '-' << c.month << '-' << c.day;
}

// Each row is run through the operator and through the in-place function, which must agree.
TEST(DateTimeArithmetic, SpansMoveThroughTheCalendar)
{
    struct Case {
        const char* label;
        uni::DateTime start;
        bool add;
        uni::TimeSpan span;
        uni::DateTime expected;
    };
    // The nanoseconds of a span count forward from its seconds, so minus half a second is written
    // {-1, 500000000}. In the last row 365 of the 400 days lead to 1 January 2024 and the other 35
    // to 5 February.
    const Case cases[] = {
        {"back a day into a leap day", at(2024, 3, 1), false, {86400, 0}, at(2024, 2, 29)},
        {"back a second", at(2024, 3, 1), false, {1, 0}, at(2024, 2, 29, 23, 59, 59)},
        {"half a second into the new year", at(2023, 12, 31, 23, 59, 59, 500'000'000), true, {0, 500'000'000},
         at(2024, 1, 1)},
        {"within the day", at(2023, 5, 5, 10, 0, 0), true, {3600 + 61, 0}, at(2023, 5, 5, 11, 1, 1)},
        {"minus half a second", at(2023, 1, 1), true, {-1, 500'000'000}, at(2022, 12, 31, 23, 59, 59, 500'000'000)},
        {"many days ahead", at(2023, 1, 1, 12), true, {400 * 86400LL, 0}, at(2024, 2, 5, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const uni::DateTime result = c.add ? c.start + c.span : c.start - c.span;
        EXPECT_EQ(result, c.expected) << uni::formatDateTime(result);
        uni::DateTime inPlace = c.start;
        uni::DateTime& returned = c.add ? uni::addTimeSpan(inPlace, c.span) : uni::subtractTimeSpan(inPlace, c.span);
        // The in-place functions return a reference to their own argument, not to a copy.
        EXPECT_EQ(&returned, &inPlace);
        EXPECT_EQ(inPlace, c.expected);
    }
    // Leaving the day needs a valid date.
    EXPECT_THROW(at(2023, 2, 30, 23) + (uni::TimeSpan{3600, 0}), std::out_of_range);
}

TEST(DateTimeArithmetic, Differences)
{
    const auto a = at(2024, 1, 1, 0, 0, 0, 250'000'000);
    const auto b = at(2023, 12, 31, 23, 59, 59, 750'000'000);
    EXPECT_EQ(uni::timeDifference(a, b), (uni::TimeSpan{0, 500'000'000}));
    // A negative difference keeps its nanoseconds positive: -0.5 s comes back as -1 s plus
    // 500000000 ns.
    EXPECT_EQ(uni::timeDifference(b, a), (uni::TimeSpan{-1, 500'000'000}));
    EXPECT_EQ(uni::timeDifference(at(2024, 3, 1), at(2024, 2, 1)), (uni::TimeSpan{29 * 86400, 0}));
    // A date outside the supported years throws here as well, even though only a difference is
    // wanted.
    EXPECT_THROW(uni::timeDifference(at(1300, 1, 1), b), std::out_of_range);
}

TEST(DateTimeText, FormatsWithoutLeadingZeros)
{
    EXPECT_EQ(uni::formatDateTime(at(2024, 5, 3, 14, 7, 9, 500'000'000)), "2024-5-3; 14:7:9.5");
    // Seconds and fraction together are rounded to six significant digits, so 9.123456789 becomes
    // 9.12346; with 14 seconds one decimal fewer would be left.
    EXPECT_EQ(uni::formatDateTime(at(2024, 5, 3, 14, 7, 9, 123'456'789)), "2024-5-3; 14:7:9.12346");
    EXPECT_EQ(uni::formatDateTime(at(2024, 12, 31, 0, 0, 0)), "2024-12-31; 0:0:0");
}

// 'd' stands for a digit, every other character for itself.
bool matchesIsoLayout(const std::string& text, const std::string& layout)
{
    if (text.size() != layout.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // isdigit needs the cast, because a negative char is outside the range it accepts.
        if (layout[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != layout[i])
            return false;
    }
    return true;
}

TEST(DateTimeText, CurrentTime)
{
    // std::time reads the coarse clock, which can still show the last second just after
    // the precise one turned: bracket with the clock nowUtc reads.
    const std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const uni::DateTime now = uni::nowUtc();
    const std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm epochDay{};
    // std::tm counts years from 1900 and months from 0.
    epochDay.tm_year = now.year - 1900;
    epochDay.tm_mon = now.month - 1;
    epochDay.tm_mday = now.day;
    epochDay.tm_hour = now.hour;
    epochDay.tm_min = now.minute;
    epochDay.tm_sec = now.second;
    // timegm reads the fields as UTC, so the result does not depend on the time zone of the
    // machine.
    const std::time_t seconds = ::timegm(&epochDay);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    // nowUtc delivers whole microseconds.
    EXPECT_EQ(now.nanoseconds % 1000, 0);

    const std::string iso = uni::nowUtcIsoText();
    // The fraction may be absent, but when present it has six digits.
    EXPECT_TRUE(matchesIsoLayout(iso, "dddd-dd-ddTdd:dd:ddZ") || matchesIsoLayout(iso, "dddd-dd-ddTdd:dd:dd.ddddddZ"))
        << iso;

    // Local time of day from the C library, in microseconds modulo 2^32.
    const auto local = [] {
        const auto nowUs = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        const std::time_t t = static_cast<std::time_t>(nowUs / 1'000'000);
        std::tm tm{};
        ::localtime_r(&t, &tm);
        const int64_t sinceMidnight = (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) * 1'000'000LL + nowUs % 1'000'000;
        // A day has 86400000000 us, far more than 32 bits hold, so the cast keeps the remainder.
        // At 01:11:35 the count 4295000000 becomes 32704.
        return static_cast<uint32_t>(sinceMidnight);
    };
    // Taken before the call under test, so that the difference below counts forward.
    const uint32_t expected = local();
    const uint32_t actual = uni::localTimeOfDayUs32();
    // Unsigned subtraction stays right when the counter wraps in between: 4 - 4294967290 gives 10.
    // The bound leaves two seconds for a slow machine.
    EXPECT_LT(static_cast<uint32_t>(actual - expected), 2'000'000u);
}

TEST(Capabilities, ReadRaiseAndDropOfTheOwnProcess)
{
    // An unknown capability number or set is answered with false and not with an exception.
    EXPECT_FALSE(uni::hasCapability(9999, uni::kCapEffective));
    EXPECT_FALSE(uni::hasCapability(uni::kCapSysTime, 7));
    EXPECT_FALSE(uni::raiseCapability(9999, uni::kCapEffective));
    EXPECT_FALSE(uni::dropCapability(9999, uni::kCapEffective));
    // Being able to set the time depends on the permitted set, since the effective flag can be
    // raised from it.
    EXPECT_EQ(uni::canSetSystemTime(), uni::hasCapability(uni::kCapSysTime, uni::kCapPermitted));
    if (!uni::canSetSystemTime())
        GTEST_SKIP() << "CAP_SYS_TIME is not permitted here";

    // Only the effective flag of this process changes, and it is put back.
    const bool wasEffective = uni::hasCapability(uni::kCapSysTime, uni::kCapEffective);
    // Dropped first, so that the raise below really has something to change. The permitted flag
    // stays, which is what lets the raise succeed.
    EXPECT_TRUE(uni::dropCapability(uni::kCapSysTime, uni::kCapEffective));
    EXPECT_FALSE(uni::hasCapability(uni::kCapSysTime, uni::kCapEffective));
    EXPECT_TRUE(uni::raiseCapability(uni::kCapSysTime, uni::kCapEffective));
    EXPECT_TRUE(uni::hasCapability(uni::kCapSysTime, uni::kCapEffective));
    if (!wasEffective)
        uni::dropCapability(uni::kCapSysTime, uni::kCapEffective);
}

} // namespace calendar_time_test
