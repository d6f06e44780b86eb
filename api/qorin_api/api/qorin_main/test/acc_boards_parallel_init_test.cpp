// Eight simulated 73XX accelerometer boards initialised at the same time on the library's pool:
// each initialisation writes only its own board's front ends.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_board_reset.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kCmdOpenBoard = 1;

TEST(AccBoardsOnThePool, EightBoardsInitialiseTheirRelaysInParallel)
{
    driver_test::DriverEnvironment env;
    // The reset's update would set the relays from the channels' settings.
    const qn_testing::ScopedBoardReset reset(&qn_testing::resetNothing);
    driver_test::DriverEnvironment::simulatePooledBoards(8, 4, "02000010");
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    ASSERT_EQ(count, -8);
    for (int board = 0; board < 8; ++board) {
        SCOPED_TRACE(board);
        QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
        EXPECT_EQ(qorinBoard.getBoardType(), TAT_73XX_ACC);
        EXPECT_EQ(qorinBoard.getOpenResult(), ERR_NONE) << "its initialisation answered 0";
        ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
        // Every channel's TCA6424 holds the rest image: base board ports on 0x40000, the
        // expansion board's on 0x80000.
        for (const uint32_t word : {0x40000u, 0x80000u}) {
            for (int port = 0; port < 4; ++port) {
                uint32_t image = 0;
                ASSERT_EQ(selectChannel(board, 0xE0, word, port), ERR_NONE);
                ASSERT_EQ(Get_TCA6424_Data(board, 0x44, word, &image), ERR_NONE);
                EXPECT_EQ(image, 0x100080u) << std::hex << word << " port " << port;
            }
        }
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace
