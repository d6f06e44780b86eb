/*
 * Tests the bridge resistance and the high-pass IIR value, two settings whose permitted values
 * hang on the channel's input type. The fixture loads a small mode document per channel, and the
 * tests fetch the setters by property name and compare result code, stored float, change flag and
 * shunt updates. The middle test checks the helper that builds the list of permitted values from
 * the elements of the controlling property.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_bridge_resistance.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_nodes.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"

#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_row_test_support.h"
#include "qorin_api/top_level_api/channels/ai_props/test/ai_setter_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>

namespace ai_bridge_filter_setters_test {

using namespace ai_setter_test;

// Counts the shunt updates a bridge resistance change asks for.
class BridgeShuntCounter : public qn_testing::FakeChannelUpdateAI {
public:
    // Reports success, so the setter's own result is what the tests see.
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override
    {
        ++updates;
        return 0;
    }
    int updates = 0;
};

// Channel 0: the full bridge allows 350 and 120 Ohm, the high-pass IIR lists 1 and 10 Hz;
// channel 1: the high-pass IIR value depends on the input type and has limits; channel 2 has
// neither.
class AiBridgeFilterSetters : public qn_testing::AiModeBoard, public ::testing::Test {
protected:
    AiBridgeFilterSetters()
    {
        // The resistances are attributes of the input type's elements. Two elements share the name
        // BRFULL, so that input type permits 350 and 120, while "Off" belongs to SE alone.
        loadMode(0, R"(<Mode Mode="Voltage"><InputType Default="0"><ID0 bridgeres="350">BRFULL</ID0>
                         <ID1 bridgeres="120">BRFULL</ID1><ID2 bridgeres="Off">SE</ID2></InputType>
                         <hpiirfilter_val><ID0>1</ID0><ID1>10</ID1></hpiirfilter_val></Mode>)");
        // SE carries Type "A", and ReferenceNode points at the filter property, so the variant
        // marked "A" applies while the input type is SE.
        loadMode(1, R"(<Mode Mode="Voltage"><InputType ReferenceNode="hpiirfilter_val"><ID0 Type="A">SE</ID0></InputType>
                         <hpiirfilter_val Type="A" ProgMin="1" ProgMax="100"><ID0>1</ID0></hpiirfilter_val></Mode>)");
        loadMode(2, R"(<Mode Mode="Voltage"><Range Unit="V"><ID0>10</ID0></Range></Mode>)");
        channel(0).InputType = 5; // BRFULL
        channel(0).bridgeres = 350.0F;
        channel(1).InputType = 3; // SE
        // The counter is already there: default member initialisers run before the constructor's
        // body.
        setUpdater(shunts);
    }

    std::shared_ptr<BridgeShuntCounter> shunts = std::make_shared<BridgeShuntCounter>();
};

TEST_F(AiBridgeFilterSetters, BridgeResistanceAmongTheInputTypes)
{
    // Setting the value already stored succeeds without side effects, so a client repeating itself
    // causes no shunt update.
    EXPECT_EQ(ai_rows::setter("bridgeres")(0, 0, "350"), 0);
    EXPECT_EQ(changed(0), 0) << "unchanged: no flag";
    EXPECT_EQ(shunts->updates, 0) << "unchanged: no shunt update";

    EXPECT_EQ(ai_rows::setter("bridgeres")(0, 0, "120"), 0);
    EXPECT_EQ(channel(0).bridgeres, 120.0F);
    EXPECT_EQ(changed(0), 1);
    EXPECT_EQ(shunts->updates, 1);

    // "Off" is refused although the document contains it, because it is listed for SE and the
    // channel is set to BRFULL.
    for (const char* text : {"121", "Off", "Auto", "abc"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ai_rows::setter("bridgeres")(0, 0, text), ERROR_AI_BRIDGERESISTANCE_NOT_VALID);
        EXPECT_EQ(channel(0).bridgeres, 120.0F);
    }
    EXPECT_EQ(ai_rows::setter("bridgeres")(0, 2, "350"), ERR_INTERNAL_ERROR) << "no input type";
    // Comes last on purpose: once the resistance is marked unused, further sets on this channel
    // answer with the warning, even for a permitted value.
    channel(0).bridgeres = kNotUsedFloat;
    EXPECT_EQ(ai_rows::setter("bridgeres")(0, 0, "350"), WARNING_AI_BRIDGERESISTANCE_NOT_USED);
}

TEST_F(AiBridgeFilterSetters, DependentNodeFromTheControllingElements)
{
    const PropertyMap& map = *prop_util::getChannelModeProperties(board().getProperties(), 0, PropChannelAI, "Voltage");
    const Prop::Property node = makeDependentNode(*map.at("InputType"), 5, &map, "bridgeres", &toFloatElementValue);
    // Of the three input type elements only the two named BRFULL are taken over, each keeping its
    // ID. An ASSERT, because the lines below index the second element.
    ASSERT_EQ(node.getElements().size(), 2U);
    EXPECT_EQ(node.getElements()[1].getValue(), ValueVariant(120.0F));
    EXPECT_EQ(*node.getElements()[1].getAttributes().find("ID"), ValueVariant(1U));
    EXPECT_NE(prop_util::getDefaultElement(&node), nullptr);
    EXPECT_EQ(toFloatElementValue(ValueVariant("Off")), ValueVariant(kOffFloat));
    EXPECT_EQ(toFloatElementValue(ValueVariant("12.5")), ValueVariant(12.5F));
    // A text that is not purely a number turns into this large marker value; it is not read as 12.
    EXPECT_EQ(toFloatElementValue(ValueVariant("12 Ohm")), ValueVariant(2147481600.0F));
}

// A nonzero result does not tell whether something was stored. On channel 0, which has a list but
// no limits, 5 goes down to the listed 1 with a warning; on channel 1, 50 is taken unlisted
// because it lies within 1 to 100, and 500 returns an error code yet stores the limit 100. The -1
// set before each case shows where nothing was written.
TEST_F(AiBridgeFilterSetters, HighPassIirValue)
{
    const struct {
        int channel;
        const char* text;
        int32_t result;
        float stored;
    } cases[] = {
        {0, "Off", 0, kOffFloat},      // whatever the mode lists
        {0, "10", 0, 10.0F},           // listed
        {0, "5", WARNING_AI_HPIIRFILTER_VAL_ADJUSTED, 1.0F}, // moved down to a listed value
        {0, "x", ERROR_AI_HPIIRFILTER_VAL_NOT_VALID, -1.0F},
        {1, "50", 0, 50.0F},           // the variant the input type selects, within its limits
        {1, "500", ERROR_AI_HPIIRFILTER_VAL_TO_HIGH, 100.0F},
        {2, "10", ERR_INTERNAL_ERROR, -1.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        channel(c.channel).hpiirfilter_val = -1.0F;
        EXPECT_EQ(ai_rows::setter("hpiirfilter_val")(0, c.channel, c.text), c.result);
        EXPECT_EQ(channel(c.channel).hpiirfilter_val, c.stored);
    }
}

} // namespace ai_bridge_filter_setters_test
