/*
 * Feeds small XML snippets for AI channels to the channel readers and checks the resulting board
 * model, the channel count and the log lines. The AiChannelXml tests read into the fixture's board
 * and then look up channels, modes and properties through prop_util and the fixture's helpers.
 * Reads within one test add up on the same board and in table[kBoard].ai, so later expectations
 * depend on the earlier reads. The AiChannelXmlLog tests collect the lines written at a chosen log
 * level and compare refusals with the expected handler and text.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"

#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_channel_prop_ai_test {

using channel_xml_test::Strings;

class AiChannelXml : public channel_xml_test::ChannelXml {};

TEST_F(AiChannelXml, ReadsUsedAndModesOfItsChannel)
{
    // The 3 in the element name is the channel number used by the lookups below.
    EXPECT_EQ(read("<AI3 Default='voltage'><Used Default='True'><ID0>False</ID0><ID1>True</ID1><ID2>7</ID2></Used>"
                   "<Mode Mode='Voltage'><range/></Mode><Mode Mode='Bridge'/></AI3>"),
              0);
    // Words become numbers, False 0 and True 1, while the plain number 7 is kept as it is.
    EXPECT_EQ(usedIds(3), (std::vector<uint32_t> {0, 1, 7}));
    const Prop::Property* used = prop_util::getChannelProperty(&board, 3, PropChannelAI, "Used");
    // ASSERT ends the test on null, because the next line dereferences the pointer.
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(prop_util::getAttribute(used, "Default")->toString(), "True");
    EXPECT_TRUE(hasMode(3, "Voltage"));
    EXPECT_TRUE(hasMode(3, "Bridge"));
    // The default takes the spelling of the mode it matches without regard to case: 'voltage' in
    // the XML gives "Voltage".
    EXPECT_EQ(channelDefault(3), "Voltage");
    EXPECT_EQ(table[kBoard].ai, 1);
}

TEST_F(AiChannelXml, EmptyChannelStillCounts)
{
    EXPECT_EQ(read("<AI0/>"), 0);
    EXPECT_NE(prop_util::getChannel(&board, 0, PropChannelAI), nullptr);
    EXPECT_TRUE(usedIds(0).empty());
    // With no Default attribute and no modes, the channel default reads as an empty string.
    EXPECT_EQ(channelDefault(0), "");
    EXPECT_EQ(table[kBoard].ai, 1);
}

TEST_F(AiChannelXml, RefusedElementsLeaveTheRestRead)
{
    // A mode without its name, a name that is no AI mode, a repeated mode and a second "Used":
    // each is passed over, its siblings are read and the first "Used" stays.
    EXPECT_EQ(read("<AI1 Default='Current'><Mode/><Mode Mode='Nonsense'/><Mode Mode='PARAM_NOT_KNOWN'/>"
                   "<Used><ID0>True</ID0></Used><Mode Mode='Current'/><Mode Mode='Current'/>"
                   "<Used><ID0>False</ID0></Used><Mode Mode='Off'/></AI1>"),
              0);
    // ID0 is True in the first "Used" and False in the second, so a replaced property would give 0
    // and an appended one 1 and 0.
    EXPECT_EQ(usedIds(1), (std::vector<uint32_t> {1}));
    EXPECT_FALSE(hasMode(1, "Nonsense"));
    EXPECT_FALSE(hasMode(1, "PARAM_NOT_KNOWN"));
    EXPECT_TRUE(hasMode(1, "Current"));
    EXPECT_TRUE(hasMode(1, "Off")); // a word of every kind passes the check
    EXPECT_EQ(channelDefault(1), "Current");
}

TEST_F(AiChannelXml, NullBoardReadsNothing)
{
    // The handlers take a detached node and can be called without reading a whole channel; with a
    // null board each returns -1.
    const pugi::xml_node used = element("<Used><ID0>True</ID0></Used>");
    EXPECT_EQ(ProcessAIUsed(used, nullptr, 0), -1);
    EXPECT_EQ(ProcessChannelPropAIMode(used, nullptr, 0), -1);
    EXPECT_EQ(ProcessAIChannelElements(used, nullptr, 0), -1);
}

TEST_F(AiChannelXml, RepeatedChannelAddsItsNewModesAndCountsAgain)
{
    // First of two reads into the same board. The filter value 10 stored here must survive the
    // second read.
    EXPECT_EQ(read("<AI3><Used><ID0>True</ID0></Used>"
                   "<Mode Mode='Voltage'><lpfilter_val><ID0>10</ID0></lpfilter_val></Mode></AI3>"),
              0);
    // Channel 3 exists by now, so this read adds to it: "Used" and "Voltage" are already there and
    // are passed over, while "Bridge" is new and is read with its children. The read still returns
    // 0.
    EXPECT_EQ(read("<AI3 Default='bridge'><Used><ID0>False</ID0></Used>"
                   "<Mode Mode='Voltage'><lpfilter_val><ID0>20</ID0></lpfilter_val><range/></Mode>"
                   "<Mode Mode='Bridge'><range/></Mode></AI3>"),
              0);
    // The count follows the elements read, not the distinct channels: two AI3 elements give 2 for
    // one channel.
    EXPECT_EQ(table[kBoard].ai, 2);
    EXPECT_EQ(usedIds(3), (std::vector<uint32_t> {1})) << "the first Used stays";
    EXPECT_EQ(floats(modeProperty(PropChannelAI, 3, "Voltage", "lpfilter_val")), (std::vector<float> {10}));
    EXPECT_EQ(modeProperty(PropChannelAI, 3, "Voltage", "range"), nullptr) << "a repeated mode is not read";
    EXPECT_NE(modeProperty(PropChannelAI, 3, "Bridge", "range"), nullptr);
    EXPECT_EQ(channelDefault(3), "Bridge");

    // A negative channel number fails the whole read: no channel is made and the count stays at 2.
    EXPECT_EQ(read("<AI-1/>"), -1);
    EXPECT_EQ(prop_util::getChannel(&board, -1, PropChannelAI), nullptr);
    EXPECT_EQ(table[kBoard].ai, 2);
}

TEST_F(AiChannelXml, ChannelNumbersComeFromTheElementNames)
{
    // The prefix matches in lower case too, so ai7 is channel 7. A name without a number, or with
    // a letter before it, adds neither a channel nor a count.
    readSection("<ai7><Mode Mode='Voltage'/></ai7><AI0/><AI/><AIx3/>");
    EXPECT_TRUE(hasMode(7, "Voltage"));
    EXPECT_NE(prop_util::getChannel(&board, 0, PropChannelAI), nullptr);
    EXPECT_EQ(board.channels.size(), 2u);
    EXPECT_EQ(table[kBoard].ai, 2);
}

class AiChannelXmlLog : public channel_xml_test::ChannelXmlLog {};

// Each refusal names what it refused, in its own words, after the entry text of the handler
// that refused it.
TEST_F(AiChannelXmlLog, RefusalsNameWhatTheyRefused)
{
    // Each case fills one of the two children fields and leaves the other empty, so the channel
    // holds a single cause for refusal.
    const struct {
        const char* modeChildren; // in mode "Voltage" of AI0; empty: the channel's own
        const char* channelChildren;
        const char* handler;
        // Where the text ends in "(0x", an address follows that differs between runs, so the
        // expected text stops before it.
        const char* message;
    } cases[] = {
        {"", "<Used/><Used/>", "ProcessAIUsed", "Key already exists :  const char* channelpropai::aiused = 'Used' (0x"},
        {"", "<Mode/>", "ProcessChannelPropAIMode", "Attribute 'Mode' not found"},
        {"", "<Mode Mode='Nonsense'/>", "ProcessChannelPropAIMode",
         "Unmapable Value within XML:  const char* mode_name = 'Nonsense' (0x"},
        {"<lpfilter_val/><LPFILTER_VAL/>", "", "ProcessChannelPropAILPFilter_Val",
         "Key already exists :  const char* channelpropai::ailpfilter_val = 'lpfilter_val' (0x"},
        {"<hpiirfilter_type/><hpiirfilter_type/>", "", "ProcessChannelPropAIHPIIRFilter_Type",
         "Key already exists :  const char* key = 'hpiirfilter_type' (0x"},
        {"<powercontinous/><powercontinous/>", "", "ProcessChannelPropAIPowerContinous",
         "Key already exists :  const char* channelpropai::aipowercontinous = 'powercontinous' (0x"},
        {"<Excitation Unit='V'/><Excitation Unit='V'/>", "", "ProcessChannelPropAIExcitation",
         "Key already exists :  std::string sKey = 'Excitation Unit='V'',"},
        {"<range Unit='V'/><range Unit='V'/>", "", "ProcessChannelPropAIRange",
         "Key already exists :  const char* Key = 'range Unit='V'' (0x"},
        {"<Phase/><Phase/>", "", "genericProcessChannelPropAI_F", "Key already exists :  const char* Key = 'Phase' (0x"},
        {"<adcmode/><adcmode/>", "", "genericProcessChannelPropAI_DW",
         "Key already exists :  const char* Key = 'adcmode' (0x"},
        {"<hpfilter_val Type='Bessel'/><hpfilter_val Type='Bessel'/>", "", "genericProcessChannelPropAIWithRef_T",
         "Key already exists :  const char* cKey = 'hpfilter_val Type='Bessel'' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The channel's own children come before the mode. The first case reads
        // <AI0><Used/><Used/><Mode Mode='Voltage'></Mode></AI0>.
        const std::string xml = std::string("<AI0>") + c.channelChildren + "<Mode Mode='Voltage'>" + c.modeChildren +
                                "</Mode></AI0>";
        // The reading starts at ProcessChannelPropAI, yet the refusal must carry the name of the
        // inner handler that met the element.
        expectRefusal(linesOfReading(7, &ProcessChannelPropAI, xml), c.handler, c.message);
    }
}

TEST_F(AiChannelXmlLog, TheUsedRefusalShowsTheNameConstantAndTheDispatchWarns)
{
    // The same XML is read at several log levels; the last argument, 2, is the channel number that
    // shows up as nChannelNo in the line.
    const auto readTwoUsed = [this](int level) {
        return linesOfReading(level, &ProcessChannelPropAI, "<AI2><Used/><Used/></AI2>", 2);
    };
    const Strings errors = readTwoUsed(7);
    ASSERT_FALSE(errors.empty());
    // The address must be that of the constant aiused itself, not of a copy of the name. The cast
    // makes fmt print the pointer instead of the string, and fmt adds its own 0x after the one in
    // the text.
    EXPECT_TRUE(errors[0].ends_with(fmt::format(" int nChannelNo = 2,) : Key already exists :  const char* "
                                                "channelpropai::aiused = 'Used' (0x{}),",
                                                static_cast<const void*>(channelpropai::aiused))))
        << errors[0];
    EXPECT_TRUE(anyHolds(readTwoUsed(6), ") : ERROR_NOT_KNOWN")) << "-1 has no name";
    // At level 255 even the refusal is silent, so the level acts as a threshold.
    EXPECT_TRUE(readTwoUsed(255).empty());
}

} // namespace xml_channel_prop_ai_test
