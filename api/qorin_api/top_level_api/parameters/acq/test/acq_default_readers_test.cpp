/*
 * Tests how default values are read from a board's property tree and how a point in time is split
 * into system-time parts or a Unix time. The reader tests build a property in memory, set its
 * Default and Unit attributes and compare the group reader with the sub-property reader. The
 * conversion tests need no board and use fixed dates.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_default_readers.h"

#include "acq_test_fixture.h"
#include "qorin_api/units/unit_table.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace acq_default_readers_test {

using namespace acq_test;
using boost::gregorian::date;
using boost::posix_time::microseconds;
using boost::posix_time::ptime;
using boost::posix_time::time_duration;

class AcqDefaultReaders : public ::testing::Test {
protected:
    Prop::Property& property(const char* name) { return *board.groups["AcqProp"].getProperties()[name]; }
    Prop::Property& child(const char* name) { return *property("Timing").child(name); }

    // This wrapper and sub() below start from an empty variant, so what a test sees was written by
    // the reader under test. The type argument selects the kind of the answer.
    ValueVariant group(const char* name, int type)
    {
        ValueVariant out;
        GetAcqGroupPropertyDefault(out, &board, "AcqProp", name, type);
        return out;
    }
    ValueVariant sub(const char* name, int type)
    {
        ValueVariant out;
        GetAcqSubPropertyDefault(out, &board, "AcqProp", "Timing", name, type);
        return out;
    }

    Prop::Board board {0};
};

// The "Default" text is a position among the elements, in both readers.
TEST_F(AcqDefaultReaders, DefaultIsAPositionAmongTheElements)
{
    struct Case {
        const char* selector; // null: no "Default" attribute
        bool found;
    };
    // Three elements make 0 to 2 the valid positions, so "2" finds 50. "2abc" still reads as 2,
    // while "3" is one past the end and "x2" does not begin with a number.
    const std::vector<Case> cases {
        {"2", true}, {"2abc", true}, {"3", false}, {"x2", false}, {"-1", false}, {"", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        // The same content goes into the group property and its Timing child, so both readers must
        // give equal answers. The reset drops the elements and attributes of the previous case.
        for (Prop::Property* p : {&property("Rate"), &child("Rate")}) {
            *p = {};
            floats(*p, {10.0F, 20.0F, 50.0F});
            if (c.selector != nullptr)
                setAttribute(*p, "Default", c.selector);
        }
        for (const bool isChild : {false, true}) {
            const ValueVariant f = isChild ? sub("Rate", kDefaultFloat) : group("Rate", kDefaultFloat);
            const ValueVariant dw = isChild ? sub("Rate", kDefaultCode) : group("Rate", kDefaultCode);
            // 7 stands for a type without a reader of its own; the checks expect it to be answered
            // like kDefaultCode.
            const ValueVariant other = isChild ? sub("Rate", 7) : group("Rate", 7);
            EXPECT_EQ(f.kind(), ValueVariant::F);
            EXPECT_EQ(dw.kind(), ValueVariant::DW);
            // A failed lookup gives the not-used marker in the requested kind, not an empty
            // variant.
            EXPECT_EQ(f.getF(), c.found ? 50.0F : kNotUsedFloat) << (c.selector ? c.selector : "none") << isChild;
            EXPECT_EQ(dw.getDW(), c.found ? 50u : kNotUsedCode) << (c.selector ? c.selector : "none") << isChild;
            EXPECT_EQ(other.getDW(), dw.getDW());
        }
    }
    EXPECT_EQ(group("Missing", kDefaultCode).getDW(), kNotUsedCode);
    EXPECT_EQ(sub("Missing", kDefaultFloat).getF(), kNotUsedFloat);
    ValueVariant out;
    // A null board is accepted and gives the marker value with an invalid unit.
    GetAcqGroupPropertyDefault(out, nullptr, "AcqProp", "Rate", kDefaultScalar);
    EXPECT_EQ(out.getScalar().value, kNotUsedFloat);
    EXPECT_EQ(out.getScalar().unit, UNIT_INVALID);
}

TEST_F(AcqDefaultReaders, ScalarFromTheElementOrTheUnitAttribute)
{
    const int32_t seconds = unitCodeFromName("sec");
    // Stops the test if the unit name is unknown; otherwise the cases below would compare one
    // invalid code with another.
    ASSERT_NE(seconds, UNIT_INVALID);
    struct Case {
        const char* unit; // null: no "Unit" attribute
        bool scalarElement;
        float value;
        int32_t code;
    };
    // A plain 0.25 needs a known Unit to become a scalar. With a missing or unknown unit the value
    // is dropped as well, so the marker comes back and not 0.25.
    const std::vector<Case> cases {
        {"sec", false, 0.25F, seconds},
        {nullptr, false, kNotUsedFloat, UNIT_INVALID},
        {"furlong", false, kNotUsedFloat, UNIT_INVALID},
        {nullptr, true, 2.0F, seconds}, // the element's own unit wins
    };
    for (const Case& c : cases) {
        Prop::Property& p = property("StartDelay");
        p = {};
        if (c.scalarElement)
            p.getElements().emplace_back(ValueVariant(Scalar {2.0F, seconds}));
        else
            floats(p, {0.25F});
        // Position 0 is the only element, so each case differs just in the element's kind and its
        // unit.
        setAttribute(p, "Default", "0");
        if (c.unit != nullptr)
            setAttribute(p, "Unit", c.unit);
        const Scalar s = group("StartDelay", kDefaultScalar).getScalar();
        EXPECT_EQ(s.value, c.value) << (c.unit ? c.unit : "none");
        EXPECT_EQ(s.unit, c.code) << (c.unit ? c.unit : "none");
    }
}

// Builds a time from calendar parts, with the microseconds added separately so that whole-second
// cases can leave them out.
ptime at(int year, int month, int day, int hour, int minute, int second, int64_t us = 0)
{
    return ptime(date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                      static_cast<unsigned short>(day)),
                 time_duration(hour, minute, second) + microseconds(us));
}

// Expected values from Python's datetime.
TEST(AcqSystemTimeConversions, CalendarPartsWithTheDayOfTheYearFromOne)
{
    struct Case {
        ptime t;
        float year;
        float day;
        float second;
    };
    // 1 March 2024 is day 31 + 29 + 1 = 61, and 12:34:56 is 43200 + 2040 + 56 = 45296 seconds. The
    // last case shows day 366 of a leap year and that 999999 microseconds do not round the second
    // up.
    const std::vector<Case> cases {
        {at(2024, 3, 1, 12, 34, 56, 789000), 2024.0F, 61.0F, 45296.0F},
        {at(2025, 1, 1, 0, 0, 0), 2025.0F, 1.0F, 0.0F},
        {at(2024, 12, 31, 23, 59, 59, 999999), 2024.0F, 366.0F, 86399.0F},
    };
    for (const Case& c : cases) {
        BOARD_ACQUISITION_PROP p;
        // Preset to a value other than 0, so the check below proves that the conversion clears it.
        p.SystemTimeSubSec = 5.0F;
        SysTimeFromPtime(p, c.t);
        EXPECT_EQ(p.SystemTimeYear, c.year);
        EXPECT_EQ(p.SystemTimeDay, c.day) << c.t;
        EXPECT_EQ(p.SystemTimeSec, c.second) << c.t;
        EXPECT_EQ(p.Reserved22, kNotUsedCode);
        EXPECT_EQ(p.SystemTimeSubSec, 0.0F);
    }
    BOARD_ACQUISITION_PROP p;
    // A time without a date has no calendar parts, so the conversion throws instead of storing
    // markers.
    EXPECT_THROW(SysTimeFromPtime(p, ptime(boost::posix_time::not_a_date_time)), std::out_of_range);
}

TEST(AcqSystemTimeConversions, UnixTimeFromTheGregorianDayCount)
{
    // The two constants belong together: 2440588 days times 86400 seconds times 1000000 gives the
    // epoch in microseconds.
    EXPECT_EQ(date(1970, 1, 1).julian_day(), 2440588);
    EXPECT_EQ(kUnixEpochMicroseconds, 210866803200000000LL);
    struct Case {
        ptime t;
        int32_t seconds;
        int32_t nanoseconds;
    };
    // Half a second before the epoch gives 0 seconds and -500000000 nanoseconds, so the sign is
    // carried by the nanoseconds alone. The last case is 4294967295 seconds, stored as -1.
    const std::vector<Case> cases {
        {at(1970, 1, 1, 0, 0, 1, 500000), 1, 500000000},
        {at(2023, 11, 14, 22, 13, 20), 1700000000, 0},
        {at(1969, 12, 31, 23, 59, 59, 500000), 0, -500000000}, // truncated toward zero
        // Past 2038 the seconds keep their low 32 bits, correct when read unsigned.
        {at(2106, 2, 7, 6, 28, 15), -1, 0},
    };
    for (const Case& c : cases) {
        AcqUnixTime u;
        UnixTimestampFromPtime(u, c.t);
        EXPECT_EQ(u.seconds, c.seconds) << c.t;
        EXPECT_EQ(u.nanoseconds, c.nanoseconds) << c.t;
    }
    AcqUnixTime u;
    // Positive infinity does not throw. The expected seconds are the low 32 bits of the largest
    // 64-bit number divided by 1000000, with no epoch subtracted.
    UnixTimestampFromPtime(u, ptime(boost::posix_time::pos_infin));
    EXPECT_EQ(static_cast<uint32_t>(u.seconds),
              static_cast<uint32_t>(std::numeric_limits<int64_t>::max() / 1000000));
}

} // namespace acq_default_readers_test
