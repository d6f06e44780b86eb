/*
 * Checks the text getters for an AI channel's hardware data: converter mode, sample rate, serial
 * number, phase compensation, scale value and scan descriptors. The tests write the device record
 * or the mode's property directly, then read through the text entry point or call a getter by row.
 * Beyond the texts, they pin which failures leave the caller's string alone and which clear it.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_hardware_info_getters.h"

#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ai_hardware_info_getters_test {

// The same number as the float marker 2147482624.0F, here for members that are unsigned words.
constexpr uint32_t kNotUsedWord = 0x7ffffc00;

class AiHardwareInfo : public ::testing::Test, public qn_testing::AiModeBoard {
protected:
    ScopedPropHandlerTable ai {2, AiPropHandlerTable};
};

TEST_F(AiHardwareInfo, StoredNumbersUnsignedOrNotUsed)
{
    // 4000000000 does not fit a signed 32-bit integer, so it shows that the number is printed
    // unsigned. The second spelling of the serial number shows that letter case in the property
    // name does not matter.
    const struct {
        const char* property;
        uint32_t tagBOARD_AI_CHANNEL_PROP::*member;
        uint32_t value;
        const char* text;
    } cases[] = {
        {"adcmode", &tagBOARD_AI_CHANNEL_PROP::adcmode, 2, "2"},
        {"adcmode", &tagBOARD_AI_CHANNEL_PROP::adcmode, kNotUsedWord, "PARAM_NOT_USED"},
        {"adcmaxsamplerate", &tagBOARD_AI_CHANNEL_PROP::adcmaxsamplerate, 128000, "128000"},
        {"moduleserialnumber", &tagBOARD_AI_CHANNEL_PROP::moduleserialnumber, 4000000000u, "4000000000"},
        {"ModuleSerialNumber", &tagBOARD_AI_CHANNEL_PROP::moduleserialnumber, kNotUsedWord, "PARAM_NOT_USED"},
    };
    for (const auto& c : cases) {
        channel(1).*c.member = c.value;
        std::string out;
        EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI1", c.property, out), 0) << c.property;
        EXPECT_EQ(out, c.text) << c.property;
    }
    std::string out = "kept";
    EXPECT_EQ(ai_rows::getter("adcmode")(129, 0, out), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ai_rows::getter("moduleserialnumber")(0, 32, out), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(out, "kept");
}

TEST_F(AiHardwareInfo, PhaseCompensationWithTheModesUnit)
{
    const struct {
        float phase;
        const char* unit; // of the mode's "adcphasecompensation"; null: no attribute
        const char* text;
    } cases[] = {
        {0.5F, "us", "0.5us"},
        {0.5F, nullptr, "0.5"},
        {0.1F, nullptr, "0.100000001"},
        {2147482624.0F, "us", "PARAM_NOT_USED"},
    };
    for (const auto& c : cases) {
        Prop::Property& property = modeProperty(2, "adcphasecompensation");
        // Attributes stay on the property between cases, so without this the "us" of the first
        // case would still be there for the cases without a unit.
        property.getAttributes().clear();
        if (c.unit != nullptr)
            *property.getAttributes()["Unit"] = ValueVariant(std::string(c.unit));
        channel(2).adcphasecompensation = c.phase;
        // Marks a neighbouring member as not used, to show that the phase getter looks at its own
        // member only.
        channel(2).adcmaxsamplerate = kNotUsedWord;
        std::string out;
        EXPECT_EQ(GetChannelPropAiAdcPhaseCompensation_Str(0, 2, out), 0) << c.text;
        EXPECT_EQ(out, c.text);
    }
}

TEST_F(AiHardwareInfo, ScaleValueIsOneStepOfTheRange)
{
    // The step is the range divided by 2^bits - 1, not by 2^bits: for -10 .. 10 at 16 bits, 20 /
    // 65535 = 0.000305180. A resolution of 20 bits is refused, and that failure empties the text.
    const struct {
        uint32_t bits;
        int32_t result;
        const char* text;
    } cases[] = {
        {24, 0, "1.1920929665620903e-06"},
        {16, 0, "0.00030518043793392844"},
        {32, 0, "4.6566128741615948e-09"},
        {20, ERR_INVALID_VALUE, ""},
    };
    channel(0).RangeMin = -10.0F;
    channel(0).RangeMax = 10.0F;
    for (const auto& c : cases) {
        table.record(0).m_sample_rates[0].resolution = c.bits;
        std::string out = "before";
        EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI0", "scalevalue", out), c.result) << c.bits;
        EXPECT_EQ(out, c.text) << c.bits;
    }
    // Unlike a refused resolution, a bad channel or board number leaves the text as it was.
    std::string out = "kept";
    EXPECT_EQ(GetChannelPropAiScaleValue_Str(0, 100000, out), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(GetChannelPropAiScaleValue_Str(5, 0, out), ERR_BOARD_NOT_FOUND) << "a number without a board";
    EXPECT_EQ(out, "kept");
}

TEST_F(AiHardwareInfo, ScanDescriptionRefusesGroups)
{
    std::string out;
    for (const char* property : {"scandescriptor", "scandescriptor_v2", "scandescriptor_v3"}) {
        EXPECT_EQ(InternalGetParamStruct_str("BoardIdAll/AI0", property, out), ERR_TARGET_UNKNOWN) << property;
        EXPECT_EQ(InternalGetParamStruct_str("BoardId0/aigrp", property, out), ERR_TARGET_UNKNOWN) << property;
    }
    out = "kept";
    // Calls the getter with already split targets, the way to see that the refusal leaves the text
    // alone.
    EXPECT_EQ(ai_rows::partsGetter("scandescriptor_v2")({0, TARGET_BOARD_ALL, {}, {}}, {2, 0, {}, {}}, "", out),
              ERR_TARGET_UNKNOWN);
    EXPECT_EQ(out, "kept");
}

// Uses no fixture, so nothing here creates the board manager; the getter then throws instead of
// returning a code.
TEST(AiScaleValue, WithoutTheBoardManager)
{
    std::string out;
    EXPECT_THROW(GetChannelPropAiScaleValue_Str(0, 0, out), std::runtime_error);
}

} // namespace ai_hardware_info_getters_test
