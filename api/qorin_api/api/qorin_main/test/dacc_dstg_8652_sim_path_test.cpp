// The catalogue's 8652 accelerometer and strain-gauge boards, each simulated alone, driven as a
// client does through the exported interface: opened and initialised, the strategies their keys
// select, and a channel configured and updated up to the chips its family addresses: its
// PCA9535 front end, its excitation DAC, the limit monitor, the connector panel and the
// reference output; the accelerometer board's CMR trims.

#include "catalogue_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/sim/i2c_devices/ad5245.h"
#include "qorin_api/sim/i2c_devices/monitor_adc.h"
#include "qorin_api/sim/i2c_devices/tca64xx.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/boards/8652_DACC/param_update_a_ref_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/paramupdateai_8652_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DACC/tedshw_access_8652dacc.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/param_update_a_ref_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/paramupdateai_8652_dstg.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/tedshw_access_8652dstg.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace dacc_dstg_8652_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateResCmr = 1072;
constexpr int kAllChannels = 100000;
constexpr uint32_t kBoardBus = 0x400;
constexpr uint32_t kPanelBus = 0x800;
constexpr uint32_t kSwitchingBits = 0x3000;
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
        EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
    }

    // A simulated chip of the board by its bus and 7-bit address.
    template <class Chip>
    std::shared_ptr<Chip> chip(uint32_t bus, uint8_t address) const
    {
        for (const auto& device : sim::QorinSystemSim::instance()->getBoardSim(0).i2c().devicesOnBus(bus << 16)) {
            if (device->address() == address)
                return std::dynamic_pointer_cast<Chip>(device);
        }
        return nullptr;
    }
    uint8_t expanderOutput(uint32_t bus, uint8_t address) const
    {
        const auto expander = chip<qorin_api_sim::tca64xx::Device>(bus, address);
        EXPECT_NE(expander, nullptr) << std::hex << address;
        return expander ? expander->outputPort(0) : 0;
    }
    // The output port of the channel's PCA9535 front end.
    uint16_t frontEnd(int channel) const
    {
        const auto expander = chip<qorin_api_sim::tca64xx::Device>(kBoardBus, static_cast<uint8_t>(0x20 + channel));
        EXPECT_NE(expander, nullptr) << channel;
        return expander ? static_cast<uint16_t>(expander->outputPort(0) | expander->outputPort(1) << 8) : 0;
    }
    uint32_t storedWord(int channel) const
    {
        return QorinBoardMgr::instance()->getBoard(0)->getDeviceRecord()->m_ai_control_words.at(static_cast<size_t>(channel));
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
// give 60000. The front end ends with both switching bits, and the limit monitor of channels 0
// to 3 holds channel 1's window with its hysteresis.
TEST_F(Dacc8652Simulated, AnIepeChannelReachesItsFrontEndDacAndLimitMonitor)
{
    updateOne(1, "IEPE", "4 mA");
    EXPECT_EQ(BoardRegisterRead(0, 1, kSpiData), dac8568Word(1, 60000));
    EXPECT_EQ(frontEnd(1), (storedWord(1) & 0xFFFF) | kSwitchingBits);
    EXPECT_EQ(storedWord(1) & 0x30, 0x20u) << "excitation on, low current range";
    const auto monitor = chip<qorin_api_sim::monitor_adc::Device>(1, 0x21);
    ASSERT_NE(monitor, nullptr);
    EXPECT_GT(monitor->registerValue(0x0B), monitor->registerValue(0x0A)) << "the positive input's window";
    EXPECT_EQ(monitor->registerValue(0x0C), 2u);
    EXPECT_EQ(monitor->registerValue(0x0F), 2u);
}

// 2.5 V: the highest calibrated level below it is ID3 (2.49976 V), level bits 1.
TEST_F(Dacc8652Simulated, TheReferenceOutputReachesItsExpander)
{
    EXPECT_EQ(set("BoardId0/ARef0", "Mode", "RefPosOutEn"), ERR_NONE);
    EXPECT_LE(set("BoardId0/ARef0", "Value", "2.5 V"), ERR_NONE) << "a warning: the step's real value";
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
    EXPECT_EQ(expanderOutput(kBoardBus, 0x39), 0xC9);
}

// Every channel's CMR value reaches the AD5245 while that channel's switching bits connect it;
// every port ends as it was read. A channel without its value stops the routine there: its
// port keeps the potentiometer connected and no port is written back.
TEST_F(Dacc8652Simulated, TheCmrTrimsRestoreThePortsOnlyWhenEveryChannelHasItsValue)
{
    std::vector<uint16_t> ports;
    for (int channel = 0; channel < 8; ++channel)
        ports.push_back(frontEnd(channel));
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateResCmr, kAllChannels), ERR_NONE);
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(frontEnd(channel), ports[static_cast<size_t>(channel)]) << channel;
    const auto potentiometer = chip<qorin_api_sim::ad5245::Device>(kBoardBus, 0x2D);
    ASSERT_NE(potentiometer, nullptr);
    EXPECT_EQ(potentiometer->wiper(), 64) << "AI7's CMR value";

    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    auto eeprom = std::make_shared<pugi::xml_document>();
    eeprom->reset(*board.getBaseEepromXml());
    ASSERT_TRUE(eeprom->document_element().select_node("BaseCal/AI1/CMR").parent().remove_child("CMR"));
    board.setBaseEepromXml(eeprom, board.getBaseEepromXmlSource());
    board.selectCalNodes();
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateResCmr, kAllChannels), ERR_INTERNAL_ERROR);
    for (int channel = 0; channel < 8; ++channel) {
        const uint16_t left = channel == 1 ? ports[1] | kSwitchingBits : ports[static_cast<size_t>(channel)] & ~kSwitchingBits;
        EXPECT_EQ(frontEnd(channel), left) << channel;
    }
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
    EXPECT_EQ(frontEnd(2), storedWord(2) & 0xFFFF);
    EXPECT_EQ(frontEnd(2) & 0x20, 0x20) << "voltage excitation";
    // Channel 2's half of the panel's first expander: the 100 kOhm internal shunt (0x08) and
    // the 350 Ohm completion (0x02).
    EXPECT_EQ(expanderOutput(kPanelBus, 0x39) & 0x0F, 0x0A);
}

} // namespace dacc_dstg_8652_sim_path_test
