/*
 * Tests the readers for counter signal sources and for groups of shared channel properties.
 * readSection fills board.counterSignalSources and readShared fills board.sharedChannelProps; both
 * hold named modes whose properties the tests look up. Names are matched exactly as written here,
 * a repeated signal or group is refused, and a repeated property inside one replaces the earlier
 * value. Direct calls to the handlers afterwards depend on the signals and groups already stored.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_const_signalsources.h"
#include "qorin_api/top_level_api/PropertyXML/xml_signalsources.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_signalsources_test {

using channel_xml_test::Strings;

class SignalSourcesXml : public channel_xml_test::ChannelXml {
protected:
    // Returns the names in map order, which sorts by character code: the empty name first, then
    // capitals, then small letters.
    static Strings namesOf(const ModeMap& modes)
    {
        Strings names;
        for (const auto& [name, mode] : modes)
            names.push_back(name);
        return names;
    }
    // Gives a pointer into the board's own map, or nullptr for an unknown name; the spelling has
    // to match exactly.
    Prop::Mode* signal(const std::string& name)
    {
        const auto found = board.counterSignalSources.modes.find(name);
        return found == board.counterSignalSources.modes.end() ? nullptr : &found->second;
    }
    // Same lookup for the shared groups, which live in a different map from the signals.
    Prop::Mode* group(const std::string& name)
    {
        const auto found = board.sharedChannelProps.modes.find(name);
        return found == board.sharedChannelProps.modes.end() ? nullptr : &found->second;
    }
};

TEST_F(SignalSourcesXml, SignalsByNameWithTheirTriggerLevels)
{
    // In1 occurs three times and in1 once, so exact spelling separates signals. There are also a
    // signal without a name, one with an empty name, and a second CounterSignalSources that
    // repeats In1 and adds PPS.
    readSection("<CounterSignalSources>"
                "<Signal Name='In1' Kind='AI' Channel='3'><Threshold ProgMin='-10' ProgMax='10'><ID0>2.5</ID0>"
                "<ID1>Off</ID1><ID2>Auto</ID2></Threshold><ReTrigger><ID0>1</ID0></ReTrigger>"
                "<threshold><ID0>7</ID0></threshold><Unit/></Signal>"
                "<Signal Name='in1'><Threshold><ID0>1</ID0></Threshold><Threshold><ID0>4</ID0></Threshold></Signal>"
                "<Signal Name='In1' Extra='x'><ReTrigger><ID0>9</ID0></ReTrigger></Signal>"
                "<Signal><Threshold/></Signal><Signal Name=''/></CounterSignalSources>"
                "<CounterSignalSources><Signal Name='In1'/><Signal Name='PPS'/></CounterSignalSources>");
    // PPS shows that a second section is read and adds to the first. The nameless signal and the
    // one with Name='' leave a single entry, "", between them.
    EXPECT_EQ(namesOf(board.counterSignalSources.modes), (Strings {"", "In1", "PPS", "in1"}));
    Prop::Mode* in1 = signal("In1");
    // Has to end the test on nullptr, since in1 is dereferenced from here on.
    ASSERT_NE(in1, nullptr);
    // Name, Kind and Channel are all kept as attributes, so the name is both the map key and an
    // attribute.
    EXPECT_EQ(in1->attributes.size(), 3u);
    EXPECT_EQ(in1->attributes.find("Name")->toString(), "In1");
    EXPECT_EQ(in1->attributes.find("Channel")->toString(), "3");
    EXPECT_EQ(in1->attributes.find("Extra"), nullptr) << "the repeated signal is refused whole";
    Strings properties;
    for (const auto& [name, property] : in1->properties)
        properties.push_back(name);
    // Threshold and threshold remain two properties, unlike in the channel readers, where both
    // spellings share one key. The child Unit is not stored.
    EXPECT_EQ(properties, (Strings {"ReTrigger", "Threshold", "threshold"})) << "stored as written";
    EXPECT_EQ(floats(in1->properties.at("Threshold")),
              (std::vector<float> {2.5f, 2147480064.0f})) << "\"Auto\" is a counter word of another kind";
    EXPECT_EQ(prop_util::getAttribute(in1->properties.at("Threshold"), "ProgMax")->toString(), "10");
    EXPECT_EQ(floats(in1->properties.at("ReTrigger")), (std::vector<float> {1.0f}));
    // The first Threshold held 1 and the second 4; a list of both would mean that values were
    // appended.
    EXPECT_EQ(floats(signal("in1")->properties.at("Threshold")), (std::vector<float> {4.0f})) << "a repeat replaces";

    EXPECT_EQ(process_signalsources(element("<CounterSignalSources/>"), nullptr, 0), -1);
    EXPECT_EQ(process_signalsources_signal(element("<Signal Name='X'/>"), nullptr), -1);
    // The handler adds to an existing signal and creates none, so the unknown name "Nope" gives
    // -1.
    EXPECT_EQ(process_signalsources_signal_threshold_retrigger(element("<Threshold/>"), &board, "Nope"), -1);
    EXPECT_EQ(process_signalsources_signal_threshold_retrigger(element("<Threshold/>"), nullptr, "In1"), -1);
}

TEST_F(SignalSourcesXml, SharedGroupsByName)
{
    // Children need a number after the name: Const0, Const12 and const3 qualify, while a bare
    // Const and a bare LookupCsv do not. Other1 has a number but the wrong name.
    readShared("<SourceChannel_A_CONST><Const0 Unit='V'><ID0>1.5</ID0><ID1>Auto</ID1><ID2>Volt</ID2></Const0>"
               "<Const12><ID0>3</ID0></Const12><const3/><Const0><ID0>2</ID0></Const0><Const/><Other1/>"
               "</SourceChannel_A_CONST>"
               "<FGenProperties><LookupCsv2 File='a.csv'><ID0>1</ID0></LookupCsv2><LookupCsv/></FGenProperties>"
               "<SourceChannel_A_CONST><Const5/></SourceChannel_A_CONST>"
               "<sourcechannel_a_const><Const1/></sourcechannel_a_const>");
    // The group in small letters is a group of its own, while the second SourceChannel_A_CONST
    // adds no entry.
    EXPECT_EQ(namesOf(board.sharedChannelProps.modes),
              (Strings {"FGenProperties", "SourceChannel_A_CONST", "sourcechannel_a_const"}));
    Prop::Mode* constants = group("SourceChannel_A_CONST");
    ASSERT_NE(constants, nullptr);
    Strings names;
    for (const auto& [name, property] : constants->properties)
        names.push_back(name);
    // Const5 is missing because it came in the repeated group, which is not merged into the first
    // one.
    EXPECT_EQ(names, (Strings {"Const0", "Const12", "const3"})) << "a second group of the name is refused";
    // The first Const0 had several entries and a Unit; after the repeat just the 2 remains.
    EXPECT_EQ(floats(constants->properties.at("Const0")), (std::vector<float> {2.0f})) << "a repeat replaces";
    EXPECT_EQ(prop_util::getAttribute(constants->properties.at("Const0"), "Unit"), nullptr);
    EXPECT_EQ(floats(constants->properties.at("Const12")), (std::vector<float> {3.0f}));
    EXPECT_TRUE(constants->attributes.empty());

    Prop::Mode* tables = group("FGenProperties");
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->properties.size(), 1u);
    // The element has a File attribute and a value, yet its property is empty: the reader records
    // that the table exists, not what it contains.
    EXPECT_TRUE(tables->properties.at("LookupCsv2")->isEmpty());
    EXPECT_NE(group("sourcechannel_a_const"), nullptr);
    // Despite its name, getAttributes hands out the map of shared groups itself and not a copy, so
    // changes made through it reach the board.
    EXPECT_EQ(board.getAttributes(), &board.sharedChannelProps.modes);

    EXPECT_EQ(process_fgen_properties(element("<FGenProperties/>"), nullptr, 0), -1);
    EXPECT_EQ(process_const_signalsources_const(element("<Const1/>"), nullptr, 0, 1, "SourceChannel_A_CONST"), -1);
    // The number 1 is fine, but no group "Nope" exists to hold the table.
    EXPECT_EQ(process_fgen_properties_lookupcsv(element("<LookupCsv1/>"), &board, 0, 1, "Nope"), -1);
}

TEST_F(SignalSourcesXml, ConstantValues)
{
    readShared("<SourceChannel_A_CONST><Const0><ID0>1.5</ID0><ID1>Auto</ID1><ID2>Off</ID2><ID3>Voltage</ID3>"
               "</Const0></SourceChannel_A_CONST>");
    // "Auto" is stored for a constant as 2147480576, though the Threshold of a signal drops it.
    // "Voltage" is no known word here, so four entries give three floats.
    EXPECT_EQ(floats(group("SourceChannel_A_CONST")->properties.at("Const0")),
              (std::vector<float> {1.5f, 2147480576.0f, 2147480064.0f}));
}

class SignalSourcesXmlLog : public channel_xml_test::ChannelXmlLog {};

// A child without a number is logged but does not fail its group: the reader still returns 0 and
// keeps the group, with no property in it.
TEST_F(SignalSourcesXmlLog, UnnumberedChildrenAreReported)
{
    const Strings lines = linesOf(7, [] {
        pugi::xml_document doc;
        doc.load_string("<SourceChannel_A_CONST><Const/></SourceChannel_A_CONST>");
        Prop::Board board(0);
        EXPECT_EQ(process_const_signalsources(doc.document_element(), &board, 0), 0);
        EXPECT_TRUE(board.sharedChannelProps.modes.at("SourceChannel_A_CONST").properties.empty());
    });
    // Guards lines[0], which would be out of bounds if nothing had been logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].ends_with("ERR_INTERNAL_ERROR (100010)")) << lines[0];
}

} // namespace xml_signalsources_test
