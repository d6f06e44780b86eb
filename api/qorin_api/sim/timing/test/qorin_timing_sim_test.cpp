/*
 * Checks the simulated clock and time-stamp registers by writing and reading them on board 0, with
 * a fake clock and a fixed time zone in force. The fixture installs both before a test body runs
 * and puts the earlier ones back afterwards. A test picks the instant through setLocalTime or by
 * moving fakeUtcMicros, then compares registers with codes worked out by hand. Reading the time
 * code or the UTC seconds latches the matching fraction register, so the order of reads matters.
 */
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/sim/timing/sim_clock.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace qorin_timing_sim_test {

constexpr uint32_t bar1 = 1;
constexpr uint32_t timeCode = 0xA0;
constexpr uint32_t year = 0xA4;
constexpr uint32_t milliseconds = 0xB8;
constexpr uint32_t command = 0xBC;
constexpr uint32_t utcSeconds = 0xC00;
constexpr uint32_t utcNanoseconds = 0xC08;

// Global because SimClockFunction is a plain function pointer and cannot carry a fixture object.
int64_t fakeUtcMicros = 0;
int64_t fakeClock()
{
    return fakeUtcMicros;
}

// A fixed zone three hours east of UTC, without daylight saving.
constexpr const char* testZone = "TST-3";

class QorinTimingSimTest : public sim_test::SimSystemTest {
protected:
    QorinTimingSimTest() : previousClock_(sim::setSimClock(&fakeClock))
    {
        // The text is copied before the setenv below, which may invalidate the pointer that getenv
        // returned.
        if (const char* zone = std::getenv("TZ"))
            previousZone_ = zone;
        setenv("TZ", testZone, 1);
        tzset();
        // Has to follow tzset, since mktime converts by the zone in force: 13:45:07 here becomes
        // 10:45:07 UTC.
        setLocalTime(2024, 2, 1, 13, 45, 7, 250000);
    }
    ~QorinTimingSimTest() override
    {
        sim::setSimClock(previousClock_);
        if (previousZone_)
            setenv("TZ", previousZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static void setLocalTime(int y, int month, int day, int hour, int minute, int second, int micros)
    {
        std::tm local {};
        local.tm_year = y - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = 0;
        fakeUtcMicros = static_cast<int64_t>(std::mktime(&local)) * 1'000'000 + micros;
    }

    void write(uint32_t offset, uint32_t value) { EXPECT_EQ(system->registerWrite(0, bar1, offset, value), ApiSuccess); }
    uint32_t read(uint32_t offset) { return SimSystemTest::read(0, bar1, offset); }

    void setSyncInMode(int board, TimeSourceName mode)
    {
        boards[board].record.m_sync_settings.SyncIn.mode = static_cast<uint32_t>(mode);
    }

private:
    sim::SimClockFunction previousClock_;
    // Empty when TZ was not set, in which case the destructor removes the variable instead of
    // giving it a value.
    std::optional<std::string> previousZone_;
};

// Digit by digit, the way the time reader's time code is laid out.
uint32_t expectedTimeCode(int hour, int minute, int second, int dayCount)
{
    // For 13:45:07 with day count 33 the sum is 0x7 + 0x280 + 0x2000 + 0xC000 + 0x40000 + 0x600000
    // + 0x6000000 = 0x0664E287.
    uint32_t code = 0;
    code += static_cast<uint32_t>(second % 10) << 0;
    code += static_cast<uint32_t>(second / 10) << 4;
    code += static_cast<uint32_t>(minute % 10) << 7;
    code += static_cast<uint32_t>(minute / 10) << 11;
    code += static_cast<uint32_t>(hour % 10) << 14;
    code += static_cast<uint32_t>(hour / 10) << 18;
    code += static_cast<uint32_t>(dayCount % 10) << 21;
    code += static_cast<uint32_t>(dayCount / 10 % 10) << 25;
    code += static_cast<uint32_t>(dayCount / 100) << 29;
    return code;
}

TEST_F(QorinTimingSimTest, TimeCodeLatchesTheMillisecondsOfTheDay)
{
    setUpBoards({TAT_TIMING});
    EXPECT_EQ(read(milliseconds), 0u) << "nothing latched yet";

    // 1 February is day 32 of the year; the day count runs one ahead.
    EXPECT_EQ(read(timeCode), expectedTimeCode(13, 45, 7, 33));
    EXPECT_EQ(read(timeCode), 0x0664E287u);
    const uint32_t millisecondOfDay = ((13 * 60 + 45) * 60 + 7) * 1000 + 250;
    // The upper half of the register keeps the low 16 bits of the millisecond of the day:
    // 49,507,250 modulo 65,536 is 27,570, or 0x6BB2. The higher bits are lost in the cut to 32
    // bits.
    EXPECT_EQ(read(milliseconds), static_cast<uint32_t>(uint64_t {millisecondOfDay} << 16));
    EXPECT_EQ(read(milliseconds), 0x6BB20000u);

    // The latch moves only with the next time-code read.
    fakeUtcMicros += 1'000;
    EXPECT_EQ(read(milliseconds), 0x6BB20000u);
    read(timeCode);
    EXPECT_EQ(read(milliseconds), (millisecondOfDay + 1) << 16);
}

TEST_F(QorinTimingSimTest, DayCountRunsOneAheadOfTheDayOfYear)
{
    setUpBoards({TAT_TIMING});
    struct Case {
        int y, month, day, hour, dayCount;
    };
    // The cases cover the first day (1 + 1), the last day of a common year (365 + 1) and of a leap
    // year (366 + 1), and day 100, whose count 101 has a zero in the tens.
    for (const Case& c : {Case {2023, 1, 1, 0, 2}, Case {2023, 12, 31, 23, 366}, Case {2024, 12, 31, 9, 367},
                          Case {2024, 4, 9, 20, 101}}) {
        // One microsecond before the next second the code must still show 59, so the fraction is
        // dropped and not rounded.
        setLocalTime(c.y, c.month, c.day, c.hour, 59, 59, 999'999);
        EXPECT_EQ(read(timeCode), expectedTimeCode(c.hour, 59, 59, c.dayCount)) << c.y << "-" << c.month << "-" << c.day;
    }
}

TEST_F(QorinTimingSimTest, YearRegisterHoldsTwoDigitsFrom2000)
{
    setUpBoards({TAT_TIMING});
    struct Case {
        int y;
        uint32_t value;
    };
    // 1999 tells a floor at 2000 from a plain remainder, which would give 0x99. The digits are
    // decimal, one per four bits, so 2024 reads 0x24.
    for (const Case& c : {Case {1999, 0x00}, Case {2000, 0x00}, Case {2024, 0x24}, Case {2099, 0x99}, Case {2100, 0x00}}) {
        setLocalTime(c.y, 6, 15, 12, 0, 0, 0);
        EXPECT_EQ(read(year), c.value) << c.y;
    }
}

TEST_F(QorinTimingSimTest, CommandBitStaysSetForTwoAndAHalfSeconds)
{
    setUpBoards({TAT_TIMING});
    EXPECT_EQ(read(command), 0x50000u) << "bits 16 and 18 always read 1";

    write(command, 0x3);
    EXPECT_EQ(read(command), 0x50003u);
    fakeUtcMicros += 2'500'000;
    EXPECT_EQ(read(command), 0x50003u) << "not yet later than the end";
    fakeUtcMicros += 1;
    EXPECT_EQ(read(command), 0x50002u);

    // Without bit 0 a write does not start the busy time.
    write(command, 0x1);
    fakeUtcMicros += 1'000'000;
    // Falls 1 s into the 2.5 s begun by the write before it, yet bit 0 reads 0 at once: it shows 1
    // only while the last written value has it and the busy time runs.
    write(command, 0x40000);
    EXPECT_EQ(read(command), 0x50000u);
    write(command, 0x1);
    EXPECT_EQ(read(command), 0x50001u);
    fakeUtcMicros += 3'000'000;
    EXPECT_EQ(read(command), 0x50000u);
}

TEST_F(QorinTimingSimTest, UtcSecondsLatchTheNanoseconds)
{
    setUpBoards({TAT_CTRL});
    EXPECT_EQ(read(utcNanoseconds), 0u);
    fakeUtcMicros = 1'700'000'000'123'456;
    EXPECT_EQ(read(utcSeconds), 1'700'000'000u);
    EXPECT_EQ(read(utcNanoseconds), 123'456'000u);
    fakeUtcMicros += 2'000'001;
    EXPECT_EQ(read(utcNanoseconds), 123'456'000u) << "until the next seconds read";
    EXPECT_EQ(read(utcSeconds), 1'700'000'002u);
    EXPECT_EQ(read(utcNanoseconds), 123'457'000u);
    // Past 2106 the seconds keep their low 32 bits.
    fakeUtcMicros = (int64_t {1} << 32) * 1'000'000 + 5'000'000;
    // The clock stands at 2^32 + 5 seconds, of which the low 32 bits are 5.
    EXPECT_EQ(read(utcSeconds), 5u);
}

struct RawModeCase {
    QorinBoardType type;
    const char* name;
    std::optional<TimeSourceName> source; // empty: the record as created (mode 0, "Disable")
    bool raw;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RawModeCase.
void PrintTo(const RawModeCase& c, std::ostream* out)
{
    *out << "type " << c.type << " \"" << c.name << "\" source "
         << (c.source ? std::to_string(static_cast<int>(*c.source)) : "none");
}

class QorinTimingSimRawModeTest : public QorinTimingSimTest, public ::testing::WithParamInterface<RawModeCase> {};

TEST_P(QorinTimingSimRawModeTest, GenerationThreeWithoutTimeSourceReadsBackWhatWasWritten)
{
    const RawModeCase& c = GetParam();
    boards[0].internalName = c.name;
    if (c.source)
        setSyncInMode(0, *c.source);
    setUpBoards({c.type});
    write(timeCode, 0x1234);
    write(year, 0x55);
    write(milliseconds, 0x77);
    if (c.raw) {
        EXPECT_EQ(read(timeCode), 0x1234u);
        EXPECT_EQ(read(year), 0x55u);
        // Even after a time-code read the milliseconds stay 0 in raw mode, and the written 0x77
        // does not come back either.
        EXPECT_EQ(read(milliseconds), 0u);
    } else {
        EXPECT_EQ(read(timeCode), 0x0664E287u);
        EXPECT_EQ(read(year), 0x24u);
        EXPECT_EQ(read(milliseconds), 0x6BB20000u);
    }
}

// GPS, IRIG and PTP count as time sources; PPS and VCXO do not. The short name matches in either
// case, and TAT_CTRL_V2 goes raw by its type, while TAT_CTRL does not even with a "v3" name. Tests
// are named by index because board names contain hyphens, which GoogleTest does not allow in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Boards, QorinTimingSimRawModeTest,
    ::testing::Values(RawModeCase {TAT_TIMING, "timing-V3", TimeSourceName::PPS, true},
                      RawModeCase {TAT_TIMING, "timing-v3", TimeSourceName::GPS, false},
                      RawModeCase {TAT_TIMING, "timing-v3", TimeSourceName::IRIG, false},
                      RawModeCase {TAT_TIMING, "timing-v3-noconnectorpanel", TimeSourceName::VCXO, true},
                      // The long suffix matches only as written.
                      RawModeCase {TAT_TIMING, "TIMING-V3-NOCONNECTORPANEL", std::nullopt, false},
                      RawModeCase {TAT_TIMING, "timing-v2", std::nullopt, false},
                      RawModeCase {TAT_CTRL_V2, "", TimeSourceName::GPS, false},
                      RawModeCase {TAT_CTRL_V2, "", TimeSourceName::PTP, false},
                      RawModeCase {TAT_CTRL_V2, "", TimeSourceName::Disable, true},
                      RawModeCase {TAT_CTRL, "ctrl-v3", std::nullopt, false}),
    [](const ::testing::TestParamInfo<RawModeCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(QorinTimingSimTest, TimingV3FollowsTheRecordsSyncInModeAsItChanges)
{
    boards[0].internalName = "timing-v3";
    setUpBoards({TAT_TIMING});
    write(timeCode, 0x1234);
    EXPECT_EQ(read(timeCode), 0x1234u) << "a new record's mode is Disable";
    setSyncInMode(0, TimeSourceName::PTP);
    EXPECT_EQ(read(timeCode), 0x0664E287u) << "an external time source";
    boards[0].record.m_sync_settings.SyncIn.mode = 0x7FFFFC00u; // PARAM_NOT_USED
    // The value written at the start was kept while the clock was showing, so it reappears once
    // the mode is again none of the time sources.
    EXPECT_EQ(read(timeCode), 0x1234u);
}

} // namespace qorin_timing_sim_test
