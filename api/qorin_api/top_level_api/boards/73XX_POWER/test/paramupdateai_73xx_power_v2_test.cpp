/*
 * Checks the second updater of the power board, whose expander layout differs: input type,
 * low-pass, CMR and HF tune share one expander value per power channel. Tests preset that value,
 * call an update method and check that only the expected bits changed. Unlike the first updater,
 * this one leaves the multiplexer deselected after its work. The low-pass choices come from a
 * property document loaded by the fixture, the trims from a calibration document loaded by the
 * tests that need it.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power_v2.h"

#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_registry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace power_v2_test {

using paramupdateai::ChannelUpdateAI_73xx_Power_V2;

constexpr uint32_t kPowerWord = 0x40000;
constexpr float kAuto = static_cast<float>(SYMBOL_AUTO);
constexpr float kNotUsed = static_cast<float>(SYMBOL_PARAM_NOT_USED);

class PowerV2Updater : public ::testing::Test {
protected:
    PowerV2Updater()
    {
        // The entries are not sorted by frequency, so the expected bits belong to a listed value
        // and not to its rank. The list is set after the updater has been built.
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string("<Properties><Variable><LPF><ID0>10000000</ID0><ID1>1000000</ID1>"
                                "<ID2>5000000</ID2></LPF></Variable></Properties>");
        front.board().setPropertyDoc(properties);
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return front.channel(c); }
    // Returns a reference, so tests can preset the bits as well as read them. Channel 5 is on port
    // 7 - 5 = 2.
    uint32_t& expander(int channel) { return front.bus.group(kPowerWord, static_cast<uint32_t>(7 - channel)).tca6424; }
    void calibrate(const std::string& channels)
    {
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(("<BaseEEPROM><BaseCal>" + channels + "</BaseCal></BaseEEPROM>").c_str()));
        front.board().setBaseEepromXml(document, 2);
        front.board().selectCalNodes();
    }

    qn_testing::FrontEndBoard front;
    ChannelUpdateAI_73xx_Power_V2 updater {0};
};

// Bits 7 and 15 are set together for type 4, singly for 41 and 42, and cleared for 0.
TEST_F(PowerV2Updater, InputTypeBitsOfAPowerChannel)
{
    const struct {
        uint32_t inputType;
        uint32_t bits; // 7 and 15
    } cases[] = {{0, 0}, {4, 0x8080}, {41, 0x0080}, {42, 0x8000}};
    for (const auto& c : cases) {
        // Starting from the inverted bits proves both setting and clearing. For type 41 the start
        // is 0xFFFF7F and the result 0xFF7FFF.
        expander(5) = 0xFF7F7F | (0x8080 & ~c.bits); // the opposite of what comes
        channel(5).InputType = c.inputType;
        EXPECT_EQ(updater.updateInputType(5), 0) << c.inputType;
        EXPECT_EQ(expander(5), 0xFF7F7Fu | c.bits) << c.inputType;
        EXPECT_EQ(front.bus.muxControl(kPowerWord), 0u) << "deselected";
    }
    // The right end value alone would not show the route, so the log must contain an access to
    // port 2, the port of channel 5.
    bool portTwo = false;
    for (const auto& t : front.bus.transfers())
        portTwo = portTwo || (t.address == 0x44 && t.port == 2);
    EXPECT_TRUE(portTwo);

    // An unknown input type is an error and must leave the previous switch position untouched.
    channel(5).InputType = 7;
    const uint32_t before = expander(5);
    EXPECT_EQ(updater.updateInputType(5), ERR_INTERNAL_ERROR);
    EXPECT_EQ(expander(5), before);
    front.bus.clearTransfers();
    EXPECT_EQ(updater.updateInputType(2), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
}

// Bits 16 and 19 code the choice: none for 1 MHz, bit 19 for 5 MHz, both for 10 MHz or not used. A
// value outside the list is reported as an error, yet both bits are still written.
TEST_F(PowerV2Updater, LowPassBitsFollowTheListEntry)
{
    IIRFilterSetup setup;
    const struct {
        float value;
        uint32_t bits; // 16 and 19
        int result;
    } cases[] = {
        {1000000.0F, 0, 0},
        {5000000.0F, 1u << 19, 0},
        {10000000.0F, (1u << 16) | (1u << 19), 0},
        {kNotUsed, (1u << 16) | (1u << 19), 0},
        {123.0F, (1u << 16) | (1u << 19), ERROR_AI_LPFILTER_VAL_NOT_VALID},
    };
    for (const auto& c : cases) {
        const uint32_t both = (1u << 16) | (1u << 19);
        // For 5 MHz this gives 0x777777, with bit 16 set and bit 19 clear, so both bits have to
        // change. The lower 16 bits hold the other settings and must stay 0x7777.
        expander(6) = (0x777777 & ~both) | (both & ~c.bits); // the opposite of what comes
        channel(6).lpfilter_val = c.value;
        const int result = updater.updateLowPassFilter(0, 6, setup);
        if (c.result == 0)
            EXPECT_EQ(result, 0) << c.value;
        else
            EXPECT_EQ(result, c.result) << c.value;
        EXPECT_EQ(expander(6) & ((1u << 16) | (1u << 19)), c.bits) << c.value;
        EXPECT_EQ(expander(6) & 0xFFFF, 0x7777u);
        EXPECT_EQ(front.bus.muxControl(kPowerWord), 0u);
    }
    front.bus.clearTransfers();
    EXPECT_EQ(updater.updateLowPassFilter(0, 1, setup), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
}

// The setter of this board's channel finds no mode here and stores nothing: "Auto" stays, the
// list holds no "Auto", both bits set and the value reported as not valid.
TEST_F(PowerV2Updater, AutoStaysStored)
{
    channel(4).lpfilter_val = kAuto;
    IIRFilterSetup setup;
    EXPECT_GT(updater.updateLowPassFilter(0, 4, setup), 0);
    EXPECT_EQ(channel(4).lpfilter_val, kAuto);
    EXPECT_EQ(expander(4) & ((1u << 16) | (1u << 19)), (1u << 16) | (1u << 19));
}

// On "Auto" the limit is inclusive: 666,001 Hz counts as in use, 666,500 Hz does not. With a fixed
// value, 10 MHz means not in use and anything tested below it means in use; 9,999,999 is still
// exact as a float.
TEST_F(PowerV2Updater, WhenTheAnalogLowPassIsInUse)
{
    IIRFilterSetup active;
    active.valid = true;
    active.bypass = false;
    active.freq.f_low = 666500.0;
    tagBOARD_AI_CHANNEL_PROP record;
    record.lpfilter_val = kAuto;
    EXPECT_FALSE(updater.isLowPassFilterActive(active, record)) << "above 666,001 Hz";
    active.freq.f_low = 666001.0;
    EXPECT_TRUE(updater.isLowPassFilterActive(active, record));
    record.lpfilter_val = 10000000.0F;
    EXPECT_FALSE(updater.isLowPassFilterActive(active, record));
    record.lpfilter_val = 9999999.0F;
    EXPECT_TRUE(updater.isLowPassFilterActive(active, record));
}

// CMR is one bit per side here, 6 and 14, while the HF tune values start at bits 0 and 8.
// Out-of-range numbers are clamped with a warning, so -5 becomes 0. The text "7x" is an error and
// writes 0, but "+12" beside it is accepted and still written.
TEST_F(PowerV2Updater, CmrSwitchesAndHfTuneKeepTheOtherBits)
{
    calibrate("<AI4><CMR_Lo><ID0>2</ID0></CMR_Lo></AI4>"
              "<AI5><HfTune_Lo><ID0>40</ID0></HfTune_Lo><HfTune_Hi><ID0>-5</ID0></HfTune_Hi></AI5>"
              "<AI6><HfTune_Hi><ID0>7x</ID0></HfTune_Hi><HfTune_Lo><ID0>+12</ID0></HfTune_Lo></AI6>");
    // The input type bits 7 and 15 and the low-pass bits 16 and 19, which no trim update may
    // touch.
    const uint32_t kept = (1u << 7) | (1u << 15) | (1u << 16) | (1u << 19);
    for (const int c : {4, 5, 6, 7})
        expander(c) = kept;
    EXPECT_EQ(updater.updateCMR(4), WARNING_AI_CAL_CMR_ADJUSTED);
    EXPECT_EQ(expander(4), kept | (1u << 6) | (1u << 14)) << "2 clamped to 1; the missing high value 1";
    EXPECT_EQ(updater.updateCTrimm(5), WARNING_AI_CAL_HF_TUNE_ADJUSTED);
    EXPECT_EQ(expander(5), kept | 40u);
    EXPECT_EQ(updater.updateCTrimm(6), ERR_INVALID_VALUE);
    EXPECT_EQ(expander(6), kept | 12u);
    EXPECT_EQ(updater.updateCTrimm(7), 0);
    EXPECT_EQ(expander(7), kept | 31u | (31u << 8)) << "empty: 31";
    EXPECT_EQ(front.bus.muxControl(kPowerWord), 0u);
    front.bus.clearTransfers();
    EXPECT_EQ(updater.updateCMR(2), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
}

// Port 3 is channel 4, the first one handled, so its failure must not stop the rest. Channel 7
// still gets the default 1 in both CMR bits, and the multiplexer ends up deselected.
TEST_F(PowerV2Updater, AFailedReadLeavesTheChannelAndGoesOn)
{
    calibrate("");
    front.bus.refuse(0x44, kPowerWord, 3, true);
    EXPECT_GT(updater.updateCMR(TARGET_INDEX_ALL), 0);
    EXPECT_EQ(expander(4), 0u);
    EXPECT_EQ(expander(7), (1u << 6) | (1u << 14));
    EXPECT_EQ(front.bus.muxControl(kPowerWord), 0u);
}

} // namespace power_v2_test
