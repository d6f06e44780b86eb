// The simulated 73XX high-speed multi-input board of the default configuration, driven as a
// client does through the exported interface: a quarter-bridge channel configured and updated,
// then read back in its front-end chips, its excitation DAC and PWM, its indicators, the trims
// of the CMR commands and the acquired samples.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/board_init_73xx_multi.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace multi_board_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdBufferStartPointer = 0x20;
constexpr int kCmdAvailableSamples = 37;
constexpr int kCmdOneScanSize = 42;
constexpr int kCmdUpdateResCmr = 1072;
constexpr int kCmdUpdateCTrimm = 1073;
constexpr int kTargetIndexAll = 100000;
constexpr int kSampleRate = 1000;
constexpr uint32_t kExpansionBoard = 0x80000;
constexpr uint32_t kIndicatorWord = 0x4000000;

class MultiBoardSimulated : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        for (int n = 0; n < -boards; ++n)
            if (QorinBoardMgr::instance()->getBoard(n)->getBoardType() == TAT_73XX_MULTI)
                board_ = n;
        ASSERT_GE(board_, 0) << "the default configuration has a multi-input board";
        target_ = "BoardId" + std::to_string(board_) + "/AI1";
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    int set(const char* item, const char* value)
    {
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(target_.data(), name.data(), text.data());
    }
    std::string get(const char* item)
    {
        std::vector<char> buffer(4096);
        EXPECT_EQ(KaLoGetParamStruct_str(target_.c_str(), item, buffer.data(), static_cast<uint32_t>(buffer.size())),
                  ERR_NONE)
            << item;
        return buffer.data();
    }

    // An expander's output latches with the raw I2C functions: the multiplexer port (none for
    // -1), the command byte, then `count` bytes.
    uint32_t readExpander(uint32_t word, int port, int address, int command, int count) const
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

    // The expansion board's multiplexer with its chips as the simulator holds them (the DAC and
    // the potentiometer are write-only).
    pugi::xml_document channelOneChips() const
    {
        pugi::xml_document state;
        auto& i2c = sim::QorinSystemSim::instance()->getBoardSim(board_).i2c();
        for (const auto& device : i2c.devicesOnBus(kExpansionBoard))
            device->toXml(state);
        return state;
    }

    // The bit offset of a channel's first sample in the scan description; -1 for none.
    long sampleOffset(const std::string& channel)
    {
        const std::string description = get("scandescriptor_v3");
        std::smatch found;
        const std::regex sample("name=\"" + channel + "\"[^>]*>\\s*<Sample[^>]*offset=\"([0-9]+)\"");
        return std::regex_search(description, found, sample) ? std::stol(found[1].str()) : -1;
    }

    // The low 24 bits of the words at a bit offset of the first scans; empty when they do not come.
    std::vector<uint32_t> acquiredSamples(long offset, int scans) const
    {
        int available = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (KaLoGetParam_i32(board_, kCmdAvailableSamples, &available) == ERR_NONE && available < scans &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int scanSize = 0;
        int64_t start = 0;
        if (offset < 0 || available < scans || KaLoGetParam_i32(board_, kCmdOneScanSize, &scanSize) != ERR_NONE ||
            KaLoGetParam_i64(board_, kCmdBufferStartPointer, &start) != ERR_NONE)
            return {};
        const auto* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(start));
        std::vector<uint32_t> samples(static_cast<size_t>(scans));
        for (size_t scan = 0; scan < samples.size(); ++scan) {
            std::memcpy(&samples[scan], data + scan * static_cast<size_t>(scanSize) + static_cast<size_t>(offset / 8), 4);
            samples[scan] &= 0xFFFFFF;
        }
        return samples;
    }

    driver_test::DriverEnvironment env;
    int board_ = -1;
    std::string target_;
};

TEST_F(MultiBoardSimulated, AQuarterBridgeReachesItsFrontEndExcitationAndSamples)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(board_)->getOpenResult(), ERR_NONE) << "its initialisation at open";
    EXPECT_EQ(boards_73xx_multi::initQorin_73xx_Multi(board_), ERR_NONE) << "and run again";

    EXPECT_EQ(set("Used", "True"), ERR_NONE);
    EXPECT_EQ(set("Mode", "Bridge"), ERR_NONE);
    EXPECT_EQ(set("InputType", "BRQUARTER3W"), ERR_NONE);
    EXPECT_EQ(set("bridgeres", "350"), ERR_NONE) << "BridgeRes ID2";
    EXPECT_EQ(set("Excitation", "10 V"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
    EXPECT_EQ(get("Mode"), "Bridge");

    // Channel 1: the expansion board's port 0.
    const uint32_t tca6424 = readExpander(kExpansionBoard, 0, 0x44, 0x84, 3);
    EXPECT_EQ((tca6424 >> 20) & 7, 5u) << "completion resistor ID2";
    EXPECT_EQ(tca6424 & (1u << 2), 1u << 2) << "in use";
    EXPECT_EQ((tca6424 >> 8) & 0xF, 8u) << "a quarter bridge's input path";

    // The catalogue's nominal calibration: 2500 words a volt, 500 words a milliampere above 20 mA.
    const pugi::xml_document chips = channelOneChips();
    const pugi::xml_node dac = chips.select_node("//Channel[@Number='0']/Device[@PartNumber='AD5667']").node();
    ASSERT_TRUE(dac) << "the AD5667 of channel 1";
    EXPECT_EQ(std::string(dac.select_node("Registers[@DAC='A']/D").node().text().get()), "25000") << "10 V";
    EXPECT_EQ(std::string(dac.select_node("Registers[@DAC='B']/D").node().text().get()), "32500") << "65 mA";

    EXPECT_EQ(BoardRegisterRead(board_, 1, 240) & 0xFF, 21u) << "PWM of hardware channel 4 for 10 V";
    const uint32_t indicators = readExpander(kIndicatorWord, -1, 0x46, 0x84, 3);
    EXPECT_EQ((indicators >> 2) & 1, 0u);
    EXPECT_EQ((indicators >> 3) & 1, 1u);

    // The CMR and C-trim commands with no factory trims: the default trims.
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateResCmr, kTargetIndexAll), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateCTrimm, kTargetIndexAll), ERR_NONE);
    EXPECT_EQ(readExpander(kExpansionBoard, 0, 0x40, 0x01, 1), 0x77u) << "both capacitance trims 7";
    EXPECT_EQ(readExpander(kExpansionBoard, 0, 0x42, 0x01, 1) & 0xF, 5u) << "gain trim 5";
    const pugi::xml_document trimmed = channelOneChips();
    const char* wiper = "//Channel[@Number='0']/Device[@PartNumber='TPL0401A']/Registers/WiperResistance";
    EXPECT_EQ(std::string(trimmed.select_node(wiper).node().text().get()), "64");

    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    const std::vector<uint32_t> samples = acquiredSamples(sampleOffset("AI1"), 32);
    ASSERT_EQ(samples.size(), 32u);
    // Channel 1 of the simulator runs a sine of the sample rate / 40 at 0.8 of its 24-bit scale.
    for (size_t k = 0; k < samples.size(); ++k) {
        const double t = static_cast<double>(k) / kSampleRate;
        const double value = std::sin(2.0 * M_PI * (kSampleRate / 40.0) * t) * 8388607.0 * 0.8;
        EXPECT_NEAR(static_cast<double>(static_cast<int32_t>(samples[k] << 8) >> 8), value, 1.0) << k;
    }
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
}

} // namespace multi_board_sim_path_test
