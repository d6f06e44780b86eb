/*
 * Checks the BoardCNT word table and the readers that store counter settings, some inside a mode
 * and some directly on the channel. The table tests pin the row order, because one word can stand
 * under several kinds and the earlier matching row wins. The BoardCntChannelXml tests read
 * sections into the fixture's board and compare stored numbers, floats, names and channel counts;
 * repeated reads work on what earlier ones left. The log test checks entry lines, the level
 * threshold and the text of refusals.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_board_cnt.h"

#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_channel_prop_board_cnt_test {

using channel_xml_test::Strings;

TEST(BoardCntEnumTable, EightyThreeRowsInLookupOrder)
{
    // The upper half of a code is the kind and the lower half the value, so 0x20700 is value 0x700
    // of kind 0x20000. "Auto" stands in row 73 under its own kind and in row 80 for every kind,
    // and "True" in rows 7 and 77, so moving rows can change what a lookup returns.
    ASSERT_EQ(BoardCntEnumTable.size(), 83u);
    channel_xml_test::expectRows(BoardCntEnumTable, {
        {0, 0x10001, "Events"},          {6, 0x10007, "Up/Down"},         {7, 0x160001, "True"},
        {11, 0x200FF, "TRIG0"},          {18, 0x20700, "TRIG7"},          {29, 0x21400, "12.8MHz"},
        {35, 0x21B00, "ExtSync03"},      {40, 0x22000, "FIFO"},           {48, 0x22800, "DI8"},
        {55, 0x70002, "OnReStart"},      {62, 0x110003, "A-Up/B-Down"},   {65, 0x120001, "A_Low and B_High"},
        {73, 0x140003, "Auto"},          {77, 0x150001, "True"},          {80, 0x7FFFF400, "Auto"},
        {81, 0x7FFFF200, "Off"},         {82, 0x7FFFF800, ""},
    });
}

TEST(BoardCntEnumTable, WordsToValues)
{
    // The kind selects among equal words: "Period" is 3 under 0x10000 and 0 under 0x130000. Kind
    // 0xFFFF0000 takes the first row with the word, so "Auto" gives 3 from row 73 and not
    // 0x7FFFF400 from row 80. Under 0x20000, which has no "Auto" of its own, the row for every
    // kind answers. A null word gives the same unknown value as an empty one.
    channel_xml_test::expectWordValues(&StrToEnum_BdCnt, {
        {"Events", 0x10000, 1},
        {"up/down", 0x10000, 7},
        {"TRIG3", 0x20000, 0x300},
        {"TRIG0", 0x20000, 0xFF},
        {"Auto", 0x20000, 0x7FFFF400},
        {"Auto", 0x140000, 3},              // the kind's own word comes first
        {"Auto", 0xFFFF0000, 3},
        {"Off", 0xFFFF0000, 0x7FFFF200},
        {"A_High and B_Low", 0x120000, 0x10},
        {"OnSignal", 0x70000, 3},
        {"True", 0x160000, 1},
        {"True", 0xFFFF0000, 1},
        {"Period", 0x130000, 0},
        {"Period", 0x10000, 3},
        {"PARAM_NOT_USED", 0x30000, 0x7FFFFC00},
        {"PARAM_NOT_KNOWN", 0x10000, 0x7FFFF800},
        {"X4", 0x10000, 0x7FFFF800},        // a word of another kind
        {"", 0x20000, 0x7FFFF800},
        {nullptr, 0x20000, 0x7FFFF800},
    });
}

class BoardCntChannelXml : public channel_xml_test::ChannelXml {
protected:
    // Looks up a property stored inside a mode, such as Source_A or Threshold.
    Prop::Property* inMode(int channel, const char* mode, const char* name)
    {
        return modeProperty(PropChannelBoardCNT, channel, mode, name);
    }
    // Looks up a property stored on the channel itself, outside any mode, such as Used or
    // Source_Sub.
    Prop::Property* ofChannel(int channel, const char* name)
    {
        return prop_util::getChannelProperty(&board, channel, PropChannelBoardCNT, name);
    }
};

TEST_F(BoardCntChannelXml, ModesAndPropertiesOfACounter)
{
    // Element names match without regard to case, so source_b and MODE are read like their usual
    // spellings. "Comment" has no reader here and leaves no property.
    readSection("<BoardCNT3 Default='events'><Mode Mode='Events'><Source_A><ID0>TRIG3</ID0></Source_A>"
                "<Threshold><ID0>1.5</ID0></Threshold><source_b><ID0>TRIG0</ID0></source_b><Comment/></Mode>"
                "<MODE Mode='Encoder'><EncoderReset><ID0>A_High and B_Low</ID0></EncoderReset>"
                "<EncoderMode><ID0>X4</ID0></EncoderMode><Reset><ID0>OnSignal</ID0></Reset></MODE>"
                "<Used><ID0>True</ID0></Used><Source_Sub><ID0>Auto</ID0><ID1>Event_Main</ID1></Source_Sub>"
                "<Mode_Sub><ID0>Frequency</ID0></Mode_Sub><UsedSub><ID0>False</ID0></UsedSub></BoardCNT3>");
    EXPECT_EQ(table[kBoard].boardCnt, 1);
    // The word is stored as its value without the kind bits: TRIG3 becomes 0x300.
    EXPECT_EQ(dws(inMode(3, "Events", "Source_A")), (std::vector<uint32_t> {0x300}));
    EXPECT_EQ(floats(inMode(3, "Events", "Threshold")), (std::vector<float> {1.5f}));
    EXPECT_EQ(dws(inMode(3, "Events", "Source_B")), (std::vector<uint32_t> {0xFF})) << "stored under its own name";
    EXPECT_EQ(propertyNames(PropChannelBoardCNT, 3, "Events"), (Strings {"Source_A", "Source_B", "Threshold"}));
    EXPECT_EQ(dws(inMode(3, "Encoder", "EncoderReset")), (std::vector<uint32_t> {0x10}));
    EXPECT_EQ(dws(inMode(3, "Encoder", "EncoderMode")), (std::vector<uint32_t> {2}));
    EXPECT_EQ(dws(inMode(3, "Encoder", "Reset")), (std::vector<uint32_t> {3}));
    EXPECT_EQ(dws(ofChannel(3, "Used")), (std::vector<uint32_t> {1}));
    // "Auto" gives 3 here because Source_Sub looks it up under a kind with its own "Auto"; in
    // Source_A the same word is stored as 0x7FFFF400.
    EXPECT_EQ(dws(ofChannel(3, "Source_Sub")), (std::vector<uint32_t> {3, 0}));
    EXPECT_EQ(dws(ofChannel(3, "Mode_Sub")), (std::vector<uint32_t> {2}));
    EXPECT_EQ(dws(ofChannel(3, "UsedSub")), (std::vector<uint32_t> {0}));
    EXPECT_EQ(channelDefault(3, PropChannelBoardCNT), "Events");
}

TEST_F(BoardCntChannelXml, ValuesOfEachKind)
{
    // Each case gives one element and the numbers it must leave, either as integers or as floats,
    // with the other list empty. Entries that do not fit the element's kind are dropped, not
    // stored as a marker, so the lists can be shorter than the XML: CountDown keeps 5 and loses
    // "OnSignal".
    const struct {
        const char* element;
        std::vector<uint32_t> dw;
        std::vector<float> f;
    } cases[] = {
        {"<Source_A><ID0>Auto</ID0><ID1>FIFO</ID1><ID2>DI1</ID2><ID3>12.8MHz</ID3></Source_A>",
         {0x7FFFF400, 0x2000, 0x2100, 0x1400}, {}},
        {"<Inverted_Z><ID0>True</ID0><ID1>PARAM_NOT_USED</ID1></Inverted_Z>", {1, 0x7FFFFC00}, {}},
        {"<CountDown><ID0>OnSignal</ID0><ID1>5</ID1></CountDown>", {5}, {}}, // a word of another kind
        {"<RepeatLastValue><ID0>True</ID0></RepeatLastValue>", {1}, {}},
        // Floats keep numbers and "Off": "True" and "Auto" meet rows of their own kinds first.
        {"<Filter_A><ID0>Off</ID0><ID1>True</ID1><ID2>Auto</ID2><ID3>1e3</ID3></Filter_A>", {},
         {2147480064.0f, 1000.0f}},
        {"<HPFilter_Val_A><ID0>0.5</ID0></HPFilter_Val_A>", {}, {0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Without clearing, mode "Period" would already exist from the case before, and a repeated
        // mode is not read.
        board.clear();
        readSection(std::string("<BoardCNT0><Mode Mode='Period'>") + c.element + "</Mode></BoardCNT0>");
        PropertyMap* properties = prop_util::getChannelModeProperties(&board, 0, PropChannelBoardCNT, "Period");
        ASSERT_NE(properties, nullptr);
        // With exactly one property on the mode, begin() is certain to be the one under test,
        // whatever name it was stored under.
        ASSERT_EQ(properties->size(), 1u);
        expectValues(&properties->begin()->second, c.dw, c.f);
    }
}

TEST_F(BoardCntChannelXml, RepeatedElementsRefuseOrReplace)
{
    // Two policies meet here: Source_A and Used keep the first element, while Threshold and
    // ReTrigger take the later one.
    readSection("<BoardCNT1><Mode Mode='Events'><Source_A a='1'><ID0>TRIG1</ID0></Source_A>"
                "<Source_A><ID0>TRIG2</ID0></Source_A>"
                "<Threshold Unit='V' Default='0'><ID0>1</ID0><ID1>2</ID1></Threshold>"
                "<Threshold Default='1'><ID0>3</ID0></Threshold>"
                "<ReTrigger><ID0>1</ID0></ReTrigger><ReTrigger/></Mode>"
                "<Mode Mode='Events'><Source_Z><ID0>TRIG1</ID0></Source_Z></Mode><Mode Mode='EVENTS'/>"
                "<Mode Mode='Off'/><Mode Mode='Counter'/><Mode Mode='PARAM_NOT_KNOWN'/><Mode/>"
                "<Used><ID0>True</ID0></Used><Used><ID0>False</ID0></Used></BoardCNT1>"
                "<BoardCNT1 Default='Period'><Mode Mode='Period'/><Mode Mode='Events'/></BoardCNT1>");
    EXPECT_EQ(table[kBoard].boardCnt, 2) << "both elements count";
    EXPECT_EQ(dws(inMode(1, "Events", "Source_A")), (std::vector<uint32_t> {0x100})) << "the first stays";
    // The attribute is on the first Source_A alone, so finding it shows that the property was not
    // rebuilt from the second.
    EXPECT_NE(prop_util::getAttribute(inMode(1, "Events", "Source_A"), "a"), nullptr);
    const Prop::Property* threshold = inMode(1, "Events", "Threshold");
    EXPECT_EQ(floats(threshold), (std::vector<float> {3.0f})) << "the later one replaces it";
    EXPECT_EQ(prop_util::getAttribute(threshold, "Unit"), nullptr) << "entirely";
    EXPECT_EQ(prop_util::getAttribute(threshold, "Default")->toString(), "1");
    // The later, empty ReTrigger removes the 1 stored by the earlier one.
    EXPECT_TRUE(inMode(1, "Events", "ReTrigger")->elements.empty());
    EXPECT_EQ(inMode(1, "Events", "Source_Z"), nullptr) << "a repeated mode reads nothing";
    EXPECT_TRUE(hasMode(1, "EVENTS", PropChannelBoardCNT));
    EXPECT_TRUE(hasMode(1, "Off", PropChannelBoardCNT));
    EXPECT_TRUE(hasMode(1, "Period", PropChannelBoardCNT));
    // Events, EVENTS, Off and Period make four. Spellings that differ in case are separate modes,
    // the second 'Events' adds none, and 'Counter', 'PARAM_NOT_KNOWN' and the nameless element are
    // refused.
    EXPECT_EQ(prop_util::getChannel(&board, 1, PropChannelBoardCNT)->modes.size(), 4u);
    EXPECT_EQ(dws(ofChannel(1, "Used")), (std::vector<uint32_t> {1}));
    // The first element has no Default; the second one sets it on the existing channel and also
    // brings the mode it names.
    EXPECT_EQ(channelDefault(1, PropChannelBoardCNT), "Period");

    // The return codes show the same two policies: a repeated Source_A or Used gives -1, while a
    // repeated Threshold replaces the old one and gives 0.
    EXPECT_EQ(ProcessChannelPropBoardCNTSource_A(element("<Source_A/>"), &board, 1, "Events"), -1);
    EXPECT_EQ(ProcessChannelPropBoardCNT_SC_Threshold(element("<Threshold/>"), &board, 1, "Events"), 0);
    EXPECT_EQ(ProcessBoardCNTUsed(element("<Used/>"), &board, 1), -1);
    EXPECT_EQ(ProcessBoardCNTUsed(element("<Used/>"), &board, 2), -1) << "no such channel";
    EXPECT_EQ(ProcessChannelPropBoardCNTFilter_B(element("<Filter_B/>"), &board, 1, "Encoder"), -1) << "no such mode";
    EXPECT_EQ(ProcessChannelPropBoardCNTFilter_B(element("<Filter_B/>"), nullptr, 1, "Events"), -1);
    EXPECT_EQ(ProcessChannelPropBoardCNTMode(element("<Mode Mode='Encoder'/>"), nullptr, 1), -1);
    EXPECT_EQ(ProcessChannelPropBoardCNT(element("<BoardCNT0/>"), nullptr, 0, 0), -1);
    // The call with a null board is refused before it counts.
    EXPECT_EQ(table[kBoard].boardCnt, 2);
}

class BoardCntChannelXmlLog : public channel_xml_test::ChannelXmlLog {};

TEST_F(BoardCntChannelXmlLog, LinesOfTheReaders)
{
    // Fixes the reader and the channel number 5, which appears as nIndex in the entry line.
    const auto read = [this](int level, const char* xml) {
        return linesOfReading(level, &ProcessChannelPropBoardCNT, xml, 5);
    };
    const Strings debug = read(4, "<BoardCNT5/>");
    // A clean read writes two lines at level 4 and none at level 5, so these lines rank below the
    // refusals, which still appear at level 7.
    ASSERT_EQ(debug.size(), 2u);
    // rfind with position 0 matches only at the start of the line. The board's address comes right
    // after this prefix, so start and end are checked separately.
    EXPECT_EQ(debug[0].rfind("Entering ProcessChannelPropBoardCNT( pugi::xml_node pNode = BoardCNT5, void* pBd = 0x", 0),
              0u)
        << debug[0];
    EXPECT_TRUE(debug[0].ends_with(" int nIndex = 5, int nPassThroughParameter = 0,) : Inside ProcessChannelPropBoardCNT"))
        << debug[0];
    EXPECT_TRUE(read(5, "<BoardCNT5/>").empty());

    // The cases cover a mode without its name, an unmappable mode name, a repeat inside a mode and
    // a repeat on the channel itself. The quoted expression before the value, such as Key, is part
    // of the expected text.
    const struct {
        const char* xml;
        const char* handler;
        const char* message;
    } cases[] = {
        {"<BoardCNT5><Mode/></BoardCNT5>", "ProcessChannelPropBoardCNTMode", "Attribute 'Mode' not found"},
        {"<BoardCNT5><Mode Mode='X1'/></BoardCNT5>", "ProcessChannelPropBoardCNTMode",
         "Unmapable Value within XML:  const char* (pModeNode.value()) = 'X1' (0x"},
        {"<BoardCNT5><Mode Mode='Events'><Reset/><Reset/></Mode></BoardCNT5>", "ProcessChannelPropBoardCNTReset",
         "Key already exists :  const char* Key = 'Reset' (0x"},
        {"<BoardCNT5><UsedSub/><UsedSub/></BoardCNT5>", "ProcessBoardCNTUsedSub",
         "Key already exists :  const char* Key = 'UsedSub' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        expectRefusal(read(7, c.xml), c.handler, c.message);
    }
}

} // namespace xml_channel_prop_board_cnt_test
