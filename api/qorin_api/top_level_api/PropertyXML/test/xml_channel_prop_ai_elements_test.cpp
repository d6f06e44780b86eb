/*
 * Checks the table kAiModeElements and the functions that read the elements of an AI mode into
 * properties. The first test fixes the rows and how their columns depend on each other; the others
 * read small documents into mode "Voltage" of channel AI0. There namesOf clears the board, reads
 * the children and returns the property names, and voltage then picks a property out of the tree
 * it left, so namesOf has to come first. Direct calls of the handlers show the return codes that a
 * whole reading does not pass on.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai_elements.h"

#include "qorin_api/top_level_api/PropertyXML/ai_mode_elements.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace xml_channel_prop_ai_elements_test {

using channel_xml_test::Strings;

TEST(AiModeElements, EightyRowsOfFourHandlerKinds)
{
    // Ends the test on another size, because the sampled rows below are reached by index, up to
    // 79.
    ASSERT_EQ(kAiModeElements.size(), 80u);
    std::map<AiElementHandler, int> kinds;
    for (size_t i = 0; i < kAiModeElements.size(); ++i) {
        const AiModeElement& row = kAiModeElements[i];
        SCOPED_TRACE(row.name);
        ++kinds[row.handler];
        // Three columns hang together, and a new row has to keep this: a function of its own and a
        // quoted key go with the kind Own alone, a reference attribute with the naming Reference
        // alone.
        EXPECT_EQ(row.own != nullptr, row.handler == AiElementHandler::Own);
        EXPECT_EQ(row.reference != nullptr, row.naming == AiPropertyName::Reference);
        EXPECT_EQ(row.key.quoted != nullptr, row.handler == AiElementHandler::Own);
        // Compares each row with those before it, without regard to case. Elements are matched
        // that way too, as "RANGE" is read as "range", so two names differing only in case would
        // clash.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(::strcasecmp(row.name, kAiModeElements[j].name), 0) << "one row per name";
    }
    // The four kinds add up to the whole table: 24 + 16 + 16 + 24 = 80.
    EXPECT_EQ(kinds[AiElementHandler::Own], 24);
    EXPECT_EQ(kinds[AiElementHandler::GenericF], 16);
    EXPECT_EQ(kinds[AiElementHandler::GenericDW], 16);
    EXPECT_EQ(kinds[AiElementHandler::WithReference], 24);

    // Samples taken by position: a row inserted before one of them shifts it and has to be
    // followed here.
    const struct {
        size_t row;
        const char* name;
        ElementReading::Values values;
        bool lookup;
        uint32_t context;
        AiPropertyName naming;
    } rows[] = {
        {0, "range", ElementReading::Span, false, 0, AiPropertyName::Range},
        {4, "hpfilter_val", ElementReading::F, true, 0, AiPropertyName::Reference},
        {12, "hpiirfilter_type", ElementReading::DW, true, 0xe0000, AiPropertyName::Plain},
        {14, "firfilter_advantialiasing", ElementReading::DW, true, 0x900000, AiPropertyName::Plain},
        {30, "InputType", ElementReading::DW, true, 0x60000, AiPropertyName::Plain},
        {31, "Excitation", ElementReading::F, true, 0xffff0000, AiPropertyName::Excitation},
        {35, "shuntresistance", ElementReading::F, true, 0, AiPropertyName::AlwaysTyped},
        {43, "ChannelFeatures", ElementReading::Str, false, 0, AiPropertyName::Plain},
        {57, "OutputValueWindowType", ElementReading::DW, true, 0x600000, AiPropertyName::Reference},
        {66, "Amplitude", ElementReading::F, true, 0, AiPropertyName::Reference},
        {79, "Coefficient8", ElementReading::F, true, 0, AiPropertyName::Plain},
    };
    for (const auto& r : rows) {
        const AiModeElement& row = kAiModeElements[r.row];
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(row.name, r.name);
        EXPECT_EQ(row.values, r.values);
        EXPECT_EQ(row.lookup, r.lookup);
        EXPECT_EQ(row.context, r.context);
        EXPECT_EQ(row.naming, r.naming);
    }
    EXPECT_STREQ(kAiModeElements[66].reference, "Unit");
    EXPECT_FALSE(kAiModeElements[43].keepsAttributes);
}

class AiModeElementXml : public channel_xml_test::ChannelXml {
protected:
    // The children read into mode "Voltage" of AI0 of a fresh tree; the mode's property names
    // but "RangeUnit".
    Strings namesOf(const std::string& children)
    {
        // Without this, properties of an earlier call would stay in the tree, and a repeated name
        // would be refused instead of read.
        board.clear();
        EXPECT_EQ(read("<AI0><Mode Mode='Voltage'>" + children + "</Mode></AI0>"), 0);
        Strings names = propertyNames(PropChannelAI, 0, "Voltage");
        // Reading a range adds this property beside the range itself; it is taken out so the lists
        // compare only what the elements are named. RangesListTheirUnits checks it.
        std::erase(names, "RangeUnit");
        return names;
    }

    Prop::Property* voltage(const std::string& name) { return modeProperty(PropChannelAI, 0, "Voltage", name); }
};

// One element of every row, each with a value child "1": every row stores its element under
// the element's name (plus attribute parts), with the one value.
TEST_F(AiModeElementXml, EveryElementIsReadIntoTheMode)
{
    std::string children;
    // Each element gets both attributes because some are stored only with one of them: ShuntTarget
    // needs Unit and bridgeres needs Type.
    for (const AiModeElement& row : kAiModeElements)
        children += std::string("<") + row.name + " Unit='V' Type='T'><ID0>1</ID0></" + row.name + ">";
    const Strings names = namesOf(children);
    // Equal numbers mean that no element was dropped and no two fell together under one name.
    EXPECT_EQ(names.size(), kAiModeElements.size());
    for (const AiModeElement& row : kAiModeElements) {
        SCOPED_TRACE(row.name);
        const std::string base = row.name;
        // Accepts the bare name or the name followed by a blank and attribute parts. The blank
        // keeps a row from matching a longer name that merely begins the same way.
        const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return name == base || name.rfind(base + " ", 0) == 0;
        });
        ASSERT_NE(found, names.end());
        const Prop::Property* property = voltage(*found);
        ASSERT_EQ(property->elements.size(), 1u);
        EXPECT_EQ(property->elements[0].value.toString(), "1");
        // Unit and Type are the two attributes given above; rows that do not keep attributes store
        // none.
        EXPECT_EQ(property->attributes.size(), row.keepsAttributes ? 2u : 0u);
    }
}

TEST_F(AiModeElementXml, NamesCarryTheirAttributeParts)
{
    // Longer than the 256 characters a composed name can have. "range Type='" takes 12 of them, so
    // 244 of the x remain and the differing last letters "a" and "b" are cut off: both elements
    // get one name.
    const std::string longText(300, 'x');
    // For a range the parts come in the fixed order Unit, Type, Excitation, InputType, whatever
    // the order in the document, and other attributes are left out. An empty Type is kept for
    // range but dropped for hpfilter_val, while shuntresistance writes a Type even when it has
    // none. An empty list means that nothing was stored.
    const struct {
        std::string children;
        Strings names;
    } cases[] = {
        {"<range Unit='V' Type='' InputType='SE'/>", {"range Unit='V' Type='' InputType='SE'"}},
        {"<range InputType='SE' Excitation='5' Type='x' Unit='mV' Other='y'/>",
         {"range Unit='mV' Type='x' Excitation='5' InputType='SE'"}},
        {"<range/>", {"range"}},
        {"<RANGE Unit='V'/>", {"range Unit='V'"}},
        {"<hpfilter_val Type='Bessel'/>", {"hpfilter_val Type='Bessel'"}},
        {"<hpfilter_val Type=''/>", {"hpfilter_val"}},
        {"<Amplitude Unit='V' Type='x'/><Offset Type='x'/>", {"Amplitude Unit='V'", "Offset"}},
        {"<Excitation Type='1' Unit='V'/>", {"Excitation Unit='V' Type='1'"}},
        {"<Excitation/>", {"Excitation"}},
        {"<SensorSupply Unit='mA'/>", {"SensorSupply Unit='mA'"}},
        {"<SensorSupply Type='x'/>", {"SensorSupply"}},
        {"<ShuntTarget Unit='mV/V'/><bridgeres Type='350'/>", {"ShuntTarget Unit='mV/V'", "bridgeres Type='350'"}},
        {"<ShuntTarget Type='x'/><bridgeres Unit='Ohm'/>", {}},
        {"<shuntresistance/>", {"shuntresistance Type=''"}},
        {"<lpfilter_val Type='x' Unit='Hz'/>", {"lpfilter_val"}},
        {"<Coefficient9/><range1/><Mode/>", {}},
        // Composed into 256 characters: names that differ later are one property.
        {"<range Type='" + longText + "a'/><range Type='" + longText + "b'/>", {("range Type='" + longText).substr(0, 256)}},
        {"<SensorSupply Unit='" + longText + "'/>", {("SensorSupply Unit='" + longText).substr(0, 256)}},
    };
    for (const auto& c : cases) {
        // Shortened because some of these documents hold the long text.
        SCOPED_TRACE(c.children.substr(0, 80));
        EXPECT_EQ(namesOf(c.children), c.names);
    }
    // The elements passed over for their missing attribute are no failure.
    EXPECT_EQ(ProcessChannelPropAIShuntTarget(element("<ShuntTarget/>"), &board, 0, "Voltage"), 0);
    EXPECT_EQ(ProcessChannelPropAIBridgeRes(element("<bridgeres/>"), &board, 0, "Voltage"), 0);
}

TEST_F(AiModeElementXml, RangesListTheirUnits)
{
    namesOf("<range Unit='V'><ID0>10</ID0><ID1>-2..5</ID1></range><range Unit='mV'/>");
    // One entry for each stored range, in document order: V gives 0x10000 and mV gives 0x11003.
    EXPECT_EQ(dws(voltage("RangeUnit")), (std::vector<uint32_t> {0x10000, 0x11003}));
    const std::vector<IDElement>& spans = voltage("range Unit='V'")->elements;
    ASSERT_EQ(spans.size(), 2u);
    // Spans hold the upper end first. A single number stands for both signs, so "10" becomes {10,
    // -10}, and "-2..5" becomes {5, -2}.
    EXPECT_EQ(spans[0].value.getSpan(), (ValueSpan {10, -10}));
    EXPECT_EQ(spans[1].value.getSpan(), (ValueSpan {5, -2}));

    // Calls the function directly on the tree that namesOf left, where this name exists already.
    // The return of -1 is visible only this way, since a whole reading gives 0.
    EXPECT_EQ(ProcessChannelPropAIRange(element("<range Unit='V'><ID0>1</ID0></range>"), &board, 0, "Voltage"), -1);
    EXPECT_EQ(voltage("range Unit='V'")->elements.size(), 2u) << "the first stays";
    EXPECT_EQ(dws(voltage("RangeUnit")).size(), 2u) << "a refused range lists nothing";

    namesOf("<range/><range Unit='Volts' Type='x'/><range Unit=''/>");
    // A missing, an unknown and an empty unit all give 0xffff0000. Equal entries are not merged,
    // so three ranges list three units.
    EXPECT_EQ(dws(voltage("RangeUnit")), (std::vector<uint32_t> {0xffff0000, 0xffff0000, 0xffff0000}));
}

TEST_F(AiModeElementXml, ValuesAreReadWithTheirRowsContext)
{
    // Each case fills either dw or f. A word is looked up in the context of its row, so "Bessel"
    // is 0 for hpiirfilter_type but refused for adcmode, and a refused value is left out without
    // losing the others. Floats of the size of "Off" and "Auto" lie 128 apart, so 2147480064 and
    // 2147480576 are held exactly and stay distinct.
    const struct {
        const char* element;
        const char* name;
        std::vector<uint32_t> dw;
        std::vector<float> f;
    } cases[] = {
        {"<lpfilter_type><ID0>Butterworth</ID0><ID1>2</ID1></lpfilter_type>", "lpfilter_type", {1, 2}, {}},
        // Numbers only: the word is refused, the property stays.
        {"<lpfilter_order><ID0>Butterworth</ID0><ID1>4</ID1></lpfilter_order>", "lpfilter_order", {4}, {}},
        // Context 0 knows only the words of every kind.
        {"<adcmode><ID0>Off</ID0><ID1>Bessel</ID1></adcmode>", "adcmode", {0x7ffff200}, {}},
        {"<InputType><ID0>Short</ID0><ID1>DIFF</ID1><ID2>BRQUARTER3W</ID2></InputType>", "InputType", {0, 4, 9}, {}},
        {"<hpiirfilter_type><ID0>Bessel</ID0><ID1>Butterworth</ID1></hpiirfilter_type>", "hpiirfilter_type", {0}, {}},
        {"<iirfilterdelaycompensationenabled><ID0>True</ID0></iirfilterdelaycompensationenabled>",
         "iirfilterdelaycompensationenabled", {1}, {}},
        {"<sourcechannel_a><ID0>PATTERN2</ID0><ID1>ZERO</ID1></sourcechannel_a>", "sourcechannel_a", {18, 24}, {}},
        {"<firfilter_window Type='x'><ID0>HANN</ID0></firfilter_window>", "firfilter_window Type='x'", {1}, {}},
        {"<SensorType><ID0>Typeu</ID0></SensorType>", "SensorType", {12}, {}},
        {"<inputimpedance><ID0>1M</ID0></inputimpedance>", "inputimpedance", {2}, {}},
        {"<WaveForm><ID0>Square</ID0></WaveForm>", "WaveForm", {1}, {}},
        {"<Coefficient3><ID0>1.5e-3</ID0><ID1>Bessel</ID1></Coefficient3>", "Coefficient3", {}, {0.0015f}},
        // Any kind: a float property keeps numbers, "Off" and "Auto" only.
        {"<lpfilter_val><ID0>1000</ID0><ID1>Off</ID1><ID2>Butterworth</ID2></lpfilter_val>", "lpfilter_val", {},
         {1000.0f, 2147480064.0f}},
        {"<Amplitude Unit='V'><ID0>Auto</ID0><ID1>2.5</ID1></Amplitude>", "Amplitude Unit='V'", {},
         {2147480576.0f, 2.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        namesOf(c.element);
        const Prop::Property* property = voltage(c.name);
        ASSERT_NE(property, nullptr);
        expectValues(property, c.dw, c.f);
    }
}

TEST_F(AiModeElementXml, AttributesSettingsAndFeatures)
{
    // The first Setting has all five attributes; the second has VariableName alone and is dropped.
    // Default and Unit stay with the property, while Alias belongs to the single value it is
    // written on.
    namesOf("<InputType Default='1' Unit='x'><ID0 Alias='S'>Short</ID0>"
            "<Setting VariableName='a' Type='b' Path='c' Item='d' Unit='e'/><Setting VariableName='f'/></InputType>"
            "<ChannelFeatures Default='0'><ID0>TEDS</ID0><ID1>Shunt</ID1></ChannelFeatures>");
    const Prop::Property* inputType = voltage("InputType");
    ASSERT_NE(inputType, nullptr);
    EXPECT_EQ(prop_util::getAttribute(inputType, "Default")->toString(), "1");
    EXPECT_EQ(inputType->attributes.size(), 2u);
    ASSERT_EQ(inputType->settings.size(), 1u) << "a setting needs all five attributes";
    EXPECT_EQ(inputType->settings.begin()->second.Path, "c");
    EXPECT_EQ(inputType->elements.at(0).attributes.find("Alias")->toString(), "S");

    const Prop::Property* features = voltage("ChannelFeatures");
    ASSERT_NE(features, nullptr);
    // The document gives a Default here, but the row of ChannelFeatures has keepsAttributes off,
    // so it is not stored.
    EXPECT_TRUE(features->attributes.empty());
    ASSERT_EQ(features->elements.size(), 2u);
    // This row does no lookup: the words are stored as text and not turned into codes.
    EXPECT_EQ(features->elements[1].value.kind(), ValueVariant::Str);
    EXPECT_EQ(features->elements[1].value.toString(), "Shunt");
}

TEST_F(AiModeElementXml, NothingWithoutBoardOrMode)
{
    // Creates mode "Voltage" of AI0 without properties, so that mode "Bridge" and channel 1 in the
    // calls below do not exist.
    read("<AI0><Mode Mode='Voltage'/></AI0>");
    const pugi::xml_node range = element("<range/>");
    EXPECT_EQ(ProcessChannelPropAIRange(range, nullptr, 0, "Voltage"), -1);
    // This element has no Unit, which alone would give 0 for ShuntTarget. The -1 shows that the
    // null board is noticed before the missing attribute.
    EXPECT_EQ(ProcessChannelPropAIShuntTarget(range, nullptr, 0, "Voltage"), -1);
    EXPECT_EQ(ProcessChannelPropAIRange(range, &board, 0, nullptr), -1);
    EXPECT_EQ(ProcessChannelPropAIRange(range, &board, 0, "Bridge"), -1);
    EXPECT_EQ(ProcessChannelPropAIRange(range, &board, 1, "Voltage"), -1);
    EXPECT_EQ(genericProcessChannelPropAI_F(range, nullptr, 0, "Voltage", "Phase"), -1);
    EXPECT_EQ(genericProcessChannelPropAI_DW(range, &board, 0, nullptr, "adcmode", 0), -1);
    EXPECT_EQ(genericProcessChannelPropAIWithRef_T(range, &board, 0, "Bridge", "Offset", "Unit", ElementReading::F, 0),
              -1);
    // Asks for the names directly and not through namesOf, so a RangeUnit left behind by a refused
    // range would show up as well.
    EXPECT_EQ(propertyNames(PropChannelAI, 0, "Voltage"), Strings {});
}

} // namespace xml_channel_prop_ai_elements_test
