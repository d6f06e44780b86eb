// The simulated 73XX high-speed multi-input board of the default configuration, driven as a
// client does through the exported interface: a quarter-bridge channel configured and updated,
// then read back in its front-end chips, its excitation DAC and PWM, its indicators, the trims
// of the CMR commands and the acquired samples; and a platinum thermometer channel linearised in
// the board's interpolation table.

#include "acquired_samples.h"
#include "front_end_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/board_init_73xx_multi.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace multi_board_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateResCmr = 1072;
constexpr int kCmdUpdateCTrimm = 1073;
constexpr int kTargetIndexAll = 100000;
constexpr int kSampleRate = 1000;
constexpr uint32_t kExpansionBoard = 0x80000;
constexpr uint32_t kIndicatorWord = 0x4000000;

class MultiBoardSimulated : public driver_test::FrontEndBoardClient {
protected:
    MultiBoardSimulated() : FrontEndBoardClient(TAT_73XX_MULTI, "AI1") {}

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
    const uint32_t tca6424 = readChip(kExpansionBoard, 0, 0x44, 0x84, 3);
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
    const uint32_t indicators = readChip(kIndicatorWord, -1, 0x46, 0x84, 3);
    EXPECT_EQ((indicators >> 2) & 1, 0u);
    EXPECT_EQ((indicators >> 3) & 1, 1u);

    // The CMR and C-trim commands with no factory trims: the default trims.
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateResCmr, kTargetIndexAll), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdUpdateCTrimm, kTargetIndexAll), ERR_NONE);
    EXPECT_EQ(readChip(kExpansionBoard, 0, 0x40, 0x01, 1), 0x77u) << "both capacitance trims 7";
    EXPECT_EQ(readChip(kExpansionBoard, 0, 0x42, 0x01, 1) & 0xF, 5u) << "gain trim 5";
    const pugi::xml_document trimmed = channelOneChips();
    const char* wiper = "//Channel[@Number='0']/Device[@PartNumber='TPL0401A']/Registers/WiperResistance";
    EXPECT_EQ(std::string(trimmed.select_node(wiper).node().text().get()), "64");

    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    const std::vector<uint32_t> samples =
        driver_test::acquiredSamples(board_, driver_test::sampleOffset(get("scandescriptor_v3"), "AI1"), 32);
    ASSERT_EQ(samples.size(), 32u);
    // Channel 1 of the simulator runs a sine of the sample rate / 40 at 0.8 of its 24-bit scale.
    for (size_t k = 0; k < samples.size(); ++k) {
        const double t = static_cast<double>(k) / kSampleRate;
        const double value = std::sin(2.0 * M_PI * (kSampleRate / 40.0) * t) * 8388607.0 * 0.8;
        EXPECT_NEAR(static_cast<double>(static_cast<int32_t>(samples[k] << 8) >> 8), value, 1.0) << k;
    }
    EXPECT_EQ(KaLoSetParam_i32(board_, kCmdStopAcquisition, 0), ERR_NONE);
}

class MultiBoardRtdChannel : public driver_test::FrontEndBoardClient {
protected:
    MultiBoardRtdChannel() : FrontEndBoardClient(TAT_73XX_MULTI, "AI0") {}

    // A register of BAR 1 through the exported register-read command.
    int32_t readBar1(uint32_t offset) const
    {
        int value = 0;
        EXPECT_EQ(KaLoGetParam_i32(board_, static_cast<int>((offset << 16) | 1282), &value), ERR_NONE);
        return value;
    }

    // The (ohm, degrees) entries of the board's own PTX table.
    std::vector<std::pair<double, double>> ptxEntries() const
    {
        std::vector<std::pair<double, double>> entries;
        const pugi::xml_document* doc = QorinBoardMgr::instance()->getBoard(board_)->getPropertyDoc();
        for (const pugi::xml_node entry :
             doc->document_element().child("Variable").child("LinearizationTables").child("PTX").children("Entry"))
            entries.emplace_back(entry.attribute("Val").as_double(), entry.attribute("PhyVal").as_double());
        return entries;
    }
};

// Degrees at a resistance on the straight lines between the table's entries.
double degreesAt(const std::vector<std::pair<double, double>>& entries, double ohm)
{
    for (size_t j = 1; j < entries.size(); ++j)
        if (ohm <= entries[j].first)
            return entries[j - 1].second + (ohm - entries[j - 1].first) * (entries[j].second - entries[j - 1].second) /
                                               (entries[j].first - entries[j - 1].first);
    return NAN;
}

// A platinum thermometer on AI0 set up as a client does: the update loads the channel's
// interpolation table with 128 equal resistance steps across -50..150 degC, each word the
// step's temperature as a full-scale code of the range.
TEST_F(MultiBoardRtdChannel, APtxRangeIsLinearisedInTheInterpolationTable)
{
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(set("Used", "True"), ERR_NONE);
    EXPECT_EQ(set("Mode", "RTD-Temperature"), ERR_NONE);
    EXPECT_EQ(set("LinearisationTable", "ptx"), ERR_NONE);
    EXPECT_EQ(set("range", "-50..900 degC"), WARNING_AI_RANGE_ADJUSTED) << "beyond the table's 850 degrees";
    EXPECT_EQ(get("range"), "-50..850 degC");
    EXPECT_EQ(set("range", "-50..150 degC"), ERR_NONE);
    EXPECT_EQ(get("range"), "-50..150 degC");
    ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);

    const auto enabled = static_cast<uint32_t>(readBar1(0x250));
    EXPECT_EQ(std::popcount(enabled & 0xFFu), 1) << "AI0's table enabled, no other";
    EXPECT_EQ(enabled & 0xFF00u, 0u) << "and no table selected for loading";

    const std::vector<std::pair<double, double>> entries = ptxEntries();
    ASSERT_EQ(entries.size(), 106U) << "the catalogue's table, imported into the board's document";
    const double rLow = 80.3063;  // -50 degC
    const double rHigh = 157.3251; // 150 degC
    // The last group written: words 120..127, the input steps 56..63.
    for (int k = 0; k < 8; ++k) {
        const double ohm = rLow + (56 + k) * (rHigh - rLow) / 128.0;
        const double code = (degreesAt(entries, ohm) + 100.0 - 150.0) / (100.0 / 2147483392.0);
        EXPECT_NEAR(readBar1(0x254 + 4 * static_cast<uint32_t>(k)), std::trunc(code), 2.0) << "word " << 120 + k;
    }
}

} // namespace multi_board_sim_path_test
