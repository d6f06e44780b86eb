// The simulated 8652 multi-input boards of the default configuration, both variants, driven as
// a client does through the exported interface: a voltage channel configured and updated, then
// read back in its TCA6424, the trims of the CMR command, and the samples of an acquisition.

#include "front_end_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string>

namespace multi_8652_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateResCmr = 1072;
constexpr int kTargetIndexAll = 100000;
constexpr uint32_t kChannels = 8;
// The catalogue's default rate; one second of it holds the sine's periods, both ends of the
// triangle and the first of each impulse train.
constexpr uint32_t kSampleRate = 1000;
constexpr int kScans = 1000;

// Both variants share their board type; the standard board and the custom-A board.
constexpr driver_test::BaseModel kStandard {0x02000006};
constexpr driver_test::BaseModel kCustomA {0x02000007};

class Multi8652Simulated : public driver_test::FrontEndBoardClient {
protected:
    explicit Multi8652Simulated(driver_test::BaseModel model = kStandard) : FrontEndBoardClient(model, "AI0") {}

    // The chips of a channel's own I2C segment as the simulator holds them.
    pugi::xml_document segmentChips(int channel) const
    {
        pugi::xml_document state;
        auto& i2c = sim::QorinSystemSim::instance()->getBoardSim(board_).i2c();
        for (const auto& device : i2c.devicesOnBus(0x10000u << channel))
            device->toXml(state);
        return state;
    }

    // The board opened, AI0 a differential voltage input after a full update: channel 0's
    // TCA6424 as the raw I2C functions read it, which must be the word the updater stored.
    uint32_t voltageChannelsFrontEnd()
    {
        EXPECT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
        EXPECT_EQ(QorinBoardMgr::instance()->getBoard(board_)->getOpenResult(), ERR_NONE) << "its initialisation";
        EXPECT_EQ(set("Mode", "Voltage"), ERR_NONE);
        EXPECT_EQ(set("InputType", "DIFF"), ERR_NONE);
        EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
        const uint32_t stored = QorinBoardMgr::instance()->getBoard(board_)->getDeviceRecord()->m_ai_control_words[0];
        const uint32_t tca6424 = readChip(0x10000, -1, 0x44, 0x84, 3);
        EXPECT_EQ(tca6424, stored & 0xFFFFFF);
        return tca6424;
    }

    // The board with its default settings: each channel's 24-bit samples in the upper three
    // bytes of a 32-bit word of its own, each the channel's own wave.
    void expectEveryChannelsOwnWave()
    {
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
        const std::string description = get("scandescriptor_v3", "BoardId" + std::to_string(board_) + "/AIALL");
        for (uint32_t channel = 0; channel < kChannels; ++channel) {
            const long offset = driver_test::sampleOffset(description, "AI" + std::to_string(channel));
            EXPECT_EQ(offset, static_cast<long>(32 * channel + 8)) << channel;
        }
        expectEveryChannelsWave(kChannels, kSampleRate, kScans);
    }
};

TEST_F(Multi8652Simulated, AVoltageChannelReachesItsFrontEndAndTrims)
{
    const uint32_t tca6424 = voltageChannelsFrontEnd();
    EXPECT_EQ(tca6424 & 0x108800u, 0x108800u) << "composed (bit 20), a differential input (0x8800)";

    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateResCmr, kTargetIndexAll), ERR_NONE);
    const char* wiper = "//Device[@PartNumber='TPL0401A']/Registers/WiperResistance";
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(std::string(segmentChips(channel).select_node(wiper).node().text().get()), "64") << channel;
}

class Multi8652CustomASimulated : public Multi8652Simulated {
protected:
    Multi8652CustomASimulated() : Multi8652Simulated(kCustomA) {}
};

TEST_F(Multi8652CustomASimulated, AVoltageChannelReachesItsFrontEnd)
{
    const uint32_t tca6424 = voltageChannelsFrontEnd();
    EXPECT_EQ(tca6424 & 0x308800u, 0x308800u) << "composed (bit 20), a voltage mode (bit 21), a differential input";
}

TEST_F(Multi8652Simulated, EveryChannelAcquiresItsOwnWave)
{
    expectEveryChannelsOwnWave();
}

TEST_F(Multi8652CustomASimulated, EveryChannelAcquiresItsOwnWave)
{
    expectEveryChannelsOwnWave();
}

} // namespace multi_8652_sim_path_test
