/*
 * Checks the bit images composed for a channel's TCA6424 and second TCA6408, mostly by calling the
 * fill functions directly; only the closing finalizeUpdate goes through the simulated bus. The
 * fixture gives each channel a valid range, so that errors come from what a test sets. TCA6424
 * images are filled over all ones: an expected 0 proves that a rule cleared the bit, an expected 1
 * means set or left alone. Records keep their values within a test, and several later steps rely
 * on what earlier ones stored.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"

#include "hsmulti_calibration.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/front_end_updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <bitset>
#include <memory>
#include <string>

namespace hsmulti_images_test {

using Image24 = std::bitset<24>;
using Image8 = std::bitset<8>;
using paramupdateai::ChannelUpdateAI_HighSpeed_Multi;
using qn_testing::kAutoValue;

constexpr uint32_t kCalibration = 0;
constexpr uint32_t kVoltage = 1;
constexpr uint32_t kRtd = 3;
constexpr uint32_t kIepe = 4;
constexpr uint32_t kBridge = 5;
constexpr uint32_t kCurrent = 6;
constexpr uint32_t kCharge = 7;
constexpr uint32_t kExcCurrentMonitor = 10;

constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kInput = 2;
constexpr uint32_t kBrFull5W = 6;
constexpr uint32_t kBrQuarter3W = 9;
constexpr uint32_t kExtRef = 33;
constexpr uint32_t kCurrLoop = 34;
constexpr uint32_t kThreeWire = 35;
constexpr uint32_t kIepeBias = 38;
constexpr uint32_t kIepeTedsScan = 40;

// Reads a run of bits as a number, starting at bit low: with bits 20 and 22 set and 21 clear,
// field(image, 20, 3) is 5. The width must stay below 32, where the shift is undefined.
uint32_t field(const Image24& image, int low, int bits)
{
    return static_cast<uint32_t>((image.to_ulong() >> low) & ((1u << bits) - 1));
}

// The board of FrontEndUpdaterBoard with the bridge-completion resistors "Variable/BridgeRes"
// ID0-ID8 (120 .. 1000 Ohm; ID8 lies beyond the three completion bits).
class HsMultiImages : public ::testing::Test {
protected:
    HsMultiImages()
    {
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string("<Properties><Variable>"
                                "<LPF><ID0>20000</ID0><ID1>100000</ID1><ID2>500000</ID2><ID3>2000000</ID3></LPF>"
                                "<HPF><ID1>0</ID1><ID2>0.16</ID2></HPF>"
                                "<BridgeRes><ID0>120</ID0><ID1>240</ID1><ID2>350</ID2><ID3>500</ID3><ID4>600</ID4>"
                                "<ID5>700</ID5><ID6>800</ID6><ID7>900</ID7><ID8>1000</ID8></BridgeRes>"
                                "</Variable></Properties>");
        // The IDs matter as much as the values: the completion bits are derived from the ID of the
        // matching BridgeRes entry.
        board.board().setPropertyDoc(properties);
        for (int c = 0; c < 8; ++c)
            channel(c).HWRangeNode0 = {2, 1.0F};
    }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    // The image filled from an image of all ones, and the result.
    std::pair<Image24, int> fill(int c, bool lowCurrent = false)
    {
        Image24 image;
        image.set();
        // Channel 0 is passed as the first channel; the two Voltage/Short rows of
        // BitsByModeAndInputType show the difference in bit 16.
        const int result = updater.fillTCA6424(c, channel(c), lowCurrent, c == 0, image);
        return {image, result};
    }

    qn_testing::FrontEndUpdaterBoard board;
    ChannelUpdateAI_HighSpeed_Multi updater {0};
};

// The scan input clears bit 3 and the input field, which the bias input leaves at ones; bit 15
// goes the other way.
TEST_F(HsMultiImages, IepeBiasAndTedsScan)
{
    channel(2).Mode = kIepe;
    channel(2).InputType = kIepeBias;
    auto [image, result] = fill(2);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(image[0] && image[1] && image[3]);
    EXPECT_EQ(field(image, 8, 4), 15u);
    EXPECT_FALSE(image[15]);
    EXPECT_FALSE(image[16]);

    channel(2).InputType = kIepeTedsScan;
    std::tie(image, result) = fill(2);
    EXPECT_FALSE(image[3]);
    EXPECT_EQ(field(image, 8, 4), 0u);
    EXPECT_TRUE(image[15]);
}

TEST_F(HsMultiImages, RangeBitsOfUsedAndDisabledChannels)
{
    // Range 5, 0b10100, means bits 14 and 12 set and bits 13, 7 and 6 clear. Index -1 gets the
    // pattern of range 0 along with its error.
    const struct {
        int32_t index;
        uint32_t bits; // 14, 13, 12, 7, 6 as a 5-bit number
        int result;
    } cases[] = {{0, 0b01010, 0}, {1, 0b01001, 0}, {2, 0b01111, 0},  {3, 0b01110, 0},
                 {4, 0b01101, 0}, {5, 0b10100, 0}, {-1, 0b01010, ERROR_AI_RANGE_NOT_VALID}};
    for (const auto& c : cases) {
        channel(4).HWRangeNode0.ID = c.index;
        const auto [image, result] = fill(4);
        const uint32_t bits = (field(image, 12, 3) << 2) | field(image, 6, 2);
        EXPECT_EQ(bits, c.bits) << c.index;
        EXPECT_EQ(result, c.result) << c.index;
    }
    // The ID is still -1 from the last row, so result 0 shows that a disabled channel skips the
    // range check. Of the five bits only bit 7 stays set.
    channel(4).Used = 0;
    const auto [image, result] = fill(4);
    EXPECT_EQ(result, 0) << "no range error for a channel not in use";
    EXPECT_EQ((field(image, 12, 3) << 2) | field(image, 6, 2), 0b00010u);
    EXPECT_FALSE(image[2]);
    EXPECT_FALSE(image[17]);
}

TEST_F(HsMultiImages, QuarterBridgeCompletionResistor)
{
    channel(3).Mode = kBridge;
    channel(3).InputType = kBrQuarter3W;
    // The completion bits hold 7 minus the resistor's ID: 350 Ohm is ID2 and gives 5, 900 Ohm is
    // ID7 and gives 0. ID8 does not fit, so 1000 Ohm is refused like the unlisted 333 Ohm. Both
    // then get 7, the code of 120 Ohm too, and only the result tells them apart.
    const struct {
        float ohm;
        uint32_t completion;
        int result;
    } cases[] = {{350.0F, 5, 0}, {120.0F, 7, 0}, {900.0F, 0, 0}, {1000.0F, 7, ERROR_AI_BRIDGERESISTANCE_NOT_VALID},
                 {333.0F, 7, ERROR_AI_BRIDGERESISTANCE_NOT_VALID}};
    for (const auto& c : cases) {
        channel(3).bridgeres = c.ohm;
        const auto [image, result] = fill(3);
        EXPECT_EQ(field(image, 20, 3), c.completion) << c.ohm;
        EXPECT_EQ(result, c.result) << c.ohm;
    }
    // A current loop's shunt resistor is one of the completion resistors.
    channel(3).Mode = kCurrent;
    channel(3).InputType = kCurrLoop;
    // bridgeres still holds the refused 333 Ohm, so result 0 shows that the current loop looks up
    // this value instead: ID1, 7 - 1 = 6.
    channel(3).shuntresistance = {240.0F, 0x30000};
    const auto [image, result] = fill(3);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(field(image, 20, 3), 6u);
    EXPECT_EQ(field(image, 8, 4), 6u);

    // The input type is still the current loop's, so it is the mode that turns the completion off.
    channel(3).Mode = kVoltage;
    EXPECT_EQ(field(fill(3).first, 20, 3), 7u) << "no completion";
}

// Bits 0-3 and 8-23 by mode and input type, on a used channel whose range is 2, from an
// image of all ones (a bit the rule leaves keeps its 1).
TEST_F(HsMultiImages, BitsByModeAndInputType)
{
    const struct {
        int channel;
        uint32_t mode, inputType;
        uint32_t inputField;
        bool b0, b15, b16, b17, b18;
    } cases[] = {
        {0, kVoltage, kShort, 0, false, false, true, false, false},
        {3, kVoltage, kShort, 0, false, false, false, false, false},
        {3, kVoltage, kInput, 0, false, false, false, true, false},
        {3, kCalibration, kExtRef, 0, false, false, false, false, false},
        {3, kRtd, kThreeWire, 1, false, false, true, true, true},
        {3, kBridge, kShort, 9, false, false, true, true, false},
        {3, kBridge, kBrFull5W, 0, false, false, true, true, true},
        {3, kCurrent, kInput, 15, false, false, false, true, false},
        {3, kExcCurrentMonitor, kInput, 15, true, false, true, true, false},
        {3, kCharge, kInput, 15, false, false, true, true, false}, // field and bit 16 kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.mode << "/" << c.inputType);
        channel(c.channel).Mode = c.mode;
        channel(c.channel).InputType = c.inputType;
        const auto [image, result] = fill(c.channel);
        EXPECT_EQ(field(image, 8, 4), c.inputField);
        EXPECT_EQ(image[0], c.b0);
        EXPECT_EQ(image[15], c.b15);
        EXPECT_EQ(image[16], c.b16);
        EXPECT_EQ(image[17], c.b17);
        EXPECT_EQ(image[18], c.b18);
        // Bits 0, 15 and 18 are cleared for Charge as well, so an error does not mean that the
        // image was left as it came in.
        EXPECT_EQ(result, c.mode == kCharge ? ERR_INTERNAL_ERROR : 0) << "no 1 MOhm rule for Charge";
    }
}

TEST_F(HsMultiImages, CouplingAndLowCurrentBits)
{
    // 0.16 is a listed high-pass and selects AC coupling. Starting from ones, the checks for 1
    // only show that bits 19 and 23 were not cleared; the last fill shows both going to 0.
    channel(1).hpfilter_val = 0.16F;
    auto [image, result] = fill(1, true);
    EXPECT_TRUE(image[19]);
    EXPECT_TRUE(image[23]);
    channel(1).hpfilter_val = kAutoValue;
    channel(1).hpiirfilter_val = 5.0F;
    EXPECT_TRUE(fill(1).first[19]) << "auto with a digital high-pass: the one AC coupling";
    // The digital high-pass is still 5.0, but an unlisted analog value is an error and does not
    // fall back to the automatic choice.
    channel(1).hpfilter_val = 3.5F; // not listed
    std::tie(image, result) = fill(1, false);
    EXPECT_FALSE(image[19]);
    EXPECT_FALSE(image[23]);
    EXPECT_EQ(result, ERROR_AI_HPFILTER_VAL_NOT_VALID);
}

TEST_F(HsMultiImages, TheBoardsInternalSourceSelection)
{
    Image8 image(0xFF);
    // The source is set on channel 5 while channel 0's record is passed: the function looks across
    // the board's channels. 0xFF becomes 1010 1111, with bits 4 and 6 cleared.
    channel(5).InputType = kCalSource;
    EXPECT_EQ(updater.fillTCA6408_2(channel(0), true, image), 0);
    EXPECT_EQ(image.to_ulong(), 0xAFu) << "CalSource on, ExtRef off, not CAN; bits 0-3 and 7 kept";
    image = 0xFF;
    EXPECT_EQ(updater.fillTCA6408_2(channel(2), false, image), 0);
    EXPECT_EQ(image.to_ulong(), 0x8Fu) << "other channels clear the selection";

    // If Short counted here, channel 6 would be a second source beside channel 5's CalSource and
    // the call would fail.
    channel(6).Mode = kBridge;
    channel(6).InputType = kShort;
    image = 0;
    EXPECT_EQ(updater.fillTCA6408_2(channel(0), true, image), 0) << "Short on a bridge is no internal source";

    // Now CalSource on channel 5 and ExtRef on channel 7 compete, and one board-wide selection
    // cannot serve both.
    channel(7).InputType = kExtRef;
    image = 0x5A;
    EXPECT_EQ(updater.fillTCA6408_2(channel(0), true, image), ERR_INTERNAL_ERROR);
    EXPECT_EQ(image.to_ulong(), 0x5Au);

    // Through the update: the image read is written back unchanged.
    hsmulti_test::setExcitation(channel(0), 5.0F, hsmulti_test::kVolt);
    ChannelI2CLocation location;
    // Eight channels mean layout 1; the map gives the word and port at which channel 0's chip is
    // preset and checked.
    kHighSpeedMultiChannelMap.locateChannelI2C(1, 0, location);
    board.bus.group(location.channelClockWord, location.muxChannel).tca6408[1] = 0x5A;
    EXPECT_EQ(updater.finalizeUpdate(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(board.bus.group(location.channelClockWord, location.muxChannel).tca6408[1], 0x5A);
}

} // namespace hsmulti_images_test
