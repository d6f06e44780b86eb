/*
 * Covers what the timing updaters share: choosing an updater from the board's property document,
 * turning the status register into a timing state, and reading the system time from the time
 * registers. The tests preset registers in the fixture's register file and check the returned code
 * together with the state or time fields. One test replaces the time code with a value that
 * changes on each read, to reach the retry limit of the time reading.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_legacy.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/test/timing_board_fixture.h"
#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"

#include "qorin_api/testing/fake_update_timing.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace timing_updater_test {

using namespace param_update_timing;

class TimingUpdater_Test : public ::testing::Test, public timing_test::TimingBoard {};

TEST_F(TimingUpdater_Test, SelectionFallsBackToLegacy)
{
    // A null key leaves the updater node out of the document, while "" creates it with empty text.
    // The cast gives the list a single element type, which a bare nullptr would prevent.
    for (const char* key : {"TimingUpdate_Legacy", "timingupdate_LEGACY", "  TimingUpdate_Legacy\n", "unknown", "",
                            static_cast<const char*>(nullptr)}) {
        describe(key);
        EXPECT_NE(std::dynamic_pointer_cast<UpdateTimingLegacy>(createUpdateTiming(0)), nullptr)
            << (key != nullptr ? key : "no key");
    }
    EXPECT_EQ(createUpdateTiming(129), nullptr);
}

TEST_F(TimingUpdater_Test, StatusRegisterGivesTheState)
{
    // Starting from 0x00050000, which is state 1, a single bit changes the result: setting bit 0
    // gives 2, clearing bit 18 gives 5, setting bit 19 gives 6 and setting bit 17 gives 4.
    const struct {
        uint32_t status;
        int32_t state;
    } cases[] = {
        {0x00050000, 1}, {0x00050001, 2}, {0x00010000, 5}, {0x000D0000, 6}, {0x00070000, 4},
        // Bit 16 clear decides before anything else.
        {0x000F0001 & ~0x10000U, 3}, {0, 3},
    };
    withTiming();
    UpdateTimingLegacy updater;
    for (const auto& c : cases) {
        device.preset(1, kTimingStatusRegister, c.status);
        int32_t state = -1;
        EXPECT_EQ(updater.getTimingState(0, &state), 0) << std::hex << c.status;
        EXPECT_EQ(state, c.state) << std::hex << c.status;
    }
}

TEST_F(TimingUpdater_Test, BoardWithoutTimingOrUpdater)
{
    int32_t state = -1;
    UpdateTimingLegacy updater;
    // The state is overwritten in both failures, so the caller's -1 does not survive: 0xFFFF when
    // the board has no timing, 0 when there is no updater to ask.
    EXPECT_EQ(updater.getTimingState(0, &state), WARNING_TIMINGSTATE_NOTIMINGMODE);
    EXPECT_EQ(state, 0xFFFF);
    EXPECT_EQ(getTimingState(nullptr, 0, &state), ERR_INTERNAL_ERROR);
    EXPECT_EQ(state, 0);
}

TEST_F(TimingUpdater_Test, TimeRegistersGiveTheSystemTime)
{
    device.preset(1, kTimeCodeRegister, 0x00A52345); // day 005, 14:46:45
    device.preset(1, kYearRegister, 0x24);
    device.preset(1, kSubSecondRegister, 1234U << 16); // 1234 ms: the millisecond count wraps
    EXPECT_EQ(updateSystemTimeStructFromRegisters(0, settings()), 0);
    EXPECT_EQ(settings().SystemTimeDay, 5.0F);
    // 14:46:45 is 14 * 3600 + 46 * 60 + 45 = 53205 seconds. The surplus second in the 1234 ms is
    // not carried over; the sub-second field just keeps 234.
    EXPECT_EQ(settings().SystemTimeSec, 53205.0F);
    EXPECT_EQ(settings().SystemTimeYear, 2024.0F);
    EXPECT_EQ(settings().SystemTimeSubSec, 234.0F);
}

// The time code advances on every read.
class TickingRegisters : public qn_testing::RegisterFileBackend {
public:
    using RegisterFileBackend::RegisterFileBackend;
    uint32_t registerRead(void* handle, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        if (offset == kTimeCodeRegister) {
            ++timeCodeReads;
            // The count is stored before the base class reads the register, so the n-th read
            // returns n, which as BCD is n seconds.
            preset(bar, offset, timeCodeReads);
        }
        return RegisterFileBackend::registerRead(handle, bar, offset, data);
    }
    uint32_t timeCodeReads = 0;
};

TEST(TimingUpdaterUnstable, UnstableTimeCodeFailsAfterFiveComputations)
{
    timing_test::TimingBoard board;
    // Declared after the board so that it is destroyed first, before the registers it is stacked
    // on.
    TickingRegisters ticking {DevGetBackendMode()}; // stacked over the fixture's registers
    EXPECT_EQ(updateSystemTimeStructFromRegisters(0, board.settings()), ERR_INTERNAL_ERROR);
    // A check that finds a new value also serves as the start of the next computation: reads 1 to
    // 5 are computed from, and read 6 is the last check.
    EXPECT_EQ(ticking.timeCodeReads, 6U); // five computations, each checked by a second read
    EXPECT_EQ(board.settings().SystemTimeSec, 5.0F); // the last computation stays
}

TEST(TimingBcd, FourDigitsBothWays)
{
    EXPECT_EQ(encodeBcd(2024), 0x2024U);
    EXPECT_EQ(encodeBcd(366), 0x366U);
    EXPECT_EQ(fromBcd(0x0599), 599U);
}

} // namespace timing_updater_test
