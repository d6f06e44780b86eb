/*
 * Reads counter sections from XML and checks the stored modes, properties, channel count and log
 * lines. readSection fills the board and the table, after which lookups fetch either a property of
 * a mode or one of the channel itself, two places that are kept apart. Some repeated elements
 * replace the earlier one while others are refused, and direct handler calls at the end of a test
 * rely on the channels and modes the section left behind.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_cnt.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_channel_prop_cnt_test {

using channel_xml_test::Strings;

class CntChannelXml : public channel_xml_test::ChannelXml {
protected:
    // Looks inside one mode of a counter; a property stored directly under the channel is reached
    // through ofChannel instead.
    Prop::Property* inMode(int channel, const char* mode, const char* name)
    {
        return modeProperty(PropChannelCNT, channel, mode, name);
    }
    // Finds properties of the channel itself, such as Used or SignalSource, which belong to no
    // mode.
    Prop::Property* ofChannel(int channel, const char* name)
    {
        return prop_util::getChannelProperty(&board, channel, PropChannelCNT, name);
    }
};

TEST_F(CntChannelXml, ModesAndPropertiesOfACounter)
{
    // Source_A appears in both modes and once more directly under CNT0, and Used also sits inside
    // a mode. The two misplaced ones must be ignored, while the modes keep separate values.
    readSection("<CNT0 Default='PERIOD'><Used><ID0>True</ID0></Used><SignalSource>\n  AI0 \n</SignalSource>"
                "<Mode Mode='Events'><source_a><ID0>Input_A</ID0><ID1>Trig3</ID1></source_a>"
                "<Inverted_A><ID0>True</ID0><ID1>False</ID1></Inverted_A><Reset><ID0>OnSignal</ID0></Reset>"
                "<Filter_A><ID0>12.5</ID0><ID1>Off</ID1><ID2>True</ID2><ID3>Auto</ID3></Filter_A>"
                "<SampleRateDivider><ID0>1</ID0><ID1>2</ID1><ID2>4</ID2><ID3>Auto</ID3></SampleRateDivider>"
                "<Used/></Mode>"
                "<Mode Mode='Period'><EncoderReset><ID0>A_High and B_Low</ID0></EncoderReset>"
                "<Source_A><ID0>DI8</ID0></Source_A></Mode>"
                "<usedsub><ID0>False</ID0></usedsub><Mode_Sub><ID0>Frequency</ID0></Mode_Sub>"
                "<Source_Sub><ID0>Auto</ID0></Source_Sub><Source_A/></CNT0>");
    EXPECT_EQ(table[kBoard].cnt, 1);
    // Default='PERIOD' is returned in the reader's own spelling, "Period", not in that of the XML.
    EXPECT_EQ(channelDefault(0, PropChannelCNT), "Period");
    EXPECT_EQ(dws(ofChannel(0, "Used")), (std::vector<uint32_t> {1}));
    EXPECT_EQ(dws(ofChannel(0, "UsedSub")), (std::vector<uint32_t> {0}));
    EXPECT_EQ(dws(ofChannel(0, "Mode_Sub")), (std::vector<uint32_t> {2}));
    // What "Auto" means depends on the element: here it is 3, while Filter_A and SampleRateDivider
    // below store nothing for it.
    EXPECT_EQ(dws(ofChannel(0, "Source_Sub")), (std::vector<uint32_t> {3}));
    // The line breaks and blanks around AI0 are trimmed before the text is stored.
    EXPECT_EQ(texts(ofChannel(0, "SignalSource")), (Strings {"AI0"}));
    // Source_A is a mode element, so the one written directly under the channel leaves nothing
    // there.
    EXPECT_EQ(ofChannel(0, "Source_A"), nullptr);
    EXPECT_EQ(propertyNames(PropChannelCNT, 0, "Events"),
              (Strings {"Filter_A", "Inverted_A", "Reset", "SampleRateDivider", "Source_A"}));
    // Input words map to numbers of one common list across modes: Input_A is 20 and Trig3 is 4
    // here, and DI8 in the Period mode is 39.
    EXPECT_EQ(dws(inMode(0, "Events", "Source_A")), (std::vector<uint32_t> {20, 4}));
    EXPECT_EQ(dws(inMode(0, "Events", "Inverted_A")), (std::vector<uint32_t> {1, 0}));
    EXPECT_EQ(dws(inMode(0, "Events", "Reset")), (std::vector<uint32_t> {3}));
    EXPECT_EQ(floats(inMode(0, "Events", "Filter_A")), (std::vector<float> {12.5f, 2147480064.0f}))
        << "\"True\" and \"Auto\" meet rows of other kinds first";
    // Four entries are written and three stored: "Auto" is left out without a filler, so the list
    // can be shorter than the number of ID elements.
    EXPECT_EQ(dws(inMode(0, "Events", "SampleRateDivider")), (std::vector<uint32_t> {1, 2, 4}));
    EXPECT_EQ(dws(inMode(0, "Period", "EncoderReset")), (std::vector<uint32_t> {16}));
    EXPECT_EQ(dws(inMode(0, "Period", "Source_A")), (std::vector<uint32_t> {39}));
}

TEST_F(CntChannelXml, SignalSourceKeepsTheText)
{
    // Covers the ways the text can be written: padded with blanks, wrapped in ID0, absent, or
    // split between plain text and CDATA, which is joined to "Input_A". The empty element still
    // yields one string, "", rather than an empty list.
    const struct {
        const char* element;
        const char* text;
    } cases[] = {
        {"<SignalSource> AI0 </SignalSource>", "AI0"},
        {"<SignalSource Unit='V'><ID0>AI0</ID0><Setting VariableName='a' Type='b' Path='c' Item='d' Unit='e'/>"
         "</SignalSource>",
         "AI0"},
        {"<SignalSource/>", ""},
        {"<SignalSource>Input<![CDATA[_A]]></SignalSource>", "Input_A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // CNT2 is used by all rows, and a channel that is already present would not be read again.
        board.clear();
        readSection(std::string("<CNT2>") + c.element + "</CNT2>");
        const Prop::Property* source = ofChannel(2, "SignalSource");
        EXPECT_EQ(texts(source), (Strings {c.text}));
        // Must stop on nullptr, because the next checks dereference source.
        ASSERT_NE(source, nullptr);
        // The second row carries a Unit attribute and a Setting child; neither is kept, as this
        // property holds text alone.
        EXPECT_TRUE(source->attributes.empty());
        EXPECT_TRUE(source->settings.empty());
    }
}

TEST_F(CntChannelXml, RepeatsRefuseOrReplace)
{
    // Puts both policies in one mode: Source_A is refused when repeated, Threshold and
    // HPFilter_Val_A are replaced. The second 'Events' mode and the second CNT1 test the same
    // question one and two levels higher.
    readSection("<CNT1><Mode Mode='Events'><Source_A><ID0>Trig1</ID0></Source_A><Source_A><ID0>Trig2</ID0></Source_A>"
                "<Threshold Unit='V'><ID0>1</ID0></Threshold><threshold><ID0>3</ID0></threshold>"
                "<HPFilter_Val_A><ID0>1</ID0></HPFilter_Val_A><HPFilter_Val_A/></Mode>"
                "<Mode Mode='Period'><Source_A><ID0>Trig3</ID0></Source_A></Mode>"
                "<Mode Mode='Events'><Source_Z/></Mode><Mode Mode='Foo'/><Mode Mode=''/><Mode Mode='Auto'/>"
                "<SignalSource>AI1</SignalSource><SignalSource>AI2</SignalSource></CNT1>"
                "<CNT1><Used/></CNT1>");
    EXPECT_EQ(table[kBoard].cnt, 1);
    EXPECT_EQ(dws(inMode(1, "Events", "Source_A")), (std::vector<uint32_t> {2})) << "Source_A twice is refused";
    EXPECT_EQ(dws(inMode(1, "Period", "Source_A")), (std::vector<uint32_t> {4})) << "each mode its own";
    EXPECT_EQ(floats(inMode(1, "Events", "Threshold")), (std::vector<float> {3.0f})) << "Threshold twice replaces";
    // Replacing is total and not a merge: the first Threshold had Unit='V', the second has none,
    // so the attribute is gone.
    EXPECT_EQ(prop_util::getAttribute(inMode(1, "Events", "Threshold"), "Unit"), nullptr);
    // Even an empty repeat replaces, wiping the 1 stored before.
    EXPECT_TRUE(inMode(1, "Events", "HPFilter_Val_A")->elements.empty());
    EXPECT_EQ(inMode(1, "Events", "Source_Z"), nullptr);
    EXPECT_TRUE(hasMode(1, "Auto", PropChannelCNT));
    // Events, Period and Auto make three; 'Foo' and the empty name are refused, and the repeated
    // Events adds no entry.
    EXPECT_EQ(prop_util::getChannel(&board, 1, PropChannelCNT)->modes.size(), 3u);
    // The first text stays, since a second SignalSource is refused.
    EXPECT_EQ(texts(ofChannel(1, "SignalSource")), (Strings {"AI1"}));
    EXPECT_EQ(ofChannel(1, "Used"), nullptr) << "the repeated channel element is not read";

    EXPECT_EQ(ProcessCNTSignalSource(element("<SignalSource/>"), nullptr, 1), -1);
    EXPECT_EQ(ProcessCNTSignalSource(element("<SignalSource/>"), &board, 5), -1) << "no channel 5";
    // Channel 1 exists but was never given a mode "Encoder", and the handler does not create one.
    EXPECT_EQ(ProcessChannelPropCNTSampleRateDivider(element("<SampleRateDivider/>"), &board, 1, "Encoder"), -1);
    EXPECT_EQ(ProcessChannelPropCNT_SC_Retrigger(element("<ReTrigger/>"), nullptr, 1, "Events"), -1);
}

TEST_F(CntChannelXml, CountStaysWithinTheRecord)
{
    std::string section;
    // The bound is inclusive on purpose: it writes 17 channels, 0 to 16, one more than fits.
    for (int channel = 0; channel <= 16; ++channel)
        section += "<CNT" + std::to_string(channel) + "/>";
    readSection(section);
    EXPECT_EQ(table[kBoard].cnt, 16) << "a seventeenth counter is refused";
    // Valid indexes end at 15, so the refused channel must not exist on the board either, not
    // merely be missing from the count.
    EXPECT_EQ(prop_util::getChannel(&board, 16, PropChannelCNT), nullptr);
}

class CntChannelXmlLog : public channel_xml_test::ChannelXmlLog {};

TEST_F(CntChannelXmlLog, LinesOfTheReaders)
{
    EXPECT_TRUE(linesOfReading(0, &ProcessChannelPropCNT, "<CNT0/>").empty());
    // The handler column names the function that refuses, which lies below the channel reader that
    // is called: a repeated Source_A is reported by its own handler.
    const struct {
        const char* xml;
        const char* handler;
        const char* message;
    } cases[] = {
        {"<CNT0><Mode/></CNT0>", "ProcessChannelPropCNTMode", "Attribute 'Mode' not found"},
        {"<CNT0><Mode Mode='PARAM_NOT_KNOWN'/></CNT0>", "ProcessChannelPropCNTMode",
         "Unmapable Value within XML:  const char* (pModeNode.value()) = 'PARAM_NOT_KNOWN' (0x"},
        {"<CNT0><Mode Mode='Events'><Source_A/><Source_A/></Mode></CNT0>", "ProcessChannelPropCNTSource_A",
         "Key already exists :  const char* Key = 'Source_A' (0x"},
        {"<CNT0><SignalSource/><SignalSource/></CNT0>", "ProcessCNTSignalSource",
         "Key already exists :  const char* Key = 'SignalSource' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        expectRefusal(linesOfReading(7, &ProcessChannelPropCNT, c.xml), c.handler, c.message);
    }
}

} // namespace xml_channel_prop_cnt_test
