// Four simulated 73XX power boards and two sub-module boards initialised at the same time on
// the library's pool: each initialisation writes only its own board's expanders.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/testing/scoped_board_reset.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace power_boards_pool_test {

// Describes six boards as configuration text, starts the driver on them and then checks the boards
// one by one. The text has to be in the configuration before KaLoDriverInit. The split at index 4
// appears both here and in the test's loop, and the two must agree, because only the first four
// boards have their expanders read.
std::string boardDefinitions()
{
    std::string text = "<SimulatedBoards>";
    for (int i = 0; i < 6; ++i) {
        const std::string id = "ID" + std::to_string(i);
        // Slots run from 2 for ID0 to 7 for ID5.
        text += "<" + id + "><EncNumber>0</EncNumber><SlotNumber>" + std::to_string(i + 2) +
                "</SlotNumber><KEY BaseModel='" + (i < 4 ? "02000009" : "02000011") +
                "' BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' FeatureSet='00000000'/></" + id + ">";
    }
    return text + "</SimulatedBoards>";
}

TEST(PowerBoardsOnThePool, FourPowerAndTwoSubModuleBoardsInitialiseInParallel)
{
    driver_test::DriverEnvironment env;
    const qn_testing::ScopedBoardReset reset(&qn_testing::resetNothing);
    QorinConfig& config = QorinConfig::instance();
    config.setValue("simulation/simulatedboards", boardDefinitions());
    config.setValue("thread/enabled", "true");
    // One thread for each of the six boards, so none has to wait for another to finish.
    config.setValue("thread/poolsize", "6");
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    ASSERT_EQ(count, -6);
    for (int board = 0; board < 6; ++board) {
        SCOPED_TRACE(board);
        EXPECT_EQ(QorinBoardMgr::instance()->getBoard(board)->getOpenResult(), ERR_NONE) << "its initialisation";
        ASSERT_EQ(KaLoSetParam_i32(board, 1, 0), ERR_NONE);
        if (board >= 4)
            continue;
        // The four expanders answer at the same address, 0x44, so the multiplexer port must be
        // selected before each read. The state is cleared on each pass, so a word left from the
        // previous port cannot satisfy the comparison.
        for (int port = 0; port < 4; ++port) {
            uint32_t state = 0;
            ASSERT_EQ(selectChannel(board, 0xE0, 0x40000, port), ERR_NONE);
            ASSERT_EQ(Get_TCA6424_Data(board, 0x44, 0x40000, &state), ERR_NONE);
            EXPECT_EQ(state, 0x7777u) << port;
        }
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace power_boards_pool_test
