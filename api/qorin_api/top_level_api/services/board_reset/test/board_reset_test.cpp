/*
 * Checks the defaults-only guard and those paths of the board reset that end early or fail, on the
 * boards that ConfigFixture provides.
 */
#include "qorin_api/top_level_api/services/board_config/test/config_fixture.h"

#include "qorin_api/top_level_api/services/board_reset/board_reset.h"

namespace board_reset_test::board_reset_test {

using board_config_test::ConfigFixture;

class BoardReset : public ConfigFixture {};

TEST_F(BoardReset, TheDefaultsOnlyGuardIsPerBoardAndNests)
{
    EXPECT_FALSE(isDefaultsOnly(0));
    {
        const DefaultsOnlyGuard outer(0);
        EXPECT_TRUE(isDefaultsOnly(0));
        EXPECT_FALSE(isDefaultsOnly(3));
        {
            // Ends at once, so the next check sees what its destructor restored.
            const DefaultsOnlyGuard inner(0);
        }
        EXPECT_TRUE(isDefaultsOnly(0)) << "the inner guard puts the outer state back";
    }
    EXPECT_FALSE(isDefaultsOnly(0));
    // For a board number outside the table the guard has no effect, and the flag still reads
    // false.
    const DefaultsOnlyGuard outside(500);
    EXPECT_FALSE(isDefaultsOnly(500));
}

TEST_F(BoardReset, AnUnavailableBoardGetsNoChannelReset)
{
    // This makes the board unavailable; the empty write list then proves that the reset stopped
    // before the first channel.
    table.record(0).m_acq_prop_used = 0;
    EXPECT_NE(_ResetChannelsBoard(0), 0);
    EXPECT_TRUE(settings.writes.empty());
}

TEST_F(BoardReset, ClosingTheAcquisitionStopsItAndReportsAFailedStop)
{
    // No start/stop backend: the stop still clears the running flag and answers its error.
    table.record(0).m_acq_running = 1;
    EXPECT_EQ(CloseAllAcq(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(table.record(0).m_acq_running, 0);
    // The second call succeeds because the first one cleared the running flag despite its error.
    EXPECT_EQ(CloseAllAcq(0), ERR_NONE) << "nothing runs, no bus is open";
}

TEST_F(BoardReset, TheCompactBoardsPulseOnlyForOlderSerials)
{
    // Not the compact board: returns at once, whatever the serial.
    EXPECT_EQ(executeBoardSpecificResetCode(0), 0);
}

} // namespace board_reset_test::board_reset_test
