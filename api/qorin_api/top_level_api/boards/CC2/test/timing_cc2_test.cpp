/*
 * Tests the CC2 timing updater on a fake board whose registers are preset and logged, together
 * with a fake micro-controller that records its reads and writes. Most tests change the sync
 * settings, call updateHardware and compare the logged words or the micro-controller memory.
 * Others preset the registers or the clock and check what the query methods store in the settings.
 */
#include "qorin_api/top_level_api/boards/CC2/param_update_timing_cc2.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/boards/CC2/board_family_cc2.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/ptp_mcu_blocks.h"
#include "qorin_api/top_level_api/update_timing/test/timing_board_fixture.h"
#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/fake_running_mcu.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace timing_cc2_test {

using namespace param_update_timing;
using u32s = std::vector<uint32_t>;

using timing_test::steps;

class TimingCC2_Test : public ::testing::Test, public timing_test::TimingBoard {
protected:
    TimingCC2_Test() { withMcu(mcu); }
    // The simulation switch is global, so it is reset here to keep one test from changing the path
    // taken in the next.
    ~TimingCC2_Test() override { simulationActive = false; }

    // The writes and reads of the micro-controller since the last call.
    size_t mcuTraffic()
    {
        const size_t traffic = mcu->writes.size() + mcu->reads.size();
        mcu->writes.clear();
        mcu->reads.clear();
        return traffic;
    }
    // New settings take effect through a read of this address, not a write, so the search goes
    // through the reads.
    bool applied() const
    {
        return std::find(mcu->reads.begin(), mcu->reads.end(), 0xFF1100U) != mcu->reads.end();
    }

    std::shared_ptr<timing_test::ClockMcu> mcu = std::make_shared<timing_test::ClockMcu>(0x6900C10);
    UpdateTimingCC2 updater;
};

TEST_F(TimingCC2_Test, SelectedInAnyCase)
{
    qn_testing::ScopedBoardPlugins plugins {{boards_cc2::boardFamily()}};
    // The lower-case name must find the key TimingUpdate_CC2.
    describe("timingupdate_cc2");
    EXPECT_NE(std::dynamic_pointer_cast<UpdateTimingCC2>(createUpdateTiming(0)), nullptr);
}

TEST_F(TimingCC2_Test, ControlWordBySource)
{
    // The third row traces as follows: 0x0530 loses bits 4-5 and becomes 0x0500, bit 1 makes it
    // 0x0502, and code 1 in bits 12-14 gives 0x1502. Bits 8-10 keep their 5 because format 0
    // matches neither DC format.
    const struct {
        uint32_t source, format, read, written;
    } cases[] = {
        {3, 3, 0x00000730, 0x00001102}, // IRIG_B_DC
        {3, 1, 0x00000730, 0x00001002}, // IRIG_A_DC
        {3, 0, 0x00000530, 0x00001502}, // other formats keep bits 8-10
        {2, 0, 0x00000002, 0x00004000}, // PTP
        {1, 0, 0x00004000, 0x00000002}, // GPS
        {4, 0, 0x00000000, 0x00003002}, // PPS
        {0, 0, 0x00000002, 0x00005000}, // Disable
        {5, 0, 0x00007332, 0x00007330}, // VCXO only clears bit 1
    };
    for (const auto& c : cases) {
        sync().SyncIn.mode = c.source;
        sync().SyncIn.IRIGFormat = c.format;
        device.preset(1, kTimingStatusRegister, c.read);
        // The log is emptied for each row, so exactly one write to the status register is expected
        // per update.
        device.clearLog();
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(writesTo(kTimingStatusRegister), u32s {c.written}) << c.source << " " << c.format;
    }
}

TEST_F(TimingCC2_Test, CorrectionLimitAndCableCompensation)
{
    // The cable word holds whole milliseconds from bit 20 up and the rest in 10 ns steps below.
    // 100005 steps are 1 ms and 5 steps. A negative value wraps at one second: 100000000 - 5 =
    // 99999995 steps, which is 999 ms and 99995 steps. A correction limit below 0 or beyond 32
    // bits gives 0.
    const struct {
        std::optional<QuantizedValue> limit, cable;
        uint32_t limitWord, cableWord;
    } cases[] = {
        {std::nullopt, std::nullopt, 0, 0},
        {steps(-1, 1, "ns"), steps(100005, 10, "ns"), 0, (1U << 20) | 5},
        {steps(0x100000000LL, 1, "ns"), steps(-5, 10, "ns"), 0, (999U << 20) | 99995},
        {steps(4000, 1, "ns"), steps(2, 0, "ns"), 4000, 0}, // a zero step gives no word
    };
    for (const auto& c : cases) {
        sync().SyncIn.CorrectionLimit = c.limit;
        sync().SyncIn.CableLengthCompensation = c.cable;
        device.clearLog();
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(writesTo(0xAC), u32s {c.limitWord});
        EXPECT_EQ(writesTo(0xCC), u32s {c.cableWord});
    }
}

TEST_F(TimingCC2_Test, FreeRunningMasterLoadsTheStoredTimeAndServesRj45Settings)
{
    settings().SystemTimeYear = 2024.0F;
    settings().SystemTimeDay = 60.0F;
    settings().SystemTimeSec = 3725.0F;
    sync().SyncIn.mode = 0;
    // Mode 6 is PTP output; with the source disabled the board is a free-running master.
    sync().Rj45.mode = 6;
    sync().Rj45.Priority1 = 17.9F;
    sync().Rj45.DelayMechanism = kDelayPeerToPeer;
    sync().Rj45.DelayRequestInterval = 0; // 8 every second: log2 -3
    sync().Rj45.UTCOffset = steps(37, 1, "sec");
    EXPECT_EQ(updater.updateHardware(0), 0);
    // 3725 s is 01:02:05. Day, seconds, minutes and hours are packed as decimal digits, so day 60
    // appears as 0x60 from bit 21 up.
    EXPECT_EQ(writesTo(kTimeCodeRegister), u32s {(0x60U << 21) | 0x05 | (0x02U << 7) | (0x01U << 14)});
    EXPECT_EQ(writesTo(kYearRegister), u32s {0x24});
    EXPECT_EQ(writesTo(kSecondOfDayRegister), u32s {3725});

    const auto& m = mcu->memory;
    // The two role flags are complements: the master byte is set and the other one is clear.
    EXPECT_EQ(m[0x1100], 1);
    EXPECT_EQ(m[0x1101], 0);
    EXPECT_EQ(m[0x1104 + 2], 1); // Peer_To_Peer is not P2P for the port block
    // The fraction is cut off, not rounded: 17.9 becomes 17.
    EXPECT_EQ(m[0x1108 + 4], 17);
    EXPECT_EQ(m[0x1108 + 16], 37);
    // The exponent is a signed byte; 8 requests a second are an interval of 2^-3 s, hence -3.
    EXPECT_EQ(static_cast<int8_t>(m[0x1108 + 31]), -3);
    EXPECT_EQ(m[0x1108 + 30], 0);
    EXPECT_EQ(m[0x1108 + 152], 0x01);
    EXPECT_EQ(m[0x1108 + 153], 0x1B);
    EXPECT_TRUE(applied());

    // Nothing changed: nothing written, nothing applied.
    mcuTraffic();
    // The same settings match what the micro-controller already holds, so no block is written and
    // the apply read is skipped.
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_TRUE(mcu->writes.empty());
    EXPECT_FALSE(applied());
}

TEST_F(TimingCC2_Test, PtpSourceTakesTheSyncInSettings)
{
    sync().SyncIn.mode = 2;
    sync().SyncIn.Protocol = 1;
    sync().SyncIn.DelayMechanism = kDelayP2P;
    sync().SyncIn.DelayRequestInterval = 4;
    sync().SyncIn.FixedOffset = steps(-2, 1, "ns");
    mcu->memory[0x1108 + 100] = 0xAB; // bytes not named stay
    EXPECT_EQ(updater.updateHardware(0), 0);
    const auto& m = mcu->memory;
    // The port block is four bytes long and is followed directly by the data set at 0x1108.
    EXPECT_EQ((std::vector<uint8_t>(m.begin() + 0x1104, m.begin() + 0x1108)), (std::vector<uint8_t> {0, 1, 2, 0}));
    // Interval setting 4 is stored as 1, where setting 0 gave -3 in the test before.
    EXPECT_EQ(m[0x1108 + 31], 1);
    // The offset of -2 ns is stored as a 32-bit two's complement value, lowest byte first.
    EXPECT_EQ((std::vector<uint8_t>(m.begin() + 0x1108 + 68, m.begin() + 0x1108 + 72)),
              (std::vector<uint8_t> {0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(m[0x1108 + 100], 0xAB);
    // PTP comes in here and does not go out on RJ45, so the not-master flag is set.
    EXPECT_EQ(m[0x1101], 1);
    // With an external source the stored start time must not be loaded.
    EXPECT_TRUE(writesTo(kTimeCodeRegister).empty());
}

TEST_F(TimingCC2_Test, MicroControllerFailuresStopTheConfiguration)
{
    sync().Rj45.mode = 6;
    // Reads still work at this point, so the error comes from the write step; the next case makes
    // the reads fail as well.
    mcu->writeResult = 1;
    EXPECT_EQ(updater.updateHardware(0), ERROR_REGISTER_WRITE_FAILED);
    mcu->writeResult = 0;
    mcu->result = 1;
    EXPECT_EQ(updater.updateHardware(0), ERROR_REGISTER_READ_FAILED);
    uint8_t byte = 0;
    EXPECT_EQ(updater.readMcuRegister(0, 0x1100, &byte), ERROR_REGISTER_READ_FAILED);

    withMcu(nullptr);
    // Configuration treats an absent micro-controller as nothing to do, while direct byte access
    // reports an error.
    EXPECT_EQ(updater.configurePTPMaster(0), 0);
    EXPECT_EQ(updater.readMcuRegister(0, 0x1100, &byte), ERR_INTERNAL_ERROR);
    EXPECT_EQ(updater.writeMcuRegister(0, 0x1100, 1), ERR_INTERNAL_ERROR);
    // RJ45 is still a PTP output, so the time has to come from the micro-controller and cannot
    // fall back to the registers.
    EXPECT_EQ(updater.updateSystemTime(0), ERR_INTERNAL_ERROR);
}

TEST_F(TimingCC2_Test, ByteAccess)
{
    EXPECT_EQ(updater.writeMcuRegister(0, 0x1110, 0x5A), 0);
    uint8_t byte = 0;
    EXPECT_EQ(updater.readMcuRegister(0, 0x1110, &byte), 0);
    EXPECT_EQ(byte, 0x5A);
}

TEST_F(TimingCC2_Test, SystemTimeFromTheMicroControllerUnlessSimulated)
{
    // The registers and the clock hold different times, so each expected value shows which source
    // filled the field.
    device.preset(1, 0xC00, 1700000000);
    device.preset(1, 0xC08, 0xC0000123);
    device.preset(1, kTimeCodeRegister, 0x00A52345);
    sync().SyncIn.mode = 2;
    // 2017-01-01 00:00:05 UTC and 250 ms.
    mcu->clock = {0x0EE6B28058684685};
    // Ten failed time reads are tolerated before one succeeds; the eleventh, tried further down,
    // turns into an error.
    mcu->timeFailures = 10;
    EXPECT_EQ(updater.updateSystemTime(0), 0);
    EXPECT_EQ(settings().SystemTimeUnix.seconds, 1700000000);
    EXPECT_EQ(settings().SystemTimeUnix.nanoseconds, 0x123);
    // The clock's low word 0x58684685 is 1483228805 s and its high word 0x0EE6B280 is 250000000
    // ns. Days count from 1.
    EXPECT_EQ(settings().SystemTimeYear, 2017.0F);
    EXPECT_EQ(settings().SystemTimeDay, 1.0F);
    EXPECT_EQ(settings().SystemTimeSec, 5.0F);
    EXPECT_EQ(settings().SystemTimeSubSec, 250.0F);

    mcu->timeFailures = 11;
    EXPECT_EQ(updater.updateSystemTime(0), ERR_INTERNAL_ERROR);

    simulationActive = true;
    mcuTraffic();
    // The source is still PTP, yet simulation takes the register path: no micro-controller
    // traffic, and day 5 from the time code, as 0x00A52345 >> 21 = 5.
    EXPECT_EQ(updater.updateSystemTime(0), 0);
    EXPECT_EQ(mcuTraffic(), 0U);
    EXPECT_EQ(settings().SystemTimeDay, 5.0F);
}

TEST_F(TimingCC2_Test, PtpMasterRefinesTheState)
{
    sync().Rj45.mode = 6;
    int32_t state = 0;
    device.preset(1, kTimingStatusRegister, 0x00050000); // synchronised
    // The port state sits in the top byte; with an unchanged status word, 6 leads to state 1 and 9
    // to state 2.
    device.preset(1, 0xC40, 6U << 24);
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(state, 1);
    device.preset(1, 0xC40, 9U << 24);
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    EXPECT_EQ(state, 2);

    // An external source that is not synchronised keeps its state.
    sync().SyncIn.mode = 1;
    device.preset(1, kTimingStatusRegister, 0x00010000);
    EXPECT_EQ(updater.getTimingState(0, &state), 0);
    // The port register still holds 9, so a refinement here would show up as a different state.
    EXPECT_EQ(state, 5);
}

TEST_F(TimingCC2_Test, TimingModeAndStartTime)
{
    EXPECT_FALSE(updater.isBoardInTimingMode(0));
    sync().Aux.mode = 5; // ACQClk does not count
    EXPECT_FALSE(updater.isBoardInTimingMode(0));
    sync().Aux.mode = 2;
    EXPECT_TRUE(updater.isBoardInTimingMode(0));
    // Aux is switched off again so that the IRIG source alone has to put the board in timing mode.
    sync().Aux.mode = 0;
    sync().SyncIn.mode = 3;
    EXPECT_TRUE(updater.isBoardInTimingMode(0));

    device.preset(1, 0xC10, 42);
    // Bits 30 and 31 are not part of the nanoseconds and must be masked off.
    device.preset(1, 0xC18, 0xFFFFFFFF);
    EXPECT_EQ(updater.updateAcqStartTimeStruct(0), 0);
    EXPECT_EQ(settings().AcqStartTimeUnix.seconds, 42);
    EXPECT_EQ(settings().AcqStartTimeUnix.nanoseconds, 0x3FFFFFFF);
}

} // namespace timing_cc2_test
