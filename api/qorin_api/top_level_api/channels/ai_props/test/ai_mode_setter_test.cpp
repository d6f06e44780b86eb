/*
 * Runs the AI mode setter on a test board whose modes are short XML fragments and checks the
 * channel record it leaves behind. Each board test writes members of a channel record, asks for a
 * mode by text or by number, then reads back the result code, the record and sometimes the changed
 * flag. Before each test the fixture loads the modes and plants a range of 5.0 and a filter of
 * 3.0. No default in those modes supplies these values, so a kept member can be told from a
 * rebuilt one.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_mode_setter.h"

#include "qorin_api/testing/fake_sensor_adapter.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_setter_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace ai_mode_setter_test {

using namespace ai_setter_test;

constexpr uint32_t kVoltageMode = 1;
constexpr uint32_t kExcVoltMonitorMode = 11;
constexpr uint32_t kFirstAdapterMode = 13;

// Takes the mode's name from the enum dictionary, so tests choose modes by number. The body is
// pasted in verbatim and must be well-formed XML.
std::string modeElement(uint32_t mode, const std::string& body)
{
    return std::string(R"(<Mode Mode=")") + GetAIEnumText(static_cast<int32_t>(mode), kAiKindMode) + R"(">)" + body +
           "</Mode>";
}

// Channel 0 offers "Voltage", the excitation monitor mode and the first sensor-adapter mode;
// channel 1 only "Voltage".
class AiModeSetter : public LoggedModeBoard {
protected:
    void SetUp() override
    {
        LoggedModeBoard::SetUp();
        uni::log::setLogLevel(4);
        // Default names an element's ID, not its value: Default="1" on lpfilter_val selects ID1,
        // so a rebuild gives 10000, not 1000.
        const std::string voltage = R"(<lpfilter_val Default="1"><ID0>1000</ID0><ID1>10000</ID1></lpfilter_val>
            <InputType Default="1"><ID0>Short</ID0><ID1>SE</ID1></InputType>
            <Range Unit="V" Default="0"><ID0>10</ID0><ID1>1</ID1></Range>
            <Coefficient3 Default="0"><ID0>2.5</ID0></Coefficient3>)";
        loadMode(0, modeElement(kVoltageMode, voltage));
        loadMode(1, modeElement(kVoltageMode, voltage));
        // ProgMin and ProgMax are the limits that later bring an excitation of 30 down to 10.
        loadMode(0, modeElement(kExcVoltMonitorMode, R"(<Range Unit="V" Default="0"><ID0>10</ID0></Range>
            <Excitation Unit="V" Default="0" ProgMin="1" ProgMax="10"><ID0>5</ID0></Excitation>)"));
        loadMode(0, modeElement(kFirstAdapterMode, R"(<Range Unit="V" Default="0"><ID0>10</ID0></Range>)"));
        for (int c = 0; c < 2; ++c) {
            channel(c).Used = 1;
            channel(c).RangeMax = 5.0F;
            channel(c).lpfilter_val = 3.0F;
        }
    }
};

TEST_F(AiModeSetter, TablesAreComplete)
{
    // Row 0 has no property name yet still points at bridgeres. No mode can supply that member, so
    // a rebuild leaves it at the not-used value.
    EXPECT_EQ(aiDefaultRows().size(), 66U);
    EXPECT_STREQ(aiDefaultRows()[1].propertyName, "lpfilter_order");
    EXPECT_EQ(aiDefaultRows()[0].propertyName, nullptr);
    EXPECT_EQ(aiDefaultRows()[0].asFloat, &tagBOARD_AI_CHANNEL_PROP::bridgeres);
    EXPECT_STREQ(aiDefaultRows()[55].propertyName, "SampleRateDivider");
    EXPECT_EQ(aiDefaultRows()[65].coefficient, 8);

    EXPECT_EQ(adapterModeRows().size(), 40U);
    // Adapter type 2 asks for mode 13, the adapter mode loaded on channel 0. The last four types
    // ask for no mode and give 0.
    const struct {
        int adapterType;
        uint32_t mode;
    } cases[] = {{2, 13}, {9, 20}, {10, 57}, {12, 35}, {16, 24}, {24, 33}, {25, 25}, {27, 36},
                 {30, 37}, {42, 49}, {43, 53}, {44, 59}, {0, 0},   {1, 0},   {26, 0},  {45, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(requiredAdapterMode(c.adapterType), c.mode) << c.adapterType;
}

TEST_F(AiModeSetter, AModeChangeRebuildsTheRecordFromTheDefaults)
{
    // Used is turned from the fixture's 1 to 0, so the check below shows the old value surviving
    // rather than a default of 1.
    channel(0).Used = 0;
    channel(0).Mode = kExcVoltMonitorMode;
    EXPECT_EQ(SetChannelPropAiMode_Str(0, 0, "Voltage"), 0);
    EXPECT_EQ(channel(0).Mode, kVoltageMode);
    EXPECT_EQ(channel(0).Used, 0U) << "the only member kept";
    EXPECT_EQ(channel(0).lpfilter_val, 10000.0F);
    EXPECT_EQ(channel(0).InputType, 3U);
    EXPECT_EQ(channel(0).RangeMax, 10.0F);
    // The mode lists just 10 V; the lower bound is its mirror image, -10.
    EXPECT_EQ(channel(0).RangeMin, -10.0F);
    EXPECT_EQ(channel(0).rangeunit, static_cast<uint32_t>(kVoltUnit));
    EXPECT_EQ(channel(0).HWRangeMax, 10.0F) << "the amplifier follows the default range";
    EXPECT_EQ(channel(0).HWRangeMin, -10.0F);
    EXPECT_EQ(channel(0).lpfilter_order, kNotUsedCode) << "no property in the mode";
    EXPECT_EQ(channel(0).bridgeres, kNotUsedFloat);
    EXPECT_EQ(channel(0).shunttype, kNotUsedCode);
    EXPECT_EQ(channel(0).powerpeak.value, kNotUsedFloat);
    EXPECT_EQ(channel(0).Amplitude.unit, UNIT_PLAIN);
    EXPECT_EQ(channel(0).Coefficient[3], 2.5F);
    EXPECT_EQ(channel(0).Coefficient[4], kNotUsedFloat);
    // An input offset the mode does not describe becomes 0, not the not-used value that bridgeres
    // and shunttype get.
    EXPECT_EQ(channel(0).inputoffset, 0.0F);
    EXPECT_TRUE(std::isnan(channel(0).HWRangeNode0.fVal));
    EXPECT_EQ(changed(0), 1);

    // Spoiling the filter value and clearing the flag makes the second, identical request prove
    // that it does the work again.
    channel(0).lpfilter_val = 3.0F;
    changed(0) = 0;
    EXPECT_EQ(SetChannelPropAiMode_Str(0, 0, "Voltage"), 0);
    EXPECT_EQ(channel(0).lpfilter_val, 10000.0F) << "the same mode rebuilds too";
    EXPECT_EQ(changed(0), 1);
}

TEST_F(AiModeSetter, ModesTheChannelDoesNotOfferAreRefused)
{
    // "Voltag" shows that the beginning of an offered name is not enough. The planted 3.0 and the
    // clear flag show that a refusal comes before the record is touched.
    for (const char* text : {"Voltag", "Off", "Bridge"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SetChannelPropAiMode_Str(0, 1, text), ERROR_AI_MODE_NOT_VALID);
        EXPECT_EQ(channel(1).lpfilter_val, 3.0F);
        EXPECT_EQ(changed(1), 0);
    }
}

TEST_F(AiModeSetter, AnAdapterModeNeedsItsAdapter)
{
    // Channel 0 does offer this mode, so the adapter alone decides the outcome. Type 30 belongs to
    // mode 37 in the table above and is refused for mode 13, just like type 0, which has no mode.
    tagBOARD_AI_CHANNEL_PROP requested;
    requested.Mode = kFirstAdapterMode;
    EXPECT_EQ(SetChannelPropAiMode(0, 0, requested), ERROR_AI_MODE_NOT_VALID) << "no adapter data";
    auto adapter = std::make_shared<qn_testing::FakeSensorAdapter>(0, qn_testing::FakeSensorAdapter::None, 0.0F, 0.0F);
    board().setSensorAdapterData(0, adapter);
    for (const int type : {0, 3, 30}) {
        // The board shares this adapter object, so changing its type here changes what the next
        // request sees.
        adapter->setType(type);
        EXPECT_EQ(SetChannelPropAiMode(0, 0, requested), ERROR_AI_MODE_NOT_VALID) << type;
    }
    EXPECT_EQ(channel(0).RangeMax, 5.0F);
    adapter->setType(2);
    EXPECT_EQ(SetChannelPropAiMode(0, 0, requested), 0);
    EXPECT_EQ(channel(0).Mode, kFirstAdapterMode);
}

TEST_F(AiModeSetter, DefaultsOfAnotherKind)
{
    // A text default for an unsigned member, and a coefficient without a number.
    Prop::Property& sensorType = modeProperty(1, "SensorType");
    // SensorType is not in the mode's XML, so it gets one element with ID 0 and a Default pointing
    // at it. Coefficient3 keeps its Default="0" from the loaded mode and needs just a new element
    // with that ID.
    sensorType.elements.emplace_back(ValueVariant("text"));
    sensorType.elements.back().getAttributes().setID(0);
    setAttribute(sensorType, "Default", "0");
    Prop::Property& coefficient = modeProperty(1, "Coefficient3");
    coefficient.elements.clear();
    coefficient.elements.emplace_back(ValueVariant("x"));
    coefficient.elements.back().getAttributes().setID(0);

    EXPECT_EQ(SetChannelPropAiMode_Str(0, 1, "Voltage"), 0);
    EXPECT_EQ(channel(1).SensorType, kNotUsedCode);
    EXPECT_EQ(channel(1).Coefficient[3], kNotUsedFloat);
    // Both members fall back to not used and the call still returns 0, but a single conversion
    // line is logged, and it names the uint32 kind of SensorType.
    const auto lines = linesWith(devLog, "KIVRO: Invalid Conversion Type");
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("uint32 vv.GetValueType() = 0x00000001,"), std::string::npos) << lines[0];
}

TEST_F(AiModeSetter, AnExcitationMonitorModeKeepsTheOldExcitation)
{
    // 3 V differs from the mode's default of 5 V and lies within its limits of 1 to 10, so it must
    // come through unchanged.
    channel(0).Excitation = 3.0F;
    channel(0).ExcitationUnit = kVoltUnit;
    EXPECT_EQ(SetChannelPropAiMode_Str(0, 0, GetAIEnumText(kExcVoltMonitorMode, kAiKindMode)), 0);
    EXPECT_EQ(channel(0).Mode, kExcVoltMonitorMode);
    EXPECT_EQ(channel(0).Excitation, 3.0F) << "the old excitation applied again";

    channel(0).Excitation = 30.0F;
    EXPECT_EQ(SetChannelPropAiMode_Str(0, 0, GetAIEnumText(kExcVoltMonitorMode, kAiKindMode)), 0);
    EXPECT_EQ(channel(0).Excitation, 10.0F) << "within the new mode's limits";
}

// The default excitation of a resistance range is a number in its property's unit.
TEST_F(AiModeSetter, AResistanceModeTakesItsDefaultExcitationInItsUnit)
{
    constexpr uint32_t kResistanceMode = 2;
    // The default is stored as the number 100 with the unit code for uA; converting it to mA would
    // have given 0.1.
    loadMode(1, modeElement(kResistanceMode, R"(<Range Unit="Ohm" Default="0"><ID0>1000</ID0></Range>
        <Excitation Unit="uA" Default="0"><ID0>100</ID0></Excitation>)"));
    ASSERT_EQ(SetChannelPropAiMode_Str(0, 1, GetAIEnumText(kResistanceMode, kAiKindMode)), 0);
    EXPECT_EQ(channel(1).Excitation, 100.0F);
    EXPECT_EQ(channel(1).ExcitationUnit, 0x21006U) << "uA, not the mA a resistance range asks for";
}

} // namespace ai_mode_setter_test
