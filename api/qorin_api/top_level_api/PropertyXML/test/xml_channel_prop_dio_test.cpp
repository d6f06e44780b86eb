/*
 * Checks how the XML elements named Discret plus a number become DIO channels with modes and
 * properties. Sections go through readSection into the board and the table, and the tests then
 * read back values, counts and log lines. Repeats are treated differently from element to element,
 * and several handlers are also called directly with an absent board, channel or mode, which must
 * give -1.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_dio.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_channel_prop_dio_test {

using channel_xml_test::Strings;

class DioChannelXml : public channel_xml_test::ChannelXml {
protected:
    // Fixes the channel type to DIO; the mode name must be spelled as it was stored, for example
    // "do" and not "DO".
    Prop::Property* inMode(int channel, const char* mode, const char* name)
    {
        return modeProperty(PropChannelDIO, channel, mode, name);
    }
};

TEST_F(DioChannelXml, ChannelsModesAndCounts)
{
    // Discret3 comes before Discret1 and leaves gaps at 0 and 2, so channels need be neither
    // ordered nor contiguous. Discret1 also contains an unknown mode, a misplaced direction and a
    // Used inside a mode.
    readSection("<Discret3/>"
                "<Discret1 Default='DO'><Used><ID0>True</ID0></Used><Mode Mode='DI'><Direction><ID0>input</ID0>"
                "</Direction></Mode><Mode Mode='do'><direction><ID0>output</ID0><ID1>inputoutput</ID1></direction>"
                "<Threshold ProgMin='0' ProgMax='24'><ID0>5</ID0><ID1>Auto</ID1><ID2>input</ID2></Threshold>"
                "<retrigger><ID0>Off</ID0></retrigger><filter><ID0>1e-3</ID0></filter>"
                "<SampleRateDivider><ID0>4</ID0><ID1>Auto</ID1></SampleRateDivider><Used/></Mode>"
                "<Mode Mode='dio'/><Mode Mode='Banana'/><direction><ID0>input</ID0></direction></Discret1>"
                "<Discret1><Mode Mode='DIO'/></Discret1>");
    EXPECT_EQ(table[kBoard].dio, 2) << "Discret3 alone counts, the second Discret1 does not";
    // Channel 3 sits under 0x20003, so the raw map key is more than the channel number. Code that
    // searches board.channels itself must not pass a bare 3.
    EXPECT_NE(board.channels.find(0x20003), board.channels.end());
    // Written as 'DO' and returned as "do", the name under which the mode itself is stored.
    EXPECT_EQ(channelDefault(1, PropChannelDIO), "do");
    EXPECT_EQ(channelDefault(3, PropChannelDIO), "");
    EXPECT_EQ(dws(prop_util::getChannelProperty(&board, 1, PropChannelDIO, "Used")), (std::vector<uint32_t> {1}));
    EXPECT_EQ(dws(inMode(1, "DI", "direction")), (std::vector<uint32_t> {1}));
    // The element was written Threshold and is stored as "threshold". The misplaced Used is absent
    // from the list.
    EXPECT_EQ(propertyNames(PropChannelDIO, 1, "do"),
              (Strings {"SampleRateDivider", "direction", "filter", "retrigger", "threshold"}));
    // With input as 1 and output as 2, inputoutput is 3, which equals 1 | 2.
    EXPECT_EQ(dws(inMode(1, "do", "direction")), (std::vector<uint32_t> {2, 3}));
    // "Auto" gives 2147480576 and "input" gives nothing, since a direction word is no threshold
    // value. So three entries leave two floats.
    EXPECT_EQ(floats(inMode(1, "do", "threshold")), (std::vector<float> {5.0f, 2147480576.0f}));
    EXPECT_EQ(prop_util::getAttribute(inMode(1, "do", "threshold"), "ProgMax")->toString(), "24");
    // "Off" is stored as a number of its own, 2147480064, and differs from the one for "Auto"
    // above. Code using these floats must test for both before treating them as measured values.
    EXPECT_EQ(floats(inMode(1, "do", "retrigger")), (std::vector<float> {2147480064.0f}));
    EXPECT_EQ(floats(inMode(1, "do", "filter")), (std::vector<float> {1e-3f}));
    EXPECT_EQ(dws(inMode(1, "do", "SampleRateDivider")), (std::vector<uint32_t> {4})) << "no lookup: \"Auto\" left out";
    EXPECT_TRUE(hasMode(1, "dio", PropChannelDIO));
    EXPECT_FALSE(hasMode(1, "Banana", PropChannelDIO));
    EXPECT_FALSE(hasMode(1, "DIO", PropChannelDIO)) << "the repeated channel element is not read";
    // A direction directly under the channel is skipped; it takes effect inside a mode.
    EXPECT_EQ(prop_util::getChannelProperty(&board, 1, PropChannelDIO, "direction"), nullptr);
}

TEST_F(DioChannelXml, RepeatsRefuseOrReplace)
{
    // Inside the one mode, direction and threshold are replaced by their repeats, but
    // SampleRateDivider keeps the first. Used under the channel keeps the first as well.
    readSection("<Discret0><Used><ID0>True</ID0></Used><Used><ID0>False</ID0></Used><Mode Mode='DIO'>"
                "<direction><ID0>input</ID0></direction><direction><ID0>output</ID0></direction>"
                "<threshold Unit='V'><ID0>1</ID0></threshold><threshold><ID0>2</ID0></threshold>"
                "<SampleRateDivider><ID0>1</ID0></SampleRateDivider><SampleRateDivider><ID0>2</ID0>"
                "</SampleRateDivider></Mode><Mode Mode='DIO'><filter/></Mode></Discret0>");
    EXPECT_EQ(dws(prop_util::getChannelProperty(&board, 0, PropChannelDIO, "Used")), (std::vector<uint32_t> {1}));
    EXPECT_EQ(dws(inMode(0, "DIO", "direction")), (std::vector<uint32_t> {2}));
    EXPECT_EQ(floats(inMode(0, "DIO", "threshold")), (std::vector<float> {2.0f}));
    // The second threshold has no Unit, and nothing of the first one survives.
    EXPECT_EQ(prop_util::getAttribute(inMode(0, "DIO", "threshold"), "Unit"), nullptr);
    EXPECT_EQ(dws(inMode(0, "DIO", "SampleRateDivider")), (std::vector<uint32_t> {1})) << "a repeat is refused";
    // The filter stood in a second 'DIO' mode, and a repeated mode is refused together with its
    // content.
    EXPECT_EQ(inMode(0, "DIO", "filter"), nullptr);

    // "direction" looks among the channel's own properties.
    prop_util::getChannelProperties(&board, 0, PropChannelDIO)->insert("direction", Prop::Property {});
    // The same element was replaced without complaint when it was repeated inside the mode. A
    // property of that name on the channel, however, makes the handler refuse, and the value 2 in
    // the mode stays untouched.
    EXPECT_EQ(ProcessChannelPropDIODirection(element("<direction/>"), &board, 0, "DIO"), -1);
    EXPECT_EQ(dws(inMode(0, "DIO", "direction")), (std::vector<uint32_t> {2}));
    EXPECT_EQ(ProcessChannelPropBoardDIO_Filter(element("<filter/>"), &board, 7, "DIO"), -1) << "no channel 7";
    // Channel 0 exists, but its section created the mode "DIO" and not "DI".
    EXPECT_EQ(ProcessChannelPropBoardDIO_SC_ReTrigger(element("<retrigger/>"), &board, 0, "DI"), -1) << "no mode";
    EXPECT_EQ(ProcessChannelPropBoardDIO_SC_Threshold(element("<threshold/>"), nullptr, 0, "DIO"), -1);
    EXPECT_EQ(ProcessDIUsed(element("<Used/>"), nullptr, 0), -1);
    EXPECT_EQ(ProcessChannelPropDIO(element("<Discret5/>"), nullptr, 5, 0), -1);
}

TEST_F(DioChannelXml, CountStaysWithinTheRecord)
{
    std::string section;
    // Writes 66 channels, 0 to 65, so two lie beyond the limit and the count must stop at 64.
    for (int channel = 0; channel <= 65; ++channel)
        section += "<Discret" + std::to_string(channel) + "/>";
    readSection(section);
    EXPECT_EQ(table[kBoard].dio, 64);
    // Index 64 is the first one out of range; 63 is the last that fits.
    EXPECT_EQ(prop_util::getChannel(&board, 64, PropChannelDIO), nullptr);
}

class DioChannelXmlLog : public channel_xml_test::ChannelXmlLog {};

TEST_F(DioChannelXmlLog, LinesOfTheReaders)
{
    EXPECT_TRUE(linesOfReading(0, &ProcessChannelPropDIO, "<Discret0/>").empty());
    // Pairs a faulty section with the handler that reports it and the start of its message. Where
    // the message prints a pointer the text ends at "(0x", because the address is not predictable.
    const struct {
        const char* xml;
        const char* handler;
        const char* message;
    } cases[] = {
        {"<Discret0><Mode/></Discret0>", "ProcessChannelPropDIOMode", "Attribute 'Mode' not found"},
        {"<Discret0><Mode Mode='Banana'/></Discret0>", "ProcessChannelPropDIOMode",
         "Unmapable Value within XML:  const char* (pModeNode.value()) = 'Banana' (0x"},
        {"<Discret0><Mode Mode='DI'><SampleRateDivider/><SampleRateDivider/></Mode></Discret0>",
         "ProcessChannelPropDIOSampleRateDivider", "Key already exists :  const char* Key = 'SampleRateDivider' (0x"},
        {"<Discret0><Used/><Used/></Discret0>", "ProcessDIUsed", "Key already exists :  const char* Key = 'Used' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        expectRefusal(linesOfReading(7, &ProcessChannelPropDIO, c.xml), c.handler, c.message);
    }
    // Calls the handler on a board without channels. Going through the channel reader would create
    // the channel first, and this message could not appear.
    const Strings missing = linesOf(7, [] {
        Prop::Board board(0);
        pugi::xml_document doc;
        doc.load_string("<filter/>");
        EXPECT_EQ(ProcessChannelPropBoardDIO_Filter(doc.document_element(), &board, 0, "DI"), -1);
    });
    // Two lines are expected; the check also guards the access to missing[0].
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_TRUE(missing[0].ends_with(") : Channel not found")) << missing[0];
}

} // namespace xml_channel_prop_dio_test
