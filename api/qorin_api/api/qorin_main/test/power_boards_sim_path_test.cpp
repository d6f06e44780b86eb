// The simulated 73XX power boards of both revisions and the sub-module board of the default
// configuration, driven as a client does through the exported interface: their initialisation,
// settings carried to the power channels' expanders and the board registers, and acquisitions.

#include "front_end_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace power_boards_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr uint32_t kPowerWord = 0x40000;
// The catalogue's default rate; one second of it holds the sine's periods, both ends of the
// triangle and the first of each impulse train.
constexpr uint32_t kSampleRate = 1000;
constexpr int kScans = 1000;
constexpr uint32_t kChannels = 8;

// The board of the default configuration with that base model (both power revisions share
// their board type).
class PowerBoardClient : public driver_test::FrontEndBoardClient {
protected:
    PowerBoardClient(int32_t baseModel, const char* channel)
        : FrontEndBoardClient(driver_test::BaseModel {baseModel}, channel)
    {
    }
    void SetUp() override
    {
        FrontEndBoardClient::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
        EXPECT_EQ(QorinBoardMgr::instance()->getBoard(board_)->getOpenResult(), ERR_NONE) << "its initialisation";
    }
    // The power channel's expander behind its multiplexer port.
    uint32_t powerExpander(int channel) const { return readChip(kPowerWord, 7 - channel, 0x44, 0x84, 3); }
    // The multiplexer's control byte, read without changing it.
    int muxControl() const
    {
        EXPECT_EQ(KaloI2C_Select(board_, static_cast<int>(kPowerWord), 1), ERR_NONE);
        EXPECT_EQ(KaloI2C_WriteStartNoStop(board_, 0xE1), ERR_NONE);
        int control = -1;
        EXPECT_EQ(KaloI2C_ReadNoStartStop(board_, &control), ERR_NONE);
        return control;
    }
    void expectEveryChannelsWave() { FrontEndBoardClient::expectEveryChannelsWave(kChannels, kSampleRate, kScans); }
    std::string boardTarget() const { return "BoardId" + std::to_string(board_) + "/"; }
};

class PowerBoardSimulated : public PowerBoardClient {
protected:
    PowerBoardSimulated() : PowerBoardClient(0x02000009, "AI5") {}
};

TEST_F(PowerBoardSimulated, SettingsReachThePowerExpandersRegistersAndAnAcquisition)
{
    // The rest word with the default trims; bit 16 set by the open's update: "Auto" follows the
    // digital low-pass, which is off.
    for (int channel = 4; channel < 8; ++channel)
        EXPECT_EQ(powerExpander(channel), 0x17777u) << "AI" << channel;

    EXPECT_EQ(set("lpfilter_val", "2000000"), ERR_NONE);
    EXPECT_EQ(set("adcmode", "3", boardTarget() + "AI1"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    EXPECT_EQ(powerExpander(5) & (1u << 16), 1u << 16) << "above 1 MHz the analog low-pass is out of use";
    EXPECT_EQ((BoardRegisterRead(board_, 1, 0x310) >> 8) & 0xFF, 3u);
    EXPECT_EQ(BoardRegisterRead(board_, 1, 0x0F4) & (1u << 1), 0u) << "no range bit with an ADC mode";

    expectEveryChannelsWave();
}

class PowerV2BoardSimulated : public PowerBoardClient {
protected:
    PowerV2BoardSimulated() : PowerBoardClient(0x0200000F, "AI5") {}
};

TEST_F(PowerV2BoardSimulated, AnInputTypeReachesItsExpanderBitAndTheMultiplexerIsOffAfter)
{
    for (int channel = 4; channel < 8; ++channel)
        EXPECT_EQ(powerExpander(channel) & 0xFFFF, 0xDFDFu) << "rest bits 7 and 15, CMR 1, HF-tune 31: AI" << channel;
    EXPECT_EQ(set("InputType", "InputHi"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    EXPECT_EQ(muxControl(), 0) << "deselected after the update";
    const uint32_t state = powerExpander(5);
    EXPECT_EQ(state & (1u << 7), 1u << 7);
    EXPECT_EQ(state & (1u << 15), 0u);
    EXPECT_EQ(state & ((1u << 16) | (1u << 19)), 1u << 19) << "the digital low-pass off: Auto applied as 5 MHz, ID2";
    EXPECT_EQ(get("lpfilter_val"), "Auto") << "applied as a frequency, stored as it was";
    expectEveryChannelsWave();
}

class SubBoardSimulated : public PowerBoardClient {
protected:
    SubBoardSimulated() : PowerBoardClient(0x02000011, "AI3") {}
};

TEST_F(SubBoardSimulated, TheUpdateAnswersZeroAndEveryChannelAcquires)
{
    EXPECT_EQ(set("Used", "True"), ERR_NONE);
    EXPECT_EQ(set("range", "1 V"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    EXPECT_EQ(BoardRegisterRead(board_, 1, 0x0F4) & (1u << 3), 1u << 3) << "the 1 V range bit";
    expectEveryChannelsWave();
}

} // namespace power_boards_sim_path_test
