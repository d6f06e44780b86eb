// A simulated 7324 dLV behind its KM43D connection box, the catalogue's entry for that
// connector: opened through the exported interface, its TEDS access is the box's, which reads
// a channel's sensor chip over the board's UART.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/KM43/tedshw_access_km43d.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace km43d_box_sim_path_test {

// Replaces the simulated configuration with a single board that has a KM43D connector block, opens
// it through the exports and then works on the board object directly. It checks that the TEDS
// access is the connection box's own class and that a chain read on channel 0 finds one chip of
// the expected family.
constexpr int kCmdOpenBoard = 1;
constexpr uint8_t kDs2431Family = 0x2D;

TEST(Km43dBoxSimulated, TheBoxsTedsAccessReadsAChannelsSensorChip)
{
    driver_test::DriverEnvironment env;
    // The configuration is written before the driver starts, because the boards are built from it;
    // the count of -1 below confirms that just this one board was simulated.
    QorinConfig::instance().setValue(
        "simulation/simulatedboards",
        "<SimulatedBoards><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber><KEY BaseModel='02000005' "
        "BaseVersion='10000' ConModel='0000043D' ConVersion='00000' FeatureSet='00000000'/>"
        "<ConnectorBlock>KM43D</ConnectorBlock></ID0></SimulatedBoards>");
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_EQ(boards, -1);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    std::vector<char> name(64);
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0", "boardname", name.data(), static_cast<uint32_t>(name.size())), ERR_NONE);
    EXPECT_STREQ(name.data(), "QORIN-7324-dLV.KM43D");

    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    EXPECT_TRUE(board.usesConnectionBox());
    // The cast yields null when the board carries another kind of TEDS access, so the check that
    // follows is a check of the class.
    const auto access = std::dynamic_pointer_cast<teds::TEDSHWAccess_KM43D>(board.getBackends()->getTedsHWAccess());
    ASSERT_NE(access, nullptr) << "the access its TedsType names";
    teds::TEDSChain chain;
    EXPECT_EQ(access->readTEDSChain(chain, 0, 4, teds::kSkipFeatureCheck), ERR_NONE);
    ASSERT_EQ(chain.size(), 1U);
    // The first byte of a 1-Wire ROM code is the family code. The size is asserted above, so
    // chain[0] exists.
    EXPECT_EQ(chain[0]->getROMCode().front(), kDs2431Family);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace km43d_box_sim_path_test
