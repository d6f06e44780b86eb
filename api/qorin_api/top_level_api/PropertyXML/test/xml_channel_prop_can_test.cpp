/*
 * Feeds short XML board sections to the CAN and CAN-FD readers and checks what lands in the board
 * record, the channel table and the log. A test calls readSection first, which fills board and
 * table, and then looks values up by channel type, channel number, mode and element name. Some
 * tests go on to call handlers directly on that filled board, so their -1 results depend on which
 * channels, modes and properties the section created before.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_can.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_channel_prop_can_test {

using channel_xml_test::Strings;

class CanChannelXml : public channel_xml_test::ChannelXml {
protected:
    // Takes the channel type as an argument because CAN and CAN-FD channels with the same number
    // exist side by side; the first test puts CAN0 and CANFD0 on one board.
    Prop::Property* inMode(PropChannelType type, int channel, const char* mode, const char* name)
    {
        return modeProperty(type, channel, mode, name);
    }
};

TEST_F(CanChannelXml, ChannelsModesAndCounts)
{
    // Spellings vary on purpose: 'highspeed', listenonly, TRUE and bittiming test matching without
    // regard to case. Elements in the wrong place (Used inside a mode, ListenOnly under the
    // channel) must leave no trace, and the uneven spaces before TSeg1 must not reach the stored
    // text.
    readSection("<CAN0 Default='highspeed'><Used><ID0>True</ID0><ID1>false</ID1></Used>"
                "<Mode Mode='HighSpeed'><listenonly><ID0>True</ID0></listenonly><BaudRate Calculated='1'>"
                "<ID0>500000</ID0><ID1>Auto</ID1><ID2>True</ID2></BaudRate><BitTiming/><Used/></Mode>"
                "<Mode Mode='Auto'><Termination><ID0>false</ID0><ID1>TRUE</ID1></Termination></Mode>"
                "<ListenOnly><ID0>True</ID0></ListenOnly></CAN0>"
                "<CANFD0><Mode Mode='HighSpeed'><BaudRateHigh><ID0>2000000</ID0></BaudRateHigh>"
                "<bittiming><CANBitTimingParameters SamplePoint='70' BTL='16'   TSeg1='13' TSeg2='2'/>"
                "<Other/><CANBitTimingParameters SamplePoint='80' TSeg1='1' TSeg2='2' BTL='3'/></bittiming>"
                "<BitTimingHigh/></Mode></CANFD0>");
    // The two kinds are counted apart, so channel number 0 used by both gives one each and not a
    // clash.
    EXPECT_EQ(table[kBoard].can, 1);
    EXPECT_EQ(table[kBoard].canfd, 1);
    EXPECT_EQ(dws(prop_util::getChannelProperty(&board, 0, PropChannelCAN, "Used")), (std::vector<uint32_t> {1, 0}));
    EXPECT_EQ(channelDefault(0, PropChannelCAN), "HighSpeed");
    EXPECT_EQ(propertyNames(PropChannelCAN, 0, "HighSpeed"), (Strings {"BaudRate", "ListenOnly"}))
        << "stored under the row's name; \"BitTiming\" and \"Used\" are no CAN mode elements";
    // Three values are written but two arrive: "Auto" becomes 2147480576 (0x7FFFF400) and "True"
    // is dropped without a placeholder. The large value is a multiple of 128, so a float holds it
    // exactly and comparing with == is sound.
    EXPECT_EQ(floats(inMode(PropChannelCAN, 0, "HighSpeed", "BaudRate")), (std::vector<float> {500000.0f, 2147480576.0f}));
    EXPECT_NE(prop_util::getAttribute(inMode(PropChannelCAN, 0, "HighSpeed", "BaudRate"), "Calculated"), nullptr);
    EXPECT_EQ(dws(inMode(PropChannelCAN, 0, "Auto", "Termination")), (std::vector<uint32_t> {0, 1}));
    EXPECT_EQ(prop_util::getChannelProperty(&board, 0, PropChannelCAN, "ListenOnly"), nullptr)
        << "a mode element under the channel is ignored";

    // Names come back sorted by character code, capitals first, not in document order. "bittiming"
    // keeps the spelling of the XML here, whereas listenonly above was found as "ListenOnly".
    EXPECT_EQ(propertyNames(PropChannelCANFD, 0, "HighSpeed"), (Strings {"BaudRateHigh", "BitTimingHigh", "bittiming"}));
    // Timing entries are kept as XML text, one string per CANBitTimingParameters: attribute order
    // is preserved, quotes become double and extra spaces vanish. The sibling Other adds no
    // string.
    EXPECT_EQ(texts(inMode(PropChannelCANFD, 0, "HighSpeed", "bittiming")),
              (Strings {R"(<CANBitTimingParameters SamplePoint="70" BTL="16" TSeg1="13" TSeg2="2"/>)",
                        R"(<CANBitTimingParameters SamplePoint="80" TSeg1="1" TSeg2="2" BTL="3"/>)"}));
    // An element without content still creates a property, so a lookup must tell "present but
    // empty" from nullptr.
    EXPECT_TRUE(inMode(PropChannelCANFD, 0, "HighSpeed", "BitTimingHigh")->isEmpty());
    // CANFD0 has no Default attribute, which reads back as an empty string.
    EXPECT_EQ(channelDefault(0, PropChannelCANFD), "");
}

TEST_F(CanChannelXml, ValuesOfEachElement)
{
    // A row fills either dw or f, according to the kind of number the element stores; the other
    // list stays empty. Plain numbers pass beside words: in PhyLayer "HighSpeed" gives 0, "True"
    // gives nothing and "7" gives 7, hence {0, 7}.
    const struct {
        const char* element;
        std::vector<uint32_t> dw;
        std::vector<float> f;
    } cases[] = {
        {"<SyncCounter><ID0>10 MHzCount</ID0><ID1>samplecount</ID1></SyncCounter>", {2, 1}, {}},
        {"<StatusMessages><ID0>OnPoll</ID0><ID1>False</ID1></StatusMessages>", {1, 0}, {}},
        {"<PhyLayer><ID0>HighSpeed</ID0><ID1>True</ID1><ID2>7</ID2></PhyLayer>", {0, 7}, {}}, // "True" is no layer
        {"<Loopback><ID0>True</ID0><ID1>PARAM_NOT_USED</ID1></Loopback>", {1, 0x7FFFFC00}, {}},
        {"<WriteFrameRetransmit><ID0>False</ID0></WriteFrameRetransmit>", {0}, {}},
        {"<TxSelfAcknowledge><ID0>True</ID0></TxSelfAcknowledge>", {1}, {}},
        {"<BaudRateHigh><ID0>Off</ID0><ID1>1e6</ID1><ID2>OnPoll</ID2></BaudRateHigh>", {}, {2147480064.0f, 1e6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Without the clear, CANFD1 would still exist from the previous row, and a repeated
        // channel element is not read.
        board.clear();
        readSection(std::string("<CANFD1><Mode Mode='HighSpeed'>") + c.element + "</Mode></CANFD1>");
        PropertyMap* properties = prop_util::getChannelModeProperties(&board, 1, PropChannelCANFD, "HighSpeed");
        ASSERT_NE(properties, nullptr);
        // Exactly one property must exist, or begin() below could pick another one than the row's
        // element.
        ASSERT_EQ(properties->size(), 1u);
        expectValues(&properties->begin()->second, c.dw, c.f);
    }
}

TEST_F(CanChannelXml, RepeatsAndModeNames)
{
    // Modes 'Fast', '', 'PARAM_NOT_KNOWN' and the one lacking its attribute are refused, while
    // 'Off' and 'PARAM_NOT_USED' are accepted as mode names. The second CAN1 is skipped whole, so
    // its 'Auto' must not show up.
    readSection("<CAN1><Used><ID0>True</ID0></Used><Used><ID0>False</ID0></Used>"
                "<Mode Mode='HighSpeed'><ListenOnly><ID0>True</ID0></ListenOnly>"
                "<ListenOnly><ID0>False</ID0></ListenOnly></Mode>"
                "<Mode Mode='HighSpeed'><Loopback/></Mode><Mode Mode='Fast'/><Mode Mode=''/>"
                "<Mode Mode='PARAM_NOT_KNOWN'/><Mode/><Mode Mode='Off'/><Mode Mode='PARAM_NOT_USED'/></CAN1>"
                "<CAN1><Mode Mode='Auto'/></CAN1>");
    EXPECT_EQ(table[kBoard].can, 1) << "CAN1 twice counts once";
    // Directly under the channel the first Used wins, the reverse of the rule inside a mode
    // checked next.
    EXPECT_EQ(dws(prop_util::getChannelProperty(&board, 1, PropChannelCAN, "Used")), (std::vector<uint32_t> {1}));
    EXPECT_EQ(dws(inMode(PropChannelCAN, 1, "HighSpeed", "ListenOnly")), (std::vector<uint32_t> {0}))
        << "a repeat inside a mode replaces";
    EXPECT_EQ(inMode(PropChannelCAN, 1, "HighSpeed", "Loopback"), nullptr) << "a repeated mode reads nothing";
    Strings modes;
    for (const auto& [name, mode] : prop_util::getChannel(&board, 1, PropChannelCAN)->modes)
        modes.push_back(name);
    EXPECT_EQ(modes, (Strings {"HighSpeed", "Off", "PARAM_NOT_USED"}));

    // The mode-level elements look for their name among the channel's own properties.
    prop_util::getChannelProperties(&board, 1, PropChannelCAN)->insert("Termination", Prop::Property {});
    // Mode "Off" holds no Termination, yet the call fails because the channel itself now has a
    // property of that name. Nothing may be added to the mode in that case.
    EXPECT_EQ(genericProcessChannelProp_DW(element("<Termination/>"), &board, 1, "Off", "Termination", PropChannelCAN,
                                           0x40000),
              -1);
    EXPECT_EQ(inMode(PropChannelCAN, 1, "Off", "Termination"), nullptr);
    EXPECT_EQ(genericProcessChannelProp_F(element("<BaudRate/>"), &board, 1, "Nope", "BaudRate", PropChannelCAN), -1);
    EXPECT_EQ(genericProcessChannelProp_F(element("<BaudRate/>"), nullptr, 1, "Off", "BaudRate", PropChannelCAN), -1);
    // The section created CAN1 only, and a CAN channel does not stand in for a CAN-FD one with the
    // same number.
    EXPECT_EQ(ProcessChannelPropCANFDTiming(element("<BitTiming/>"), &board, 1, "Off"), -1) << "no CAN-FD channel 1";
    EXPECT_EQ(ProcessChannelPropCANUsed(element("<Used/>"), nullptr, 1), -1);
    EXPECT_EQ(ProcessChannelPropCANMode(element("<Mode Mode='HighSpeed'/>"), &board, 3), -1) << "no channel 3";
}

TEST_F(CanChannelXml, ChannelNumbersBeyondTheRecordAreRefused)
{
    // Numbers 0 to 3 fit. CAN3 alone makes the count 1, so the count is the number of channels
    // read and not the highest index plus one. Leading zeros do not carry a 4 past the limit.
    readSection("<CAN3/><CAN4/><CANFD4/><CANFD0/><CAN-1/><CAN00000000004/>");
    EXPECT_EQ(table[kBoard].can, 1);
    EXPECT_EQ(table[kBoard].canfd, 1);
    EXPECT_EQ(prop_util::getChannel(&board, 4, PropChannelCAN), nullptr);
    // The index argument decides, not the element name: the node says CAN0, but -1 is refused.
    EXPECT_EQ(ProcessChannelPropCAN(element("<CAN0/>"), &board, -1, 0), -1);
    EXPECT_EQ(ProcessChannelPropCANFD(element("<CANFD0/>"), nullptr, 0, 0), -1);
}

class CanChannelXmlLog : public channel_xml_test::ChannelXmlLog {};

TEST_F(CanChannelXmlLog, LinesOfTheReaders)
{
    // With 4 as first argument a plain read logs two lines, with 5 it logs none.
    const Strings debug = linesOfReading(4, &ProcessChannelPropCANFD, "<CANFD2/>", 2);
    // Stops the test here, since debug[0] is read next and an empty list has no such entry.
    ASSERT_EQ(debug.size(), 2u);
    // The line is checked from both ends because the board's address in the middle differs from
    // run to run.
    EXPECT_EQ(debug[0].rfind("Entering ProcessChannelPropCANFD( pugi::xml_node pNode = CANFD2, void* pBd = 0x", 0), 0u)
        << debug[0];
    EXPECT_TRUE(debug[0].ends_with(" int nIndex = 2, int nPassThroughParameter = 0,) : Inside ProcessChannelPropCANFD"))
        << debug[0];
    EXPECT_TRUE(linesOfReading(5, &ProcessChannelPropCAN, "<CAN2/>", 2).empty());

    // The messages break off at "(0x" since an address follows. In the last row the second element
    // is written used but reported as 'Used', which shows that both spellings share one key.
    const struct {
        const char* xml;
        const char* handler;
        const char* message;
    } cases[] = {
        {"<CAN0><Mode/></CAN0>", "ProcessChannelPropCANMode", "Attribute 'Mode' not found"},
        {"<CAN0><Mode Mode='Fast'/></CAN0>", "ProcessChannelPropCANMode",
         "Unmapable Value within XML:  const char* (pModeNode.value()) = 'Fast' (0x"},
        {"<CAN0><Used/><used/></CAN0>", "ProcessChannelPropCANUsed", "Key already exists :  const char* Key = 'Used' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        expectRefusal(linesOfReading(7, &ProcessChannelPropCAN, c.xml), c.handler, c.message);
    }
}

} // namespace xml_channel_prop_can_test
