/*
 * Checks how the AI default readers turn a property's "Default" element id into stored values,
 * units and markers. The tests build properties in memory, mostly through floatsWithDefault, and
 * then call a reader with either the board's property tree or one mode's node. A default that
 * cannot be resolved is expected to end in a not-used marker and not in an error code. The last
 * test covers a setter instead: a range unit is accepted only if the mode has a range of the same
 * kind.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_default_readers.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_setter_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_default_readers_test {

using namespace ai_setter_test;

// A property with float elements and its "Default" element id.
void floatsWithDefault(Prop::Property& property, std::initializer_list<float> values, const char* defaultId)
{
    uint32_t id = 0;
    // Ids count from 0 in list order, so a default id of "1" selects the second value.
    for (const float value : values) {
        IDElement element {ValueVariant(value)};
        element.attributes.setID(static_cast<int>(id++));
        property.elements.push_back(element);
    }
    // Null leaves the attribute out altogether, which is a different case from an id that matches
    // no element.
    if (defaultId != nullptr)
        setAttribute(property, "Default", defaultId);
}

class AiDefaultReaders : public ::testing::Test, public qn_testing::AiModeBoard {
protected:
    // Gives the mode node for the readers that do not search the board's tree themselves. The
    // lookup result is dereferenced, so the mode has to exist by then; asking for a property first
    // sees to that.
    PropertyMap& mode(int c)
    {
        modeProperty(c, "placeholder");
        return *prop_util::getChannelModeProperties(board().getProperties(), c, PropChannelAI, "Voltage");
    }
};

TEST_F(AiDefaultReaders, DefaultsOfTheModeOrTheMarker)
{
    Prop::Property& order = modeProperty(0, "lpfilter_order");
    // The elements are 2, 4 and 6 with ids 0, 1 and 2. Default "1" therefore means 4, and a reader
    // that returned the id itself would be noticed.
    for (uint32_t i = 0; i < 3; ++i) {
        IDElement element(ValueVariant(2 * i + 2));
        element.attributes.setID(static_cast<int>(i));
        order.elements.push_back(element);
    }
    setAttribute(order, "Default", "1");
    floatsWithDefault(modeProperty(0, "lpfilter_val"), {1000.0F, 10000.0F}, "7"); // selects nothing

    Prop::Board* properties = board().getProperties();
    EXPECT_EQ(getChannelPropDefaultInt(properties, 0, "Voltage", channel(0), "lpfilter_order"), 4U);
    EXPECT_EQ(getChannelPropDefaultFloat(properties, 0, "Voltage", channel(0), "lpfilter_order"), 4.0F);
    // An id without an element, a missing property and an unknown mode all give the marker:
    // 0x7ffffc00 from the integer reader, kNotUsedFloat from the float reader.
    EXPECT_EQ(getChannelPropDefaultInt(properties, 0, "Voltage", channel(0), "lpfilter_val"), 0x7ffffc00U);
    EXPECT_EQ(getChannelPropDefaultFloat(properties, 0, "Voltage", channel(0), "missing"), kNotUsedFloat);
    EXPECT_EQ(getChannelPropDefaultInt(properties, 0, "NoSuchMode", channel(0), "lpfilter_order"), 0x7ffffc00U);
}

// Destinations are tried in the order integer, float, Scalar, and the value goes to the first one
// that is not null.
TEST(AssignDefault, FirstDestinationThatIsSet)
{
    int32_t asInt = 7;
    float asFloat = 7.0F;
    Scalar asScalar {7.0F, kVoltUnit};
    // The negative values separate cutting off from rounding down, which would give -1 and -3; 3.9
    // rules out rounding to the nearest number.
    const struct {
        float value;
        int32_t expected;
    } truncations[] = {{3.9F, 3}, {-0.5F, 0}, {-2.7F, -2}};
    for (const auto& c : truncations) {
        DefaultTarget target {&asInt, &asFloat, &asScalar};
        assignDefaultFromFloat(&target, &c.value);
        EXPECT_EQ(asInt, c.expected) << c.value;
    }
    EXPECT_EQ(asFloat, 7.0F) << "only the first destination";

    // The Scalar starts in volts and must end as UNIT_PLAIN: a bare number replaces the unit as
    // well as the value.
    DefaultTarget toScalar {nullptr, nullptr, &asScalar};
    const float half = 0.5F;
    assignDefaultFromFloat(&toScalar, &half);
    EXPECT_EQ(asScalar.value, 0.5F);
    EXPECT_EQ(asScalar.unit, UNIT_PLAIN);

    // As a float, 4294967295 has too many digits for the 24-bit mantissa and rounds up to
    // 4294967296. A conversion by way of a signed integer would give -1 instead.
    const uint32_t large = 0xffffffffu;
    DefaultTarget toInt {&asInt, &asFloat, nullptr};
    assignDefaultFromUInt(&toInt, &large);
    EXPECT_EQ(asInt, -1) << "the same bits";
    DefaultTarget toFloat {nullptr, &asFloat, nullptr};
    assignDefaultFromUInt(&toFloat, &large);
    EXPECT_EQ(asFloat, 4294967296.0F) << "converted as an unsigned number";

    DefaultTarget none;
    assignDefaultFromUInt(&none, &large); // writes nothing
}

// Three outcomes are possible: marker and all-ones unit without a valid default, value and unit
// with one, and an untouched record when the default's property has no "Unit". Starting from 1 V
// makes each of them visible.
TEST_F(AiDefaultReaders, SensorSupplyDefault)
{
    tagBOARD_AI_CHANNEL_PROP& stored = channel(0);
    const Scalar before {1.0F, kVoltUnit};

    // No "SensorSupply " property at all.
    stored.SensorSupply = before;
    setSensorSupplyDefault(board().getProperties(), mode(0), 0, "Voltage", stored);
    EXPECT_EQ(stored.SensorSupply.value, kNotUsedFloat);
    EXPECT_EQ(stored.SensorSupply.unit, static_cast<int32_t>(0xffffffffu));

    // Its only one's "Default" is its element count: passed over.
    Prop::Property& beyond = modeProperty(0, "SensorSupply V");
    // The two elements have ids 0 and 1, so "2" is the first id past the end.
    floatsWithDefault(beyond, {5.0F, 10.0F}, "2");
    setAttribute(beyond, "Unit", "V");
    stored.SensorSupply = before;
    setSensorSupplyDefault(board().getProperties(), mode(0), 0, "Voltage", stored);
    EXPECT_EQ(stored.SensorSupply.unit, static_cast<int32_t>(0xffffffffu));

    // A valid default with its unit.
    setAttribute(beyond, "Default", "1");
    setSensorSupplyDefault(board().getProperties(), mode(0), 0, "Voltage", stored);
    EXPECT_EQ(stored.SensorSupply.value, 10.0F);
    EXPECT_EQ(stored.SensorSupply.unit, kVoltUnit);

    // A valid default without "Unit" leaves the record as it was.
    Prop::Property& bare = modeProperty(1, "SensorSupply V");
    floatsWithDefault(bare, {5.0F}, "0");
    channel(1).SensorSupply = before;
    setSensorSupplyDefault(board().getProperties(), mode(1), 1, "Voltage", channel(1));
    EXPECT_EQ(channel(1).SensorSupply.value, 1.0F);
}

// The readers choose a property by its "Unit" attribute. With only mA properties present, a
// request in volts finds nothing and returns the marker with UNIT_PLAIN.
TEST_F(AiDefaultReaders, AmplitudeOffsetAndShuntTargetByUnit)
{
    Prop::Property& amplitude = modeProperty(0, "Amplitude mA");
    floatsWithDefault(amplitude, {2.0F, 4.0F}, "1");
    setAttribute(amplitude, "Unit", "mA");
    Prop::Property& offset = modeProperty(0, "Offset mA");
    floatsWithDefault(offset, {0.5F}, "0");
    setAttribute(offset, "Unit", "mA");

    auto [inVolts, offsetInVolts] = GetAmplitudeOffsetValueUnits(mode(0), kVoltUnit);
    EXPECT_EQ(inVolts.value, kNotUsedFloat);
    EXPECT_EQ(inVolts.unit, UNIT_PLAIN);
    EXPECT_EQ(offsetInVolts.unit, UNIT_PLAIN);
    auto [inMilliAmperes, offsetInMilliAmperes] = GetAmplitudeOffsetValueUnits(mode(0), kMilliAmpereUnit);
    EXPECT_EQ(inMilliAmperes.value, 4.0F);
    EXPECT_EQ(inMilliAmperes.unit, kMilliAmpereUnit);
    EXPECT_EQ(offsetInMilliAmperes.value, 0.5F);

    // A shunt target's unit is a ratio, so a request for mA has to match "mV/mA". The property
    // with an empty unit answers the microampere request but not the volt one.
    Prop::Property& perMilliAmpere = modeProperty(0, "ShuntTarget mV/mA");
    floatsWithDefault(perMilliAmpere, {1.5F}, "0");
    setAttribute(perMilliAmpere, "Unit", "mV/mA");
    Prop::Property& noUnit = modeProperty(0, "ShuntTarget plain");
    floatsWithDefault(noUnit, {2.5F}, "0");
    setAttribute(noUnit, "Unit", "");

    const Scalar forMilliAmperes = getShuntTargetDefault(mode(0), kMilliAmpereUnit);
    EXPECT_EQ(forMilliAmperes.value, 1.5F);
    EXPECT_EQ(forMilliAmperes.unit, 0x60000);
    EXPECT_EQ(getShuntTargetDefault(mode(0), kVoltUnit).value, kNotUsedFloat) << "no ShuntTarget in mV/V";
    EXPECT_EQ(getShuntTargetDefault(mode(0), kMicroAmpereUnit).value, 2.5F) << "the one with an empty unit";
}

TEST_F(AiDefaultReaders, RangeUnitNeedsARangeOfItsKind)
{
    setAttribute(modeProperty(0, "range V"), "Unit", "V");
    modeProperty(1, "range"); // no unit variant
    tagBOARD_AI_CHANNEL_PROP requested;

    // Volts and millivolts are the same kind of unit, so the "range V" property allows the change
    // to mV.
    channel(0).rangeunit = kVoltUnit;
    requested.rangeunit = kMilliVoltUnit;
    EXPECT_EQ(SetChannelPropAiRangeUnit(0, 0, &requested), 0);
    EXPECT_EQ(channel(0).rangeunit, static_cast<uint32_t>(kMilliVoltUnit));
    EXPECT_EQ(changed(0), 1);

    // The flag is cleared first to show that setting the same unit again succeeds without marking
    // the channel as changed.
    changed(0) = 0;
    EXPECT_EQ(SetChannelPropAiRangeUnit(0, 0, &requested), 0) << "unchanged";
    EXPECT_EQ(changed(0), 0);

    requested.rangeunit = kMilliAmpereUnit;
    EXPECT_EQ(SetChannelPropAiRangeUnit(0, 0, &requested), ERROR_AI_UNIT_NOT_VALID);
    EXPECT_EQ(channel(0).rangeunit, static_cast<uint32_t>(kMilliVoltUnit));

    // Even volts are refused on channel 1, because its only range property carries no unit that
    // could match.
    requested.rangeunit = kVoltUnit;
    EXPECT_EQ(SetChannelPropAiRangeUnit(0, 1, &requested), ERROR_AI_UNIT_NOT_VALID);
    EXPECT_EQ(SetChannelPropAiRangeUnit(0, 32, &requested), ERR_AI_CHANNEL_NOT_VALID);
}

} // namespace ai_default_readers_test
