// The catalogue's 8652 accelerometer and strain-gauge boards, each simulated alone, driven as a
// client does through the exported interface: opened and initialised, the strategies their keys
// select, and a channel configured and updated up to its excitation DAC. The simulator models
// neither the channels' PCA9535 front ends nor the limit monitors and the reference expander, so
// the front-end words are checked on the recording fakes of the plug-ins' own tests; here the
// DAC8568 word the update leaves in the board's SPI register.

#include "catalogue_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/8652_DACC/param_update_a_ref_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/paramupdateai_8652_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/tedshw_access_8652dacc.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/param_update_a_ref_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/paramupdateai_8652_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/tedshw_access_8652dstg.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace dacc_dstg_8652_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr uint32_t kSpiData = 144;
constexpr uint32_t kSpiControl = 148;

// The DAC8568 word of "write and update" for a channel and code.
constexpr uint32_t dac8568Word(uint32_t channel, uint32_t code)
{
    return 0x3000000U | channel << 20 | code << 4;
}

// The simulated board opened; updateOne sets one channel's mode and excitation, leaves only
// that channel in use and runs the full update.
class Board8652Simulated : public driver_test::CatalogueBoardClient {
protected:
    using CatalogueBoardClient::CatalogueBoardClient;

    void SetUp() override
    {
        CatalogueBoardClient::SetUp();
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
        EXPECT_EQ(QorinBoardMgr::instance()->getBoard(0)->getOpenResult(), ERR_NONE) << "its initialisation at open";
    }
    void updateOne(int channel, const char* mode, const char* excitation)
    {
        const std::string target = "BoardId0/AI" + std::to_string(channel);
        EXPECT_EQ(set(target, "Mode", mode), ERR_NONE);
        EXPECT_EQ(set(target, "Excitation", excitation), ERR_NONE);
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(set("BoardId0/AI" + std::to_string(c), "Used", c == channel ? "True" : "False"), ERR_NONE);
        // ERR_SET_VALUE: the simulator has no PCA9535 front ends and no limit monitors.
        KaLoSetParam_i32(0, kCmdUpdateParamAll, 0);
    }
};

class Dacc8652Simulated : public Board8652Simulated {
protected:
    Dacc8652Simulated() : Board8652Simulated("02000003") {}
};

class Dstg8652Simulated : public Board8652Simulated {
protected:
    Dstg8652Simulated() : Board8652Simulated("02000004") {}
};

TEST_F(Dacc8652Simulated, ItsKeysSelectTheAccelerometerStrategies)
{
    EXPECT_NE(std::dynamic_pointer_cast<paramupdateai::ChannelUpdateAI_8652_dACC>(board_plugins::analogUpdaterOf(0)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<param_update_a_ref::QorinDAcc>(createARefUpdater(0)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<teds::TEDSHWAccess_8652dacc>(teds::makeTEDSHWAccess(0)), nullptr);
}

// 4 mA lies in the low current range: channel 1's words at 4 and 3 mA of the default table
// give 60000.
TEST_F(Dacc8652Simulated, AnIepeChannelsCurrentReachesItsDac)
{
    updateOne(1, "IEPE", "4 mA");
    EXPECT_EQ(BoardRegisterRead(0, 1, kSpiData), dac8568Word(1, 60000));
}

TEST_F(Dstg8652Simulated, ItsKeysSelectTheStrainGaugeStrategies)
{
    EXPECT_NE(std::dynamic_pointer_cast<paramupdateai::ChannelUpdateAI_8652_dSTG>(board_plugins::analogUpdaterOf(0)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<param_update_a_ref::QorinDStg>(createARefUpdater(0)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<teds::TEDSHWAccess_8652dstg>(teds::makeTEDSHWAccess(0)), nullptr);
}

// A full bridge at 5 V: the current DAC held at its voltage-mode word, then the voltage DAC at
// channel 2's word for 5 V of the default table, latched by the voltage strobe.
TEST_F(Dstg8652Simulated, ABridgesVoltageExcitationReachesItsDac)
{
    updateOne(2, "Bridge", "5 V");
    EXPECT_EQ(BoardRegisterRead(0, 1, kSpiData), dac8568Word(2, 30000));
    EXPECT_EQ(BoardRegisterRead(0, 1, kSpiControl), 1u) << "the voltage DAC's strobe";
}

} // namespace dacc_dstg_8652_sim_path_test
