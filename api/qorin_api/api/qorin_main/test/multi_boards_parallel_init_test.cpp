// Four simulated 73XX high-speed multi-input boards initialised at the same time on the
// library's pool: each initialisation writes only its own board's front ends and indicators.

#include "front_end_board_client.h"
#include "pooled_boards.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_board_reset.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace multi_boards_pool_test {

constexpr int kCmdOpenBoard = 1;

TEST(MultiBoardsOnThePool, FourBoardsInitialiseInParallel)
{
    driver_test::DriverEnvironment env;
    // The reset's update would set the front ends from the channels' settings.
    const qn_testing::ScopedBoardReset reset(&qn_testing::resetNothing);
    ASSERT_NO_FATAL_FAILURE(driver_test::startPooledBoards(4, 4, "0200000C", "00000600", TAT_73XX_MULTI));
    for (int board = 0; board < 4; ++board) {
        SCOPED_TRACE(board);
        ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
        driver_test::expectFrontEndsAtRest(board, 0x700040u);
        uint32_t indicators = 0;
        ASSERT_EQ(Get_TCA6424_Data(board, 0x46, 0x4000000, &indicators), ERR_NONE);
        EXPECT_EQ(indicators, 0xFFAAAAu) << "every channel's indicator pair set";
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace multi_boards_pool_test
