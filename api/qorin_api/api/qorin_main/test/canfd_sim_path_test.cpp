// A simulated CAN-FD board through the exported interface: its initialisation at driver start
// resets every core and transceiver and leaves bit 16 of each core's register 0x68 set, as the
// simulator's report shows (the mode word's bit 1 is the channels' own set-up's, which runs at
// open); its digital inputs enable their groups' buses.

#include "catalogue_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace canfd_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamDi = 25;
constexpr int kCmdUpdateParamCanFd = 0x23;
constexpr uint32_t kDioBusEnable = 0x40A0;
constexpr int kChannels = 4;

class CanFdSimulatedBoard : public driver_test::CatalogueBoardClient {
protected:
    CanFdSimulatedBoard() : CatalogueBoardClient("0200001A") {}
};

// The simulator's report of the board's four channels.
pugi::xml_document report()
{
    std::vector<char> text(65536);
    EXPECT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", "<cansim board='0' channels='15'/>", text.data(),
                                     static_cast<uint32_t>(text.size())),
              ERR_NONE);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.data())) << text.data();
    return document;
}

uint32_t word(const pugi::xml_document& document, int channel, const char* element)
{
    const std::string path = "//CANSim[@SimType='QORIN-CAN-FD-Sim' and @Channel='" + std::to_string(channel) + "']/" +
                             element;
    return document.select_node(path.c_str()).node().attribute("ipcore_register_val").as_uint();
}

TEST_F(CanFdSimulatedBoard, TheInitialisationAtDriverStartLeavesEveryCoreConfigured)
{
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(0)->getOpenResult(), ERR_NONE) << "the initialisation answered 0";
    const pugi::xml_document started = report();
    int channels = 0;
    for (const pugi::xpath_node& selected : started.select_nodes("//CANSim[@SimType='QORIN-CAN-FD-Sim']")) {
        const pugi::xml_node channel = selected.node();
        SCOPED_TRACE(channel.attribute("Channel").value());
        ++channels;
        EXPECT_STREQ(channel.child_value("IPCoreHasBeenReset"), "true");
        EXPECT_STREQ(channel.child_value("TCANHasBeenReset"), "true");
        EXPECT_NE(word(started, channel.attribute("Channel").as_int(), "CoreRegister0x68") & (1U << 16), 0U);
    }
    EXPECT_EQ(channels, kChannels);

    // The channels' own set-up at open rewrote the mode words: bit 1 follows listen-only.
    EXPECT_EQ(word(started, 0, "ModeSettings") & (1U << 1), 0U);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    ASSERT_EQ(set("BoardId0/CANFD0", "listenonly", "True"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamCanFd, 0), ERR_NONE);
    const pugi::xml_document listening = report();
    EXPECT_NE(word(listening, 0, "ModeSettings") & (1U << 1), 0U);
    EXPECT_EQ(word(listening, 1, "ModeSettings") & (1U << 1), 0U);
    EXPECT_NE(word(listening, 0, "CoreRegister0x68") & (1U << 16), 0U) << "kept by the set-up";
}

TEST_F(CanFdSimulatedBoard, UsedDigitalInputsEnableTheBusesOfTheirGroups)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    for (const char* line : {"BoardId0/Discret0", "BoardId0/Discret9", "BoardId0/Discret60"})
        ASSERT_EQ(set(line, "used", "True"), ERR_NONE) << line;
    EXPECT_EQ(set("BoardId0/Discret64", "used", "True"), ERR_DI_CHANNEL_NOT_VALID);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamDi, 0), ERR_NONE);
    uint32_t enabled = 0;
    ASSERT_EQ(sim::QorinSystemSim::instance()->registerRead(0, 1, kDioBusEnable, enabled), 512U);
    EXPECT_EQ(enabled, 0x83U) << "groups 0, 1 and 7";
}

} // namespace canfd_sim_path_test
