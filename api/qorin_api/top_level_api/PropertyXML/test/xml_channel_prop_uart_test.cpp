/*
 * Runs UART sections through the XML readers and verifies channels, modes, stored numbers and log
 * lines. Receiver type and Used belong to the channel, while baud rate, NMEA messages and the
 * other receiver settings belong to a mode, and the tests place elements on the wrong level to see
 * them ignored. Handlers called directly afterwards work on the board that readSection filled, so
 * their results follow from the modes and properties present at that point.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_uart.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_channel_prop_uart_test {

using channel_xml_test::Strings;

class UartChannelXml : public channel_xml_test::ChannelXml {
protected:
    // Searches a single mode, so Raw and NMEA can each answer with a BaudRate of their own.
    Prop::Property* inMode(int channel, const char* mode, const char* name)
    {
        return modeProperty(PropChannelUART, channel, mode, name);
    }
    // Reaches what is stored on the channel itself; nullptr from here says nothing about a mode's
    // property of the same name.
    Prop::Property* ofChannel(int channel, const char* name)
    {
        return prop_util::getChannelProperty(&board, channel, PropChannelUART, name);
    }
};

TEST_F(UartChannelXml, ChannelsModesAndCounts)
{
    // ReceiverType also sits inside Raw and SyncCounter also directly under UART0; both are on the
    // wrong level and must vanish. Upper and lower case are mixed in element names, values and the
    // Default attribute.
    readSection("<UART0 Default='nmea'><ReceiverType><ID0>tc20</ID0><ID1>cc2_receiver</ID1></ReceiverType>"
                "<Used><ID0>True</ID0></Used>"
                "<Mode Mode='Raw'><BaudRate><ID0>9600</ID0></BaudRate><ReceiverType/></Mode>"
                "<Mode Mode='NMEA'><baudrate><ID0>115200</ID0><ID1>Auto</ID1></baudrate>"
                "<GGA_MSG><ID0>Disabled</ID0><ID1>Enabled</ID1><ID2>NoConfig</ID2></GGA_MSG>"
                "<gga_updaterate><ID0>1</ID0><ID1>NoConfig</ID1><ID2>Auto</ID2></gga_updaterate>"
                "<SBAS><ID0>Auto</ID0><ID1>EGNOS</ID1></SBAS><ReceiverDynamic><ID0>NoConfig</ID0></ReceiverDynamic>"
                "<PositionSmoothing><ID0>Glide</ID0></PositionSmoothing><VelocityType><ID0>Doppler</ID0></VelocityType>"
                "<SyncCounter><ID0>10 MHzcount</ID0><ID1>Enabled</ID1><ID2>9</ID2></SyncCounter></Mode>"
                "<SyncCounter><ID0>none</ID0></SyncCounter></UART0>");
    EXPECT_EQ(table[kBoard].uart, 1);
    EXPECT_EQ(channelDefault(0, PropChannelUART), "NMEA");
    // Receiver names become numbers: tc20 is 2 and cc2_receiver is 7, stored in the order of the
    // ID elements.
    EXPECT_EQ(dws(ofChannel(0, "ReceiverType")), (std::vector<uint32_t> {2, 7}));
    EXPECT_EQ(dws(ofChannel(0, "Used")), (std::vector<uint32_t> {1}));
    EXPECT_EQ(ofChannel(0, "SyncCounter"), nullptr);
    // The ReceiverType inside Raw is not listed, so BaudRate stands alone.
    EXPECT_EQ(propertyNames(PropChannelUART, 0, "Raw"), (Strings {"BaudRate"}));
    EXPECT_EQ(dws(inMode(0, "Raw", "BaudRate")), (std::vector<uint32_t> {9600}));
    // Baud rates are whole numbers on a UART, in contrast to the floats of the CAN channels.
    EXPECT_EQ(dws(inMode(0, "NMEA", "BaudRate")), (std::vector<uint32_t> {115200})) << "\"Auto\" is left out";
    // The key is lower case although the element is GGA_MSG. "NoConfig" is stored as 0xFFFF, apart
    // from "Disabled" with 0, so the two must not be treated alike.
    EXPECT_EQ(dws(inMode(0, "NMEA", "gga_msg")), (std::vector<uint32_t> {0, 1, 0xFFFF}));
    // "Auto" is accepted here as 0x7FFFF400, although the baud rate above drops it. Code reading a
    // rate has to expect this value and 0xFFFF beside real rates.
    EXPECT_EQ(dws(inMode(0, "NMEA", "gga_updaterate")), (std::vector<uint32_t> {1, 0xFFFF, 0x7FFFF400}));
    // In SBAS "Auto" is an ordinary choice with the number 2, a third outcome for the same word.
    EXPECT_EQ(dws(inMode(0, "NMEA", "SBAS")), (std::vector<uint32_t> {2, 5}));
    EXPECT_EQ(dws(inMode(0, "NMEA", "ReceiverDynamic")), (std::vector<uint32_t> {0xFFFF}));
    EXPECT_EQ(dws(inMode(0, "NMEA", "PositionSmoothing")), (std::vector<uint32_t> {3}));
    EXPECT_EQ(dws(inMode(0, "NMEA", "VelocityType")), (std::vector<uint32_t> {2}));
    // "10 MHzcount" is 4 for a UART, while the CAN reader turns the same words into 2, so the
    // numbers cannot be shared between channel types. A plain "9" is taken as it stands.
    EXPECT_EQ(dws(inMode(0, "NMEA", "SyncCounter")), (std::vector<uint32_t> {4, 9})) << "\"Enabled\" is no sync counter";
}

TEST_F(UartChannelXml, EverySentenceHasItsKind)
{
    const char* const sentences[] = {"zda", "gga", "gll", "gsa", "gsv", "rmc", "vtg"};
    std::string mode;
    // Builds a _msg and an _updaterate element per sentence, for example gga_msg with NoConfig and
    // Enabled, and gga_updaterate with 5.
    for (const char* s : sentences)
        mode += std::string("<") + s + "_msg><ID0>NoConfig</ID0><ID1>Enabled</ID1></" + s + "_msg><" + s +
                "_updaterate><ID0>5</ID0></" + s + "_updaterate>";
    readSection("<UART1><Mode Mode='NMEA'>" + mode + "</Mode></UART1>");
    for (const char* s : sentences) {
        SCOPED_TRACE(s);
        EXPECT_EQ(dws(inMode(1, "NMEA", (std::string(s) + "_msg").c_str())), (std::vector<uint32_t> {0xFFFF, 1}));
        EXPECT_EQ(dws(inMode(1, "NMEA", (std::string(s) + "_updaterate").c_str())), (std::vector<uint32_t> {5}));
    }
    // Seven sentences with two elements each make 14 keys. A smaller number would mean that two
    // elements were stored under one name.
    EXPECT_EQ(propertyNames(PropChannelUART, 1, "NMEA").size(), 14u);
}

TEST_F(UartChannelXml, RepeatsAndModeNames)
{
    // Holds repeats on three levels: the channel property ReceiverType, BaudRate within Raw, and
    // the mode Raw itself, whose second copy brings an SBAS. The mode names that follow mix
    // refused ones with the accepted 'Off' and 'PARAM_NOT_USED'.
    readSection("<UART2><ReceiverType><ID0>ns</ID0></ReceiverType><ReceiverType><ID0>tc100</ID0></ReceiverType>"
                "<Mode Mode='Raw'><BaudRate><ID0>1</ID0></BaudRate><BaudRate><ID0>2</ID0></BaudRate></Mode>"
                "<Mode Mode='NMEA'><BaudRate><ID0>3</ID0></BaudRate></Mode><Mode Mode='Raw'><SBAS/></Mode>"
                "<Mode Mode='Morse'/><Mode Mode=''/><Mode Mode='PARAM_NOT_KNOWN'/><Mode Mode='PARAM_NOT_USED'/>"
                "<Mode Mode='Off'/><Mode/></UART2><UART2><Used/></UART2>");
    EXPECT_EQ(table[kBoard].uart, 1);
    // The value 1 belongs to "ns", the first entry; the later tc100 is refused.
    EXPECT_EQ(dws(ofChannel(2, "ReceiverType")), (std::vector<uint32_t> {1}));
    // The later rate wins inside a mode, and the NMEA rate of 3 is not touched by it.
    EXPECT_EQ(dws(inMode(2, "Raw", "BaudRate")), (std::vector<uint32_t> {2}));
    EXPECT_EQ(dws(inMode(2, "NMEA", "BaudRate")), (std::vector<uint32_t> {3}));
    // The SBAS came with the repeated Raw, which is not read.
    EXPECT_EQ(inMode(2, "Raw", "SBAS"), nullptr);
    EXPECT_EQ(ofChannel(2, "Used"), nullptr);
    Strings modes;
    for (const auto& [name, mode] : prop_util::getChannel(&board, 2, PropChannelUART)->modes)
        modes.push_back(name);
    // The list is in character order and not in that of the XML. 'Morse', '', 'PARAM_NOT_KNOWN'
    // and the mode without a name attribute have left no entry.
    EXPECT_EQ(modes, (Strings {"NMEA", "Off", "PARAM_NOT_USED", "Raw"}));

    // Plants SBAS on the channel so that the next call finds the name taken, although mode Raw has
    // no such property.
    prop_util::getChannelProperties(&board, 2, PropChannelUART)->insert("SBAS", Prop::Property {});
    EXPECT_EQ(ProcessChannelPropUART<2>(element("<SBAS/>"), &board, 2, "Raw"), -1);
    EXPECT_EQ(inMode(2, "Raw", "SBAS"), nullptr);
    EXPECT_EQ(ProcessChannelPropUARTNMEAMSG(element("<gga_msg/>"), nullptr, 2, "Raw", "gga_msg", 0x40000), -1);
    EXPECT_EQ(ProcessChannelPropUARTVTGUpdateRate(element("<vtg_updaterate/>"), nullptr, 2, "Raw"), -1);
    // An element without values is accepted and gives 0, and an update rate may be stored in Raw
    // as well as in NMEA.
    EXPECT_EQ(ProcessChannelPropUARTVTGUpdateRate(element("<vtg_updaterate/>"), &board, 2, "Raw"), 0);
    // 'Morse' was refused while reading, so there is no mode to store the rate in.
    EXPECT_EQ(ProcessChannelPropUARTBaudRate(element("<BaudRate/>"), &board, 2, "Morse"), -1);
}

TEST_F(UartChannelXml, CountStaysWithinTheRecord)
{
    std::string section;
    // Counts downwards so that the channel just out of range comes first, while the count is still
    // 0. It must therefore be refused for its index and not because the record is already full.
    for (int channel = kUartChannelBlocks; channel >= 0; --channel)
        section += "<UART" + std::to_string(channel) + "/>";
    readSection(section);
    EXPECT_EQ(table[kBoard].uart, kUartChannelBlocks);
    EXPECT_EQ(prop_util::getChannel(&board, kUartChannelBlocks, PropChannelUART), nullptr);
}

class UartChannelXmlLog : public channel_xml_test::ChannelXmlLog {};

TEST_F(UartChannelXmlLog, LinesOfTheReaders)
{
    EXPECT_TRUE(linesOfReading(0, &ProcessChannelPropUART, "<UART0><Used/></UART0>").empty());
    // The last row spells the repeat as receivertype, yet the message names 'ReceiverType', the
    // key under which both are filed.
    const struct {
        const char* xml;
        const char* handler;
        const char* message;
    } cases[] = {
        {"<UART0><Mode/></UART0>", "ProcessChannelPropUARTMode", "Attribute 'Mode' not found"},
        {"<UART0><Mode Mode='Morse'/></UART0>", "ProcessChannelPropUARTMode",
         "Unmapable Value within XML:  const char* (pModeNode.value()) = 'Morse' (0x"},
        {"<UART0><ReceiverType/><receivertype/></UART0>", "ProcessChannelPropUARTReceiverType",
         "Key already exists :  const char* Key = 'ReceiverType' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        expectRefusal(linesOfReading(7, &ProcessChannelPropUART, c.xml), c.handler, c.message);
    }
    // Calls the handler directly, so the channel and its mode have to be added by hand first;
    // otherwise it would return -1 instead of 0.
    const Strings traced = linesOf(2, [] {
        Prop::Board board(0);
        board.addChannel(0, PropChannelUART);
        board.addChannelMode(0, PropChannelUART, "NMEA");
        pugi::xml_document doc;
        doc.load_string("<gsv_msg/>");
        EXPECT_EQ(ProcessChannelPropUARTNMEAMSG(doc.document_element(), &board, 0, "NMEA", "gsv_msg", 0x70000), 0);
    });
    ASSERT_FALSE(traced.empty());
    // rfind with position 0 tests whether the line starts with the text. The board's address comes
    // right after it and cannot be compared.
    EXPECT_EQ(traced[0].rfind("Entering ProcessChannelPropUARTNMEAMSG( pugi::xml_node pNode = gsv_msg, void* pBd = 0x", 0),
              0u)
        << traced[0];
    // Checks fragments between the printed addresses. The number 0x70000 passed above appears
    // padded to eight hex digits, 0x00070000.
    for (const char* item : {" int nChannelNo = 0, const char* szModeName = 'NMEA' (0x", " const char* Key = 'gsv_msg' (0x",
                             " uint32 usedmasked = 0x00070000,"})
        EXPECT_NE(traced[0].find(item), std::string::npos) << item;
}

} // namespace xml_channel_prop_uart_test
