#include "qorin_api/top_level_api/boards/CANFD/canfd_board_family.h"
#include "qorin_api/top_level_api/boards/CANFD/qorin_can_fd_termination.h"

#include <gtest/gtest.h>

namespace qorin_can_fd_termination_test {

// The CAN-FD backend writes the termination when it configures a channel: the updater has
// nothing to do, for any board and channel.
TEST(CanFdBoardFamily, TerminationUpdaterLeavesItToTheBackend)
{
    const board_plugins::BoardFamily family = canfd_board::boardFamily();
    ASSERT_EQ(family.canUpdaters.size(), 1U);
    EXPECT_EQ(family.canUpdaters[0].key, "TAT_CAN_FD");
    const auto updater = family.canUpdaters[0].make(0);
    ASSERT_NE(std::dynamic_pointer_cast<param_update_can::QorinCanFD>(updater), nullptr);
    for (const int board : {-1, 0, 200})
        EXPECT_EQ(updater->updateTermination(board, 7), 0);
}

} // namespace qorin_can_fd_termination_test
