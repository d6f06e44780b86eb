// Four simulated CAN-FD boards initialised at the same time on the library's pool: each
// initialisation configures only its own board's cores and transceivers.

#include "pooled_boards.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace canfd_boards_pool_test {

// Used as the number of boards and as the pool size, so each board can have its own thread.
constexpr int kBoards = 4;

TEST(CanFdBoardsOnThePool, FourBoardsInitialiseInParallel)
{
    driver_test::DriverEnvironment env;
    // A fatal failure inside the helper would only leave the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(driver_test::startPooledBoards(kBoards, kBoards, "0200001A", "00000000", TAT_CAN_FD));
    for (int board = 0; board < kBoards; ++board) {
        SCOPED_TRACE(board);
        // The value 15 has four bits set, matching the four channels expected in the report.
        const std::string query = "<cansim board='" + std::to_string(board) + "' channels='15'/>";
        std::vector<char> text(65536);
        ASSERT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", query.c_str(), text.data(),
                                         static_cast<uint32_t>(text.size())),
                  ERR_NONE);
        pugi::xml_document report;
        ASSERT_TRUE(report.load_string(text.data()));
        // Selects only channels where both the core and the transceiver were reset. A set-up that
        // went to another board would leave fewer than four here.
        const pugi::xpath_node_set configured = report.select_nodes(
            "//CANSim[IPCoreHasBeenReset='true' and TCANHasBeenReset='true']");
        EXPECT_EQ(configured.size(), 4U) << text.data();
        // Bit 16 is 0x10000. pugixml reads a missing attribute as 0, so an absent register fails
        // the check too.
        for (const pugi::xpath_node& channel : configured)
            EXPECT_NE(channel.node().child("CoreRegister0x68").attribute("ipcore_register_val").as_uint() & (1U << 16), 0U);
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace canfd_boards_pool_test
