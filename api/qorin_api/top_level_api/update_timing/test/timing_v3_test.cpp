/*
 * Checks the V3 timing updater, which takes its settings from the sync record and works on two
 * devices: board registers and the memory of the timing micro-controller. Tests set the sync-in
 * source and the connector modes, run the updater and compare the register log with the bytes left
 * in the fake memory. updateHardware writes the control word first; with sync-in source 2 the
 * micro-controller then gets its PTP settings, and a failure there can keep the remaining
 * registers from being written. The system time comes from the micro-controller's clock or, in
 * simulation, from the time registers.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_v3.h"
#include "qorin_api/top_level_api/update_timing/test/timing_board_fixture.h"
#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace timing_v3_test {

using namespace param_update_timing;
using timing_test::steps;
using u32s = std::vector<uint32_t>;

// Marks a sync-in float as not set, which suppresses the write of its register; zero would be a
// real value and be written.
constexpr float kUnset = 2147482624.0F;
constexpr uint32_t kPortRegister = 0x540;

uint64_t clockWord(uint32_t seconds, uint32_t nanoseconds)
{
    // The nanoseconds are widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return uint64_t {nanoseconds} << 32 | seconds;
}

class TimingV3_Test : public ::testing::Test, public timing_test::TimingBoard {
protected:
    // The tests keep their own pointer to the micro-controller given to the board, so they can
    // script failures and look into its memory while the updater uses it.
    TimingV3_Test()
    {
        withMcu(mcu);
        sync().SyncIn.PropCoeff = kUnset;
        sync().SyncIn.IntCoeff = kUnset;
        sync().SyncIn.ControlValue = kUnset;
    }
    // The flag is global, so it is cleared here even when a test fails halfway; otherwise later
    // tests would run as simulated.
    ~TimingV3_Test() override { simulationActive = false; }

    uint32_t mcuWord(uint32_t address) const
    {
        const auto& m = mcu->memory;
        // The bytes are in little-endian order. The top one is widened first, since a value such
        // as 0xA5 shifted by 24 does not fit the int it would be promoted to.
        return m[address] | m[address + 1] << 8 | m[address + 2] << 16 | uint32_t {m[address + 3]} << 24;
    }
    bool mcuWritten(uint32_t address) const
    {
        for (const auto& write : mcu->writes)
            if (write.first == address)
                return true;
        return false;
    }

    std::shared_ptr<timing_test::ClockMcu> mcu = std::make_shared<timing_test::ClockMcu>(0x06900C00);
    UpdateTimingV3 updater;
};

TEST_F(TimingV3_Test, SelectedByItsKeyInAnyCase)
{
    // This key has to match without regard to case, because an unknown key would give the legacy
    // updater and the cast would return null.
    describe("timingupdate_V3");
    EXPECT_NE(std::dynamic_pointer_cast<UpdateTimingV3>(createUpdateTiming(0)), nullptr);
}

TEST_F(TimingV3_Test, ControlWord)
{
    // The word is a read-modify-write. For source 3 with format 3, 0x0730 is read: the IRIG bits
    // are replaced by 0x0100, the source code adds 0x1000 and the coefficients set bit 1, giving
    // 0x1102. An inverted input sets bit 11, and a source or format without a code keeps the bits
    // that were read.
    const struct {
        uint32_t source, format, inverted;
        bool coefficients;
        uint32_t read, written;
    } cases[] = {
        {1, 5, 1, false, 0x00000001, 0x00000801}, // GPS keeps the IRIG bits
        {3, 3, 0, true, 0x00000730, 0x00001102},  // IRIG_B_DC
        {3, 4, 0, false, 0x00000802, 0x00001020}, // IRIG_A_TTL; bits 1 and 11 cleared
        {3, 7, 0, false, 0x00000730, 0x00001730}, // no such format: IRIG bits as read
        {0, 0, 0, false, 0x00000000, 0x00005000},
        {5, 0, 0, false, 0x00000000, 0x00005000}, // VCXO as Disable
        {2, 0, 0, false, 0x00007000, 0x00004000},
        {9, 0, 0, false, 0x00003000, 0x00003000}, // unknown source: code bits as read
    };
    for (const auto& c : cases) {
        sync().SyncIn.mode = c.source;
        sync().SyncIn.IRIGFormat = c.format;
        sync().SyncIn.InvertedInput = c.inverted;
        sync().SyncIn.PropCoeff = c.coefficients ? 1.0F : kUnset;
        sync().SyncIn.IntCoeff = c.coefficients ? 1.0F : kUnset;
        device.preset(1, kTimingStatusRegister, c.read);
        device.clearLog();
        // The return value is ignored because the rows include PTP, which involves the
        // micro-controller as well; just the control word matters here.
        updater.updateHardware(0);
        EXPECT_EQ(writesTo(kTimingStatusRegister), u32s {c.written}) << c.source << " " << c.format;
    }
}

TEST_F(TimingV3_Test, CoefficientsAndControlValue)
{
    // Values are truncated to 16 bits, with the integral part in the upper half: 300.7 and 2.2
    // give 300 (0x12C) and 2. A value outside the range becomes 0 and does not wrap, so 70000 is
    // written as 0 and not as 4464. One unset coefficient suppresses the write of both.
    const struct {
        float prop, integral, control;
        u32s d0, d4;
    } cases[] = {
        {300.7F, 2.2F, 7.9F, {0x0002012C}, {7}},
        {-0.5F, 65535.9F, -1.0F, {0xFFFF0000}, {0}},
        {70000.0F, 1.0F, kUnset, {0x00010000}, {}},
        {kUnset, 1.0F, 65536.0F, {}, {0}},
    };
    for (const auto& c : cases) {
        sync().SyncIn.PropCoeff = c.prop;
        sync().SyncIn.IntCoeff = c.integral;
        sync().SyncIn.ControlValue = c.control;
        device.clearLog();
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(writesTo(0xD0), c.d0) << c.prop;
        EXPECT_EQ(writesTo(0xD4), c.d4) << c.control;
    }
}

TEST_F(TimingV3_Test, CorrectionLimitAndCableCompensation)
{
    // The limit goes out as its step count, or as 0 when it is negative or exceeds 32 bits. The
    // cable word has milliseconds from bit 20 and the rest in steps of the setting: 120000 steps
    // of 12.5 ns are 1.5 ms, so 1 and 40000 (0x9C40). A DC format takes off 20 us, or 1600 steps,
    // leaving 38400 (0x9600). Negative sums are raised by whole seconds, so -2500 ms becomes 500
    // ms.
    const struct {
        std::optional<QuantizedValue> limit, cable;
        uint32_t format, limitWord, cableWord;
    } cases[] = {
        {std::nullopt, std::nullopt, 0, 0, 0},
        {steps(11, 100, "ns"), steps(120000, Rational(25, 2), "ns"), 0, 11, 0x00109C40},
        {steps(-1, 1, "ns"), steps(120000, Rational(25, 2), "ns"), 1, 0, 0x00109600}, // IRIG_A_DC loses 20 us
        {steps(0xFFFFFFFFLL, 1, "ns"), steps(120000, Rational(25, 2), "ns"), 3, 0xFFFFFFFF, 0x00109600},
        {steps(0x100000000LL, 1, "ns"), steps(-20000, Rational(25, 2), "ns"), 0, 0, 0x3E70EA60},
        {std::nullopt, steps(-2500, 1, "ms"), 0, 0, 500U << 20},           // counts back three seconds
        {std::nullopt, steps(10, 1, "us"), 1, 0, (999U << 20) | 990},      // 10 us - 20 us
        {std::nullopt, steps(2, 0, "ns"), 0, 0, 0},                         // a zero step
    };
    for (const auto& c : cases) {
        sync().SyncIn.CorrectionLimit = c.limit;
        sync().SyncIn.CableLengthCompensation = c.cable;
        sync().SyncIn.IRIGFormat = c.format;
        device.clearLog();
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(writesTo(0xAC), u32s {c.limitWord});
        EXPECT_EQ(writesTo(0xCC), u32s {c.cableWord}) << std::hex << c.cableWord;
    }
}

TEST_F(TimingV3_Test, FreeRunningSourceOfTimeIsPreset)
{
    settings().SystemTimeYear = 2024.0F;
    settings().SystemTimeDay = 60.0F;
    settings().SystemTimeSec = 3725.4F;
    sync().Bnc.mode = 1; // PPS
    EXPECT_EQ(updater.updateHardware(0), 0);
    // This is 01:02:05 on day 60, packed as BCD: 0x60 << 21 is 0x0C000000, hour 1 adds 0x4000,
    // minute 2 adds 0x100 and second 5 adds 5.
    EXPECT_EQ(writesTo(kTimeCodeRegister), u32s {0x0C004105});
    EXPECT_EQ(writesTo(kYearRegister), u32s {0x24});
    EXPECT_EQ(writesTo(kSecondOfDayRegister), u32s {3725});

    // Two things are needed for the preset: a sync-in that does not deliver time (0 or 5 here) and
    // a BNC or RJ45 output that gives time away. The time settings above stay in place, so the
    // rows differ in the modes alone.
    const struct {
        uint32_t source, bnc, aux, rj45;
        bool preset;
    } cases[] = {
        {0, 5, 0, 0, false}, // ACQClk is no time
        {0, 0, 1, 0, false}, // aux is not looked at
        {5, 0, 0, 6, true},
        {1, 1, 0, 0, false}, // an external source sets the time itself
    };
    for (const auto& c : cases) {
        sync().SyncIn.mode = c.source;
        sync().Bnc.mode = c.bnc;
        sync().Aux.mode = c.aux;
        sync().Rj45.mode = c.rj45;
        device.clearLog();
        updater.updateHardware(0);
        EXPECT_EQ(writesTo(kTimeCodeRegister).size(), c.preset ? 1U : 0U) << c.source << c.bnc << c.aux << c.rj45;
    }
}

TEST_F(TimingV3_Test, PtpSlavePortTakesTheSyncSettings)
{
    sync().SyncIn.mode = 2;
    // Bit 0 is the one the slave set-up has to clear. The other bit set here must survive, so 0x80
    // is expected afterwards.
    mcu->memory[0x1100] = 0x81;
    mcu->memory[0x1104 + 3] = 0xA5; // bits not named stay
    // The order of the rows matters: the last one has no codes of its own and must find the word
    // left by the second, 0xA5010300, unchanged.
    const struct {
        uint32_t ipMode, protocol, delay, options;
    } cases[] = {
        {1, 1, 1, 0xA5020101},
        {0, 0, 0, 0xA5010300},
        {7, 2, 3, 0xA5010300}, // values without a code leave their bits
    };
    for (const auto& c : cases) {
        sync().SyncIn.IPMode = c.ipMode;
        sync().SyncIn.Protocol = c.protocol;
        sync().SyncIn.DelayMechanism = c.delay;
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(mcuWord(0x1104), c.options) << c.ipMode;
        EXPECT_EQ(mcu->memory[0x1100], 0x80);
        EXPECT_EQ(mcu->memory[0x1101], 1);
    }
}

TEST_F(TimingV3_Test, Rj45MasterOverridesThePortOptions)
{
    sync().SyncIn.mode = 2;
    sync().SyncIn.IPMode = 1;
    sync().SyncIn.DelayMechanism = 1;
    sync().Rj45.mode = 6;
    EXPECT_EQ(updater.updateHardware(0), 0);
    // The sync-in settings ask for other options, but the master set-up has the last word on the
    // port block when RJ45 is a PTP master. Byte 0x1100 gets bit 0 set and byte 0x1101 becomes 0,
    // the reverse of the slave case.
    EXPECT_EQ(mcuWord(0x1104), 0x00010100U); // multicast, UDP over IPv4, end-to-end
    EXPECT_EQ(mcu->memory[0x1100], 1);
    EXPECT_EQ(mcu->memory[0x1101], 0);
    // Reading 0xFF1100 makes the micro-controller apply changed settings, so the number of these
    // reads tells how often that was requested: twice during the update.
    EXPECT_EQ(std::count(mcu->reads.begin(), mcu->reads.end(), 0xFF1100U), 2);

    // A second master set-up finds everything in place: nothing to apply.
    mcu->reads.clear();
    EXPECT_EQ(updater.configurePTPMaster(0, true), 0);
    EXPECT_EQ(std::count(mcu->reads.begin(), mcu->reads.end(), 0xFF1100U), 0) << "nothing changed";
}

TEST_F(TimingV3_Test, SilentMicroController)
{
    sync().SyncIn.mode = 2;
    sync().SyncIn.PropCoeff = 1.0F;
    sync().SyncIn.IntCoeff = 1.0F;
    sync().SyncIn.ControlValue = 1.0F;
    sync().Rj45.mode = 6;
    // With reads failing, the PTP step stops the update. The control word was written before it,
    // while the coefficients, limit, compensation and time would have followed and are missing.
    mcu->result = 1;
    EXPECT_EQ(updater.updateHardware(0), ERROR_REGISTER_READ_FAILED);
    EXPECT_EQ(writesTo(kTimingStatusRegister).size(), 1U);
    for (uint32_t offset : {0xD0U, 0xD4U, 0xACU, 0xCCU, kTimeCodeRegister, kYearRegister})
        EXPECT_TRUE(writesTo(offset).empty()) << std::hex << offset;
    EXPECT_FALSE(mcuWritten(0x1101)) << "the master set-up does not run";

    // Unwritable port bytes are only logged; the apply read that fails is the result.
    mcu->result = 0;
    mcu->writeResult = 1;
    sync().Rj45.mode = 0;
    EXPECT_EQ(updater.updateHardware(0), ERROR_REGISTER_WRITE_FAILED) << "from the master set-up's first change";
    // The log was not cleared since the first run, so a single write to 0xD0 shows that this
    // second run got past the PTP step to the coefficients.
    EXPECT_EQ(writesTo(0xD0).size(), 1U);

    // Without micro-controller access PTP as the source is an error, whereas source 0 succeeds.
    // Byte access has nothing to fall back on and fails as well.
    withMcu(nullptr);
    EXPECT_EQ(updater.updateHardware(0), ERR_INTERNAL_ERROR);
    sync().SyncIn.mode = 0;
    EXPECT_EQ(updater.updateHardware(0), 0) << "no master set-up without the micro-controller";
    uint8_t byte = 0;
    EXPECT_EQ(updater.readMcuRegister(0, 0x10, &byte), ERR_INTERNAL_ERROR);
    EXPECT_EQ(updater.writeMcuRegister(0, 0x10, 1), ERR_INTERNAL_ERROR);
}

TEST_F(TimingV3_Test, TimingModeAndPtpMasterState)
{
    sync().SyncIn.mode = 5;
    sync().Bnc.mode = 5;
    sync().Aux.mode = 6;
    EXPECT_FALSE(updater.isBoardInTimingMode(0)) << "aux does not count here";
    int32_t state = 0;
    // For a PTP master the state comes from the top byte of the port register: 6 gives state 1
    // here, and 5 gives state 2 below.
    device.preset(1, kPortRegister, 0x06000000);
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(state, 1) << "but makes the board PTP master";

    sync().Aux.mode = 0;
    sync().Rj45.mode = 6;
    EXPECT_TRUE(updater.isBoardInTimingMode(0));
    sync().SyncIn.mode = 0;
    device.preset(1, kTimingStatusRegister, 0); // shared state 3
    device.preset(1, kPortRegister, 0x05000000);
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(state, 2);
    // With an external sync-in source the port register is not consulted, so the shared state 3
    // stands although RJ45 is still a PTP master.
    sync().SyncIn.mode = 1;
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(state, 3);
    EXPECT_TRUE(updater.isBoardInTimingMode(0));

    simulationActive = true;
    sync().SyncIn.mode = 0;
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(state, 3) << "no port refinement on the simulator";
    // The fixture adds no "Timing" property, which the legacy updater would require; V3 reports
    // timing without it.
    EXPECT_TRUE(updater.hasBoardTiming(0));
}

TEST_F(TimingV3_Test, ResyncAndByteAccess)
{
    device.preset(1, kTimingStatusRegister, 0x1230);
    EXPECT_EQ(updater.issueResync(0), 0);
    // The resync sets bit 0 and leaves it there, with no second write to take it back, and the
    // other bits of the word are kept.
    EXPECT_EQ(writesTo(kTimingStatusRegister), u32s {0x1231});
    device.failWrites(1, kTimingStatusRegister);
    EXPECT_EQ(updater.issueResync(0), ERROR_REGISTER_WRITE_FAILED);

    EXPECT_EQ(updater.writeMcuRegister(0, 0x1110, 0xA5), 0);
    uint8_t byte = 0;
    EXPECT_EQ(updater.readMcuRegister(0, 0x1110, &byte), 0);
    EXPECT_EQ(byte, 0xA5);
    mcu->result = 1;
    EXPECT_EQ(updater.readMcuRegister(0, 0x1110, &byte), ERROR_REGISTER_READ_FAILED);
    mcu->writeResult = 1;
    EXPECT_EQ(updater.writeMcuRegister(0, 0x1110, 1), ERROR_REGISTER_WRITE_FAILED);
    EXPECT_EQ(updater.updateAcqStartTimeStruct(0), WARNING_FUNCTION_NOT_IMPLEMENTED);
}

TEST_F(TimingV3_Test, SystemTimeFromTheTaiClock)
{
    sync().SyncIn.mode = 2;
    // The clock counts TAI seconds, which are 37 ahead of UTC from 2017 on: 1483228837 - 37 is
    // 1483228800, midnight on 1 January 2017. One second earlier the offset is still 36, so the
    // result is the same midnight. Nanoseconds are cut to whole milliseconds, 999999999 giving
    // 999.
    const struct {
        std::vector<uint64_t> clock;
        float second, subSec;
    } cases[] = {
        {{clockWord(1483228837, 999999999)}, 0.0F, 999.0F},
        {{clockWord(1483228836, 5000000)}, 0.0F, 5.0F}, // the leap second repeats midnight
        // The second ticks between the first two reads: the next pair decides.
        {{clockWord(1483228838, 999000000), clockWord(1483228839, 1000000)}, 2.0F, 1.0F},
    };
    for (const auto& c : cases) {
        mcu->clock = c.clock;
        // The read position is reset with the new list; otherwise a row would start at its last
        // entry and miss the tick between two reads.
        mcu->clockReads = 0;
        EXPECT_EQ(updater.updateSystemTime(0), 0);
        EXPECT_EQ(settings().SystemTimeYear, 2017.0F);
        EXPECT_EQ(settings().SystemTimeDay, 1.0F);
        EXPECT_EQ(settings().SystemTimeSec, c.second);
        EXPECT_EQ(settings().SystemTimeSubSec, c.subSec);
    }
}

TEST_F(TimingV3_Test, SystemTimeFailuresKeepTheRecord)
{
    sync().Aux.mode = 6; // PTP master: the clock is asked
    settings().SystemTimeDay = 77.0F;
    // Eleven failures use up the retries for a single read. A twelfth read would succeed, so the
    // count below shows that it is not tried.
    mcu->timeFailures = 11;
    EXPECT_EQ(updater.updateSystemTime(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(mcu->clockReadCount(), 11U);
    // Every read a new second: five rounds, then the error.
    mcu->reads.clear();
    mcu->clockReads = 0;
    // The list is longer than the retry limit, because its last entry would repeat and look like a
    // stable clock. Six reads make five rounds, each check being the first read of the next round.
    for (uint32_t second = 0; second < 12; ++second)
        mcu->clock.push_back(clockWord(1500000000 + second, 0));
    EXPECT_EQ(updater.updateSystemTime(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(mcu->clockReadCount(), 6U);
    // Day 77 survives both errors: the record is filled after a stable reading, unlike the
    // register path, which leaves its last computation there.
    EXPECT_EQ(settings().SystemTimeDay, 77.0F);

    device.preset(1, kTimeCodeRegister, 0x00A52345);
    // Aux still makes the board a PTP master, but simulation takes precedence and the clock is not
    // read.
    simulationActive = true;
    mcu->reads.clear();
    EXPECT_EQ(updater.updateSystemTime(0), 0);
    EXPECT_EQ(mcu->clockReadCount(), 0U);
    EXPECT_EQ(settings().SystemTimeDay, 5.0F) << "the simulator's time comes from the registers";
    EXPECT_EQ(settings().SystemTimeSec, 53205.0F);
}

} // namespace timing_v3_test
