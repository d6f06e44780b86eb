// Four simulated 8652 multi-input boards initialised at the same time on the library's pool:
// each initialisation resets only its own board's converters and leaves its front ends
// composed.

#include "pooled_boards.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_board_reset.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace multi_8652_boards_pool_test {

constexpr int kCmdOpenBoard = 1;

TEST(Multi8652BoardsOnThePool, FourBoardsInitialiseInParallel)
{
    driver_test::DriverEnvironment env;
    // The reset's update would set the front ends from the channels' settings.
    const qn_testing::ScopedBoardReset reset(&qn_testing::resetNothing);
    ASSERT_NO_FATAL_FAILURE(driver_test::startPooledBoards(4, 4, "02000006", "00000000", TAT_8652_MULTI));
    for (int board = 0; board < 4; ++board) {
        SCOPED_TRACE(board);
        ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
        for (int channel = 0; channel < 8; ++channel) {
            uint32_t image = 0;
            ASSERT_EQ(Get_TCA6424_Data(board, 0x44, 0x10000u << channel, &image), ERR_NONE);
            EXPECT_EQ(image, 0x100000u) << "out of the ADC reset, channel " << channel;
        }
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace multi_8652_boards_pool_test
