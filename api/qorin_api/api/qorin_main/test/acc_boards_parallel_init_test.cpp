// Eight simulated 73XX accelerometer boards initialised at the same time on the library's pool:
// each initialisation writes only its own board's front ends.

#include "front_end_board_client.h"
#include "pooled_boards.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_board_reset.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace acc_boards_parallel_init_test {

constexpr int kCmdOpenBoard = 1;

TEST(AccBoardsOnThePool, EightBoardsInitialiseTheirRelaysInParallel)
{
    driver_test::DriverEnvironment env;
    // The reset's update would set the relays from the channels' settings.
    const qn_testing::ScopedBoardReset reset(&qn_testing::resetNothing);
    ASSERT_NO_FATAL_FAILURE(driver_test::startPooledBoards(8, 4, "02000010", "00000000", TAT_73XX_ACC));
    for (int board = 0; board < 8; ++board) {
        SCOPED_TRACE(board);
        ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
        driver_test::expectFrontEndsAtRest(board, 0x100080u);
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace acc_boards_parallel_init_test
