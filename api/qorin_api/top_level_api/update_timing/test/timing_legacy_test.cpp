/*
 * Checks which register writes the legacy timing updater derives from the acquisition settings. A
 * test fills the settings, signal routes or board counters of board 0, calls updateHardware or
 * issueResync, and compares the values logged by the register file for one offset. The log grows
 * across calls, so tests either clear it between cases or expect the values of several calls in
 * order. The fixture first marks the settings as unset, which ties a logged write to the value
 * that the test itself supplied; the correction limit is the exception, being written as 0 even
 * when unset.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_legacy.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/test/timing_board_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>

namespace timing_legacy_test {

using namespace param_update_timing;
using u32s = std::vector<uint32_t>;

// Source codes the tests put into signal routes; kPps also goes into a board counter's Source_B.
constexpr uint32_t kIrigGen = 21;
constexpr uint32_t kPps = 23;
constexpr uint32_t kDisable = 255;

// A board with timing whose settings are all unset; each test sets what it looks at.
class TimingLegacy_Test : public ::testing::Test, public timing_test::TimingBoard {
protected:
    // The "Timing" property has to exist, or updateHardware returns 0 without writing. The unset
    // markers matter because a plain zero would count as a setting: time source 0, for example,
    // selects the IRIG input in the table below.
    TimingLegacy_Test()
    {
        withTiming();
        BOARD_ACQUISITION_PROP& p = settings();
        for (uint32_t* word : {&p.Enable, &p.TimeSource, &p.OptionIrig, &p.ExtClk})
            *word = acq_test::kNotUsedCode;
        for (float* value : {&p.SystemTimeYear, &p.SystemTimeDay, &p.SystemTimeSec, &p.OptionExtClkDiv, &p.DelayComp,
                             &p.PropCoeff, &p.IntCoeff, &p.ControlValue})
            *value = acq_test::kNotUsedFloat;
        p.CorrLimit = {acq_test::kNotUsedFloat, 0};
    }
    void irigIn(uint32_t source) { acq().SigRoute[kSigRouteIrigIo].Source = source; }
    void timeSource(uint32_t enable, uint32_t source, uint32_t optionIrig)
    {
        settings().Enable = enable;
        settings().TimeSource = source;
        settings().OptionIrig = optionIrig;
    }
    // A null argument leaves that attribute out, which lets a test build a property with a
    // resolution but no unit for it.
    void corrLimitResolution(const char* resolution, const char* unit)
    {
        Prop::Property& p = timingProp("CorrLimit");
        acq_test::setAttribute(p, "Unit", "sec");
        if (resolution != nullptr)
            acq_test::setAttribute(p, "Resolution", resolution);
        if (unit != nullptr)
            acq_test::setAttribute(p, "ResolutionUnit", unit);
    }

    UpdateTimingLegacy updater;
};

TEST_F(TimingLegacy_Test, TimingControlWordBySource)
{
    // A ppsRoute of 0 means that no PPS route is set. The rows differ in small steps to show what
    // decides the word: source 2 gives 0x1100 without PPS and 0x3100 once PPS is found on a
    // trigger, LBL or sync route, while the generator gives 0x2100 with format 3 and 0x2000 with
    // format 1.
    const struct {
        const char* what;
        uint32_t enable, source, optionIrig, irigInSource;
        size_t ppsRoute;
        uint32_t word;
    } cases[] = {
        {"IRIG input, coupling 2", 1, 0, 2, kDisable, 0, 0x1112},
        {"IRIG input, coupling 4", 1, 0, 4, kDisable, 0, 0x1022},
        {"IRIG input fed, inconclusive", 1, 0, 0, kPps, 0, 0x1002},
        {"IRIG input, unknown format", 0, 0, 9, kDisable, 0, 0x1100},
        {"generator", 1, 2, 3, kIrigGen, 0, 0x2100},
        {"generator, format 1", 1, 2, 1, kIrigGen, 0, 0x2000},
        {"PPS on TRIG3", 1, 2, 0, 0, kSigRouteTrig + 3, 0x3100},
        {"PPS on LBL2", 1, 2, 0, 0, kSigRouteLbr + 2, 0x3100},
        {"PPS on the sync route", 1, 2, 0, 0, kSigRouteAcqSync, 0x3100},
        {"source 2 without PPS", 1, 2, 0, 0, 0, 0x1100},
        {"free running", 1, 1, 0, 0, 0, 0x0102},
        {"source 3, input off", 1, 3, 0, kDisable, 0, 0x3102},
        {"source 3, generator: inconclusive", 1, 3, 0, kIrigGen, 0, 0x1102},
        {"unknown source", 1, 7, 0, 0, 0, 0x1102},
        {"enable unset", acq_test::kNotUsedCode, 1, 0, 0, 0, 0x0102},
    };
    for (const auto& c : cases) {
        timeSource(c.enable, c.source, c.optionIrig);
        // Routes are reset before the IRIG input is set, since that input is itself one of the
        // routes; a PPS route left from the previous row would also change the word.
        acq().SigRoute = {};
        irigIn(c.irigInSource);
        if (c.ppsRoute != 0)
            acq().SigRoute[c.ppsRoute].Source = kPps;
        device.clearLog();
        EXPECT_EQ(updater.updateHardware(0), 0) << c.what;
        EXPECT_EQ(writesTo(kTimingStatusRegister), u32s {c.word}) << c.what;
    }
}

TEST_F(TimingLegacy_Test, PpsOnTheFirstBoardCounterCountsOnlyWithBoardCounters)
{
    timeSource(1, 2, 0);
    // The counter's source is already PPS in the first run, but the board reports no counters, so
    // the word stays 0x1100. Raising the count to 1 is enough to turn it into 0x3100.
    record().m_board_counters[0].Source_B = static_cast<int32_t>(kPps);
    EXPECT_EQ(updater.updateHardware(0), 0);
    record().m_channel_counts.boardCnt = 1;
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(writesTo(kTimingStatusRegister), (u32s {0x1100, 0x3100}));
}

TEST_F(TimingLegacy_Test, UnsetSettingsWriteNothingButTheCorrectionLimit)
{
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(device.writes().size(), 1U);
    EXPECT_EQ(writesTo(0xAC), u32s {0});

    // The control value is truncated, not rounded: 7.9 goes out as 7. It needs no time source, and
    // the control word stays unwritten.
    settings().ControlValue = 7.9F;
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(writesTo(0xD4), u32s {7});
    EXPECT_TRUE(writesTo(kTimingStatusRegister).empty());
}

TEST_F(TimingLegacy_Test, ValueRegisters)
{
    BOARD_ACQUISITION_PROP& p = settings();
    p.SystemTimeYear = 2024.0F;
    p.SystemTimeDay = 60.0F;
    p.SystemTimeSec = 3725.4F; // 01:02:05
    p.OptionExtClkDiv = 20000000.0F; // 0x1312D00: only 24 bits go out
    p.SystemClk = 80.0F;
    p.DelayComp = -0.25F;
    p.PropCoeff = 74565.0F; // 0x12345: only 16 bits go out
    p.IntCoeff = 3.0F;
    EXPECT_EQ(updater.updateHardware(0), 0);
    // Seconds, minutes, hours and day are packed as BCD from bits 0, 7, 14 and 21. The fraction of
    // 3725.4 s is dropped, and the year register below takes just the last two digits of 2024.
    EXPECT_EQ(writesTo(kTimeCodeRegister), u32s {(0x60U << 21) | 0x05 | (0x02U << 7) | (0x01U << 14)});
    EXPECT_EQ(writesTo(kYearRegister), u32s {0x24});
    EXPECT_EQ(writesTo(kSecondOfDayRegister), u32s {3725});
    EXPECT_EQ(writesTo(0xC8), u32s {0x312D00});
    // The upper part holds whole milliseconds and the lower part clock counts, 80000 per
    // millisecond at a system clock of 80. A negative delay borrows a millisecond: -0.25 ms
    // becomes 999 ms plus 0.75 ms, which is 60000 counts.
    EXPECT_EQ(writesTo(0xCC), u32s {(999U << 20) | 60000});
    EXPECT_EQ(writesTo(0xD0), u32s {0x2345 | (3U << 16)});

    // The generator's own compensation when it feeds the IRIG input.
    p.IrigOutDelayComp = 1.5F;
    irigIn(kIrigGen);
    EXPECT_EQ(updater.updateHardware(0), 0);
    // DelayComp is still -0.25, but the routed generator makes IrigOutDelayComp count instead: 1.5
    // ms is 1 ms plus 40000 counts. back() skips the write of the first run.
    EXPECT_EQ(writesTo(0xCC).back(), (1U << 20) | 40000);
}

TEST_F(TimingLegacy_Test, CorrectionLimitInResolutionSteps)
{
    settings().CorrLimit = {1.05F, unitCodeFromName("us")};
    EXPECT_EQ(updater.updateHardware(0), ERR_INTERNAL_ERROR); // no "CorrLimit" property

    // A resolution without its unit cannot be converted, so the update fails and the limit
    // register is left alone instead of getting a wrong step count.
    corrLimitResolution("0.1", nullptr);
    EXPECT_EQ(updater.updateHardware(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writesTo(0xAC).empty());

    corrLimitResolution("0.1", "us");
    EXPECT_EQ(updater.updateHardware(0), 0);
    settings().CorrLimit = {2.0F, unitCodeFromName("us")};
    EXPECT_EQ(updater.updateHardware(0), 0);
    // The limit goes out as a number of resolution steps: 1.05 us in steps of 0.1 us is 10.5 and
    // is written as 11, and 2 us is 20.
    EXPECT_EQ(writesTo(0xAC), (u32s {11, 20}));
}

TEST_F(TimingLegacy_Test, FailedWriteIsReportedAndTheRestStillWritten)
{
    settings().ControlValue = 1.0F;
    timeSource(1, 1, 0);
    // The failing correction limit does not end the update: the control value and the control word
    // still go out, and the error is returned at the end.
    device.failWrites(1, 0xAC);
    EXPECT_EQ(updater.updateHardware(0), ERROR_REGISTER_WRITE_FAILED);
    EXPECT_EQ(writesTo(0xD4), u32s {1});
    EXPECT_EQ(writesTo(kTimingStatusRegister), u32s {0x0102});
}

TEST_F(TimingLegacy_Test, BoardWithoutTimingWritesNothing)
{
    // Whether a board has timing is read from its property tree, so removing the groups turns the
    // update into a successful no-op even though a source is set.
    removeGroups();
    timeSource(1, 1, 0);
    EXPECT_FALSE(updater.hasBoardTiming(0));
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_TRUE(device.writes().empty());
}

TEST_F(TimingLegacy_Test, ResyncIsALevelOrAPulseBySource)
{
    // A level sets bit 0 and leaves it set; a pulse sets it and then writes the old word back.
    // With time source 0 a PPS route asks for the pulse, and with source 3 the generator route
    // does.
    const struct {
        uint32_t source, irigInSource;
        bool pulse;
    } cases[] = {
        {1, 0, false}, {0, kDisable, false}, {0, kIrigGen, false}, {0, kPps, true},
        {3, kDisable, false}, {3, kIrigGen, true}, {2, 0, true},
    };
    for (const auto& c : cases) {
        settings().TimeSource = c.source;
        irigIn(c.irigInSource);
        // The preset takes bit 0 back out after a row that left it set, so the next row starts
        // from 0x1100 again.
        device.preset(1, kTimingStatusRegister, 0x1100);
        device.clearLog();
        EXPECT_EQ(updater.issueResync(0), 0);
        EXPECT_EQ(writesTo(kTimingStatusRegister), c.pulse ? (u32s {0x1101, 0x1100}) : u32s {0x1101})
            << c.source << " " << c.irigInSource;
    }
    device.failWrites(1, kTimingStatusRegister);
    EXPECT_EQ(updater.issueResync(0), ERROR_REGISTER_WRITE_FAILED);
}

TEST_F(TimingLegacy_Test, ModeAndTheSlotsItDoesNotOffer)
{
    settings().OperationMode = 3;
    EXPECT_TRUE(updater.isBoardInTimingMode(0));
    settings().OperationMode = 1;
    EXPECT_FALSE(updater.isBoardInTimingMode(0));
    uint8_t byte = 0;
    EXPECT_EQ(updater.updateAcqStartTimeStruct(0), WARNING_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(updater.readMcuRegister(0, 0x10, &byte), WARNING_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(updater.writeMcuRegister(0, 0x10, 1), WARNING_FUNCTION_NOT_IMPLEMENTED);
}

} // namespace timing_legacy_test
