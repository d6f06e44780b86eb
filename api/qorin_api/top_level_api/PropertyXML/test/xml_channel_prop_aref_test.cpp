/*
 * Checks the ARef word table, its lookups in both directions, and the readers that turn ARef
 * channel elements into modes and "Value" properties. The table tests need no board; they pin row
 * order and codes, which the lookups and the mode check build on. The ARefChannelXml tests read
 * sections into the fixture's board and then call single handlers on the same board, so the modes
 * and values left by the earlier reads decide which of those calls are refused. The log test
 * checks the wording of the refusals.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_aref.h"

#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_channel_prop_aref_test {

using channel_xml_test::Strings;

TEST(ARefEnumTable, NineteenRowsInLookupOrder)
{
    // The size is asserted before rows are picked by index. Codes carry the kind in the upper half
    // and the value in the lower: 0x2000a is value 0xa of kind 0x20000. The last row pairs an
    // empty word with the code of PARAM_NOT_KNOWN.
    ASSERT_EQ(ARefEnumTable.size(), 19u);
    channel_xml_test::expectRows(ARefEnumTable, {
        {0, 0x20001, "RefPosOutDis"}, {7, 0x20008, "RefExtDiff"}, {8, 0x2000a, "Disable"},
        {13, 0x2000f, "SE_SHORT_ODD_REF_POS_EVEN"}, {14, 0x7ffff800, "PARAM_NOT_KNOWN"}, {17, 0x7ffff200, "Off"},
        {18, 0x7ffff800, ""},
    });
    for (const SymbolTableRow& row : ARefEnumTable)
        EXPECT_NE(row.code, 0x20009) << "no code 0x20009";
}

TEST(ARefEnumTable, WordsToValues)
{
    // Each entry is word, kind and expected value. The kind bits are stripped from the result, so
    // "Disable" with code 0x2000a gives 0xa, while words of every kind keep their full code. Case
    // is ignored, a numeric string is not converted, and a null word gives 0xffff instead of the
    // unknown value 0x7ffff800.
    channel_xml_test::expectWordValues(&StrToEnum_ARef, {
        {"RefPos", 0x20000, 0xb},         {"refpos", 0x20000, 0xb},
        {"Disable", 0xffff0000, 0xa},     {"RefPos", 0x30000, 0x7ffff800}, // a kind without the word
        {"Off", 0x30000, 0x7ffff200},     {"PARAM_NOT_USED", 0x20000, 0x7ffffc00},
        {"PARAM_NOT_KNOWN", 0x20000, 0x7ffff800},
        {"", 0x20000, 0x7ffff800},        {"11", 0x20000, 0x7ffff800}, {nullptr, 0x20000, 0xffff},
    });
}

TEST(ARefEnumTable, ValuesToWords)
{
    // A value may come with or without its kind bits: 4 and 0x20004 both find "RefPosOutEn" under
    // kind 0x20000. A value without a row, such as 9, gives an empty string, not null.
    const struct {
        int32_t code;
        int32_t context;
        const char* name;
    } cases[] = {
        {4, 0x20000, "RefPosOutEn"},         {0x20004, 0x20000, "RefPosOutEn"}, {2, 0x20000, "RefNegOutDis"},
        {9, 0x20000, ""},                    {0x7ffffc00, 0x20000, "PARAM_NOT_USED"},
        {0x7ffffc00, static_cast<int32_t>(0xffff0000), "PARAM_NOT_USED"},
        {4, static_cast<int32_t>(0xffff0000), ""}, // with any kind only the words of every kind
        {0x7ffff200, 0x10000, "Off"},        {4, 0x10000, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EnumToStr_ARef(c.code, c.context), c.name) << std::hex << c.code << " " << c.context;
}

class ARefChannelXml : public channel_xml_test::ChannelXml {
protected:
    // Fixes the channel kind to ARef, so the tests name just channel, mode and property.
    Prop::Property* value(int channel, const char* mode, const std::string& name)
    {
        return modeProperty(PropChannelARef, channel, mode, name);
    }
};

TEST_F(ARefChannelXml, ModesAndValuesOfTheChannel)
{
    // Mode names are checked against the table without regard to case but stored as written, so
    // 'refpos' and 'RefPos' become two modes.
    readSection("<ARef3 Default='refpos'><Mode Mode='refpos'><Value Unit='V' Default='0'><ID0>2.5</ID0><ID1>Off</ID1>"
                "<ID2>RefPos</ID2><Setting VariableName='a' Type='b' Path='c' Item='d'/></Value>"
                "<Value Unit='mV'><ID0>100</ID0></Value><Value><ID0>1</ID0></Value><Value1/></Mode>"
                "<Mode Mode='RefPos'/><Mode Mode='PARAM_NOT_KNOWN'/><Mode Mode=''/><Mode Mode='Voltage'/>"
                "<Mode Mode='Off'/><Mode/></ARef3>");
    EXPECT_EQ(table[kBoard].aref, 1);
    EXPECT_TRUE(hasMode(3, "refpos", PropChannelARef)) << "kept as written";
    EXPECT_TRUE(hasMode(3, "RefPos", PropChannelARef)) << "another mode";
    EXPECT_TRUE(hasMode(3, "Off", PropChannelARef));
    Prop::Channel* channel = prop_util::getChannel(&board, 3, PropChannelARef);
    ASSERT_NE(channel, nullptr);
    // The three are refpos, RefPos and Off. 'PARAM_NOT_KNOWN' is a table word, but its value is
    // the unknown one, so it is refused like '' and 'Voltage'.
    EXPECT_EQ(channel->modes.size(), 3u) << "unmappable names make no mode";
    // The default 'refpos' matches two modes when case is ignored, and the later one supplies the
    // spelling.
    EXPECT_EQ(channelDefault(3, PropChannelARef), "RefPos") << "the later matching mode";

    // The unit is part of the property name, so values in different units live side by side in one
    // mode. The names are compared in sorted order, not XML order, and "Value1" makes no property.
    EXPECT_EQ(propertyNames(PropChannelARef, 3, "refpos"), (Strings {"Value", "Value Unit='V'", "Value Unit='mV'"}));
    const Prop::Property* volts = value(3, "refpos", "Value Unit='V'");
    // "Off" is stored as its code 0x7ffff200, which is 2147480064 and fits a float exactly.
    // "RefPos" is no word of every kind, so it is left out.
    EXPECT_EQ(floats(volts), (std::vector<float> {2.5f, 2147480064.0f}));
    EXPECT_EQ(prop_util::getAttribute(volts, "Unit")->toString(), "V");
    EXPECT_EQ(prop_util::getAttribute(volts, "Default")->toString(), "0");
    EXPECT_TRUE(volts->settings.empty()) << "a setting without Unit";
    EXPECT_EQ(floats(value(3, "refpos", "Value Unit='mV'")), (std::vector<float> {100.0f}));
}

TEST_F(ARefChannelXml, RepeatedElementsAndNames)
{
    // The prefix "Value Unit='" takes 12 characters, so a name cut at 256 keeps 244 of the 300
    // letters. The units ending in a and b then share one name, and the second is refused as a
    // repeat.
    const std::string longUnit(300, 'u');
    readSection("<ARef0><Mode Mode='Disable'><Value><ID0>1</ID0></Value><Value><ID0>2</ID0></Value>"
                "<Value Unit=''/><Value Unit='" + longUnit + "a'/><Value Unit='" + longUnit + "b'/></Mode></ARef0>"
                "<ARef0 Default='RefNeg'><Mode Mode='Disable'><Value Unit='V'/></Mode><Mode Mode='RefNeg'/></ARef0>"
                "<ARef1/>");
    // Two ARef0 elements and one ARef1 give 3, though they make two channels.
    EXPECT_EQ(table[kBoard].aref, 3) << "every element counts";
    EXPECT_EQ(floats(value(0, "Disable", "Value")), (std::vector<float> {1.0f})) << "the first stays";
    EXPECT_EQ(propertyNames(PropChannelARef, 0, "Disable"),
              (Strings {"Value", "Value Unit=''", ("Value Unit='" + longUnit).substr(0, 256)}))
        << "a repeated mode reads nothing; names are cut at 256 characters";
    EXPECT_TRUE(hasMode(0, "RefNeg", PropChannelARef));
    EXPECT_EQ(channelDefault(0, PropChannelARef), "RefNeg");
    EXPECT_NE(prop_util::getChannel(&board, 1, PropChannelARef), nullptr) << "a channel without modes";

    // From here single handlers run against the board left by the reads above: channel 0 has the
    // modes Disable and RefNeg, and Disable already holds "Value".
    EXPECT_EQ(ProcessChannelPropARefValue(element("<Value/>"), &board, 0, "Disable"), -1);
    EXPECT_EQ(ProcessChannelPropARefValue(element("<Value/>"), nullptr, 0, "Disable"), -1);
    EXPECT_EQ(ProcessChannelPropARefValue(element("<Value/>"), &board, 0, "RefPos"), -1) << "no such mode";
    EXPECT_EQ(ProcessChannelPropARefMode(element("<Mode Mode='Disable'/>"), &board, 0), -1);
    EXPECT_EQ(ProcessChannelPropARefMode(element("<Mode Mode='Disable'/>"), &board, 9), -1) << "no such channel";
    // An unmappable name makes no mode but returns 0, unlike a missing attribute, a repeated mode,
    // an absent channel or a null board, which return -1.
    EXPECT_EQ(ProcessChannelPropARefMode(element("<Mode Mode='Nonsense'/>"), &board, 0), 0);
    EXPECT_EQ(ProcessChannelPropARefMode(element("<Mode/>"), &board, 0), -1);
    EXPECT_EQ(ProcessChannelPropARefMode(element("<Mode Mode='RefCmr'/>"), nullptr, 0), -1);
    EXPECT_EQ(ProcessChannelPropARef(element("<ARef2/>"), nullptr, 2, 0), -1);
    EXPECT_EQ(ProcessChannelPropARef(element("<ARef2/>"), &board, -2, 0), -1);
    // The refused calls with a null board and with index -2 leave the count as it was.
    EXPECT_EQ(table[kBoard].aref, 3);
}

class ARefChannelXmlLog : public channel_xml_test::ChannelXmlLog {};

TEST_F(ARefChannelXmlLog, RefusalsNameWhatTheyRefused)
{
    // The refused elements sit at different depths, but each case is read from the channel element
    // down. The handler column names the reader that must report it, and the message stops at the
    // address, which varies.
    const struct {
        const char* xml;
        const char* handler;
        const char* message;
    } cases[] = {
        {"<ARef0><Mode/></ARef0>", "ProcessChannelPropARefMode", "Attribute 'Mode' not found"},
        {"<ARef0><Mode Mode='PARAM_NOT_KNOWN'/></ARef0>", "ProcessChannelPropARefMode",
         "Unmapable Value within XML:  const char* (pModeNode.value()) = 'PARAM_NOT_KNOWN' (0x"},
        {"<ARef0><Mode Mode=''/></ARef0>", "ProcessChannelPropARefMode",
         "Unmapable Value within XML:  const char* (pModeNode.value()) = '' (0x"},
        {"<ARef0><Mode Mode='RefPos'><Value Unit='V'/><Value Unit='V'/></Mode></ARef0>", "ProcessChannelPropARefValue",
         "Key already exists :  const char* Key = 'Value Unit='V'' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        expectRefusal(linesOfReading(7, &ProcessChannelPropARef, c.xml), c.handler, c.message);
    }
}

} // namespace xml_channel_prop_aref_test
