#pragma once

// A client of one simulated board of the default configuration (found by its board type, or by
// its base model where variants share a type) through the exported interface: the driver
// started and stopped around each test, text settings of one AI channel, and the raw I2C
// functions that read a front-end chip back.

#include "acquired_samples.h"
#include "driver_environment.h"
#include "simulated_waves.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace driver_test {

// The board type word of a catalogued family.
struct BaseModel {
    int32_t word;
};

class FrontEndBoardClient : public ::testing::Test {
protected:
    FrontEndBoardClient(QorinBoardType type, std::string channel) : type_(type), channel_(std::move(channel)) {}
    FrontEndBoardClient(BaseModel model, std::string channel) : baseModel_(model.word), channel_(std::move(channel)) {}

    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        for (int n = 0; n < -boards; ++n) {
            const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(n);
            if (baseModel_ != 0 ? board.getBaseModelId() == baseModel_ : board.getBoardType() == type_)
                board_ = n;
        }
        ASSERT_GE(board_, 0) << "the default configuration has a board of type " << type_ << ", base model "
                             << std::hex << baseModel_;
        target_ = "BoardId" + std::to_string(board_) + "/" + channel_;
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // A text setting of the channel, or of the target `on`.
    int set(const char* item, const char* value, const std::string& on = {})
    {
        std::string target = on.empty() ? target_ : on;
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(target.data(), name.data(), text.data());
    }
    std::string get(const char* item, const std::string& on = {})
    {
        std::vector<char> buffer(4096);
        const std::string target = on.empty() ? target_ : on;
        EXPECT_EQ(KaLoGetParamStruct_str(target.c_str(), item, buffer.data(), static_cast<uint32_t>(buffer.size())),
                  ERR_NONE)
            << item;
        return buffer.data();
    }

    // A chip's registers with the raw I2C functions on a channel word: the multiplexer port
    // (none for -1), the command byte, then `count` bytes, the first the lowest.
    uint32_t readChip(uint32_t word, int port, int address, int command, int count) const
    {
        EXPECT_EQ(KaloI2C_Select(board_, static_cast<int>(word), 1), ERR_NONE);
        if (port >= 0) {
            EXPECT_EQ(KaloI2C_WriteStartNoStop(board_, 0xE0), ERR_NONE);
            EXPECT_EQ(KaloI2C_WriteNoStartStop(board_, 1 << port), ERR_NONE);
        }
        EXPECT_EQ(KaloI2C_WriteStartNoStop(board_, address), ERR_NONE);
        EXPECT_EQ(KaloI2C_WriteNoStartNoStop(board_, command), ERR_NONE);
        EXPECT_EQ(KaloI2C_WriteStartNoStop(board_, address | 1), ERR_NONE);
        uint32_t value = 0;
        for (int k = 0; k < count; ++k) {
            int byte = 0;
            EXPECT_EQ(k + 1 < count ? KaloI2C_ReadNoStartNoStop(board_, &byte) : KaloI2C_ReadNoStartStop(board_, &byte),
                      ERR_NONE);
            value |= static_cast<uint32_t>(byte & 0xFF) << (8 * k);
        }
        return value;
    }

    // An acquisition at `rate` on the first `channels` channels as the board opened: each
    // channel's first `scans` samples where the scan description of the whole group places them
    // (a channel's own target describes that channel alone), against the wave the simulator
    // gives that channel.
    void expectEveryChannelsWave(uint32_t channels, uint32_t rate, int scans)
    {
        constexpr int kCmdStartAcquisition = 4;
        constexpr int kCmdStopAcquisition = 5;
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
        const std::string description = get("scandescriptor_v3", "BoardId" + std::to_string(board_) + "/AIALL");
        for (uint32_t channel = 0; channel < channels; ++channel) {
            const std::string name = "AI" + std::to_string(channel);
            const long offset = sampleOffset(description, name);
            ASSERT_GE(offset, 0) << name << " is in the scan";
            std::vector<uint32_t> wave(static_cast<size_t>(scans));
            for (size_t k = 0; k < wave.size(); ++k)
                wave[k] = simulatedWave(channel, rate, k);
            EXPECT_EQ(acquiredSamples(board_, offset, scans), wave) << name;
        }
        EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
    }

    DriverEnvironment env;
    int board_ = -1;
    std::string target_;

private:
    QorinBoardType type_ = TAT_UNKNOWN;
    int32_t baseModel_ = 0;
    std::string channel_;
};

// Every channel's TCA6424 of an opened 8-channel 73XX board holds `rest`: the base board's
// ports on 0x40000, the expansion board's on 0x80000.
inline void expectFrontEndsAtRest(int board, uint32_t rest)
{
    for (const uint32_t word : {0x40000u, 0x80000u}) {
        for (int port = 0; port < 4; ++port) {
            uint32_t image = 0;
            ASSERT_EQ(selectChannel(board, 0xE0, word, port), ERR_NONE);
            ASSERT_EQ(Get_TCA6424_Data(board, 0x44, word, &image), ERR_NONE);
            EXPECT_EQ(image, rest) << std::hex << word << " port " << port;
        }
    }
}

} // namespace driver_test
