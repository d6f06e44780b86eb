/*
 * Pins the node-info XML from both sides: the builders' output is compared byte for byte, and the
 * parsers read back either that output or small handwritten documents. Builders hang their
 * elements below the parent they are given, so a test first builds NetBase and then passes
 * netBase.parent() on, which makes NetClient and Node its siblings under Cmd. The parser tests
 * preset their output variables, because which outputs a parser leaves alone, overwrites or has
 * already set before it throws is part of what callers rely on.
 */
#include "qorinet_api/common/src/node_info_xml.h"

#include "qorinet_api/common/src/node_info_bounds.h"
#include "uni/netif/ip_address_pair.h"
#include "uni/utf8.h"
#include "xml_wrapper/xml_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace node_info_xml_test {

using namespace qorinet_api;

// EXPECT is used because the ASSERT macros return without a value and so do not compile in a
// function that returns one; after a failed load the caller still goes on with the document.
pugi::xml_document parsed(const std::string& text)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str()));
    return document;
}

TEST(QORINetPorts, DerivesDataAndLogPortsFromTheControlPort)
{
    // Arguments run control, data, log. Data defaults to control + 10 and log to control + 5, so
    // 9237 gives 9247 and 9242.
    const QORINetPorts defaults;
    EXPECT_EQ(defaults, QORINetPorts(9237, 9247, 9242));
    const QORINetPorts fromBase(10000);
    EXPECT_EQ(fromBase, QORINetPorts(10000, 10010, 10005));
    // Giving the data port leaves the log port derived from the control port: 8000 + 5, not 9000 +
    // 5.
    EXPECT_EQ(QORINetPorts(8000, 9000), QORINetPorts(8000, 9000, 8005));

    // Zero is an ordinary base here, not a request for the defaults, and setting it derives the
    // other two again.
    QORINetPorts zero;
    zero.setBasePort(0);
    EXPECT_EQ(zero, QORINetPorts(0, 10, 5));

    // The single setters change one port and derive nothing. deriveFromCtrlPort then overwrites a
    // data port set by hand: 1 becomes 9237 + 10 again.
    QORINetPorts logOnly;
    logOnly.setLogPort(1);
    EXPECT_NE(logOnly, defaults);
    logOnly.setLogPort(9242);
    logOnly.setDataPort(1);
    logOnly.deriveFromCtrlPort();
    EXPECT_EQ(logOnly, defaults);
}

// The command server's whole node-info text, in building order.
TEST(NodeInfoXml, CommandServerTextIsByteExact)
{
    // Receivers may depend on the element order, which differs from the argument order: firmware
    // is passed last of the four version texts but printed first, hw-addr comes before
    // client-addr, and the log port sits in a Log element of its own next to NetBase.
    pugi::xml_document document;
    const pugi::xml_node netBase = buildNetBaseXml(document, kNodeInfoCmdVersion, "2.1.0", "192.168.1.10",
                                                   uni::ipTextToU32("255.255.255.0"), QORINetPorts(), "192.168.1.77",
                                                   kNodeModeDhcp, "00:1a:2b:3c:4d:5e");
    ASSERT_TRUE(netBase);
    buildNetClientXml(netBase.parent(), 131586, "client 1.0", "192.168.1.77", "255.255.255.0", 9237);
    const pugi::xml_node node = buildNodeXml(netBase.parent(), 2, true, 1, "node-a", 4096, "api 3", "drv 4",
                                             "enc 5", "fw 6", {"realtime"});
    ASSERT_TRUE(node);
    // The two numbers of a board are enclosure index, then slot index, and are printed the other
    // way round: {0, 1} becomes slot_idx 1, enc_idx 0. An enclosure index of -1 is printed with
    // its sign.
    buildBoardListXml(node, {{"B1", "S1", "F1", 0, 1}, {"B2", "S2", "F2", -1, 2}});
    buildEnclosureListXml(node, {{"E1", "ES1", 8}});

    EXPECT_EQ(nodeInfoToString(document),
              "<?xml version=\"1.0\"?><Cmd><NetBase><cmd-version>131586</cmd-version><sw-version>2.1.0</sw-version>"
              "<net-addr>192.168.1.10</net-addr><net-mask>255.255.255.0</net-mask><ctrl_port>9237</ctrl_port>"
              "<data_port>9247</data_port><mode>4352</mode><hw-addr>00:1a:2b:3c:4d:5e</hw-addr>"
              "<client-addr>192.168.1.77</client-addr></NetBase><Log><log_port>9242</log_port></Log>"
              "<NetClient><cmd-version>131586</cmd-version><sw-version>client 1.0</sw-version>"
              "<net-addr>192.168.1.77</net-addr><net-mask>255.255.255.0</net-mask><ctrl_port>9237</ctrl_port>"
              "</NetClient><Node><board_cnt>2</board_cnt><simulation>1</simulation><enc_cnt>1</enc_cnt>"
              "<name>node-a</name><sync_state>4096</sync_state><firmware>fw 6</firmware><api>api 3</api>"
              "<driver>drv 4</driver><enc_access>enc 5</enc_access><features><feature name=\"realtime\"/>"
              "</features><BoardList><Board><board_name>B1</board_name><board_serial>S1</board_serial>"
              "<board_firmware>F1</board_firmware><slot_idx>1</slot_idx><enc_idx>0</enc_idx></Board><Board>"
              "<board_name>B2</board_name><board_serial>S2</board_serial><board_firmware>F2</board_firmware>"
              "<slot_idx>2</slot_idx><enc_idx>-1</enc_idx></Board></BoardList><EnclosureList><Enclosure>"
              "<enc_name>E1</enc_name><enc_serial>ES1</enc_serial><slot_cnt>8</slot_cnt></Enclosure>"
              "</EnclosureList></Node></Cmd>");
}

TEST(NodeInfoXml, OptionalElementsAndEmptyValues)
{
    pugi::xml_document document;
    // Shows which empty values drop their element and which keep it. An empty client address,
    // hardware address or feature list leaves nothing behind, while empty version texts and names
    // stay as short elements. Mode 0 is still printed, and so are the empty BoardList and
    // EnclosureList.
    const pugi::xml_node netBase =
        buildNetBaseXml(document, 514, "", "10.0.0.1", uni::ipTextToU32("255.0.0.0"), QORINetPorts(100), "", 0, "");
    const pugi::xml_node node = buildNodeXml(netBase.parent(), 0, false, 0, "", 0, "", "", "", "", {});
    buildBoardListXml(node, {});
    buildEnclosureListXml(node, {});
    EXPECT_EQ(nodeInfoToString(document),
              "<?xml version=\"1.0\"?><Cmd><NetBase><cmd-version>514</cmd-version><sw-version/>"
              "<net-addr>10.0.0.1</net-addr><net-mask>255.0.0.0</net-mask><ctrl_port>100</ctrl_port>"
              "<data_port>110</data_port><mode>0</mode></NetBase><Log><log_port>105</log_port></Log>"
              "<Node><board_cnt>0</board_cnt><simulation>0</simulation><enc_cnt>0</enc_cnt><name/>"
              "<sync_state>0</sync_state><firmware/><api/><driver/><enc_access/><BoardList/><EnclosureList/>"
              "</Node></Cmd>");
}

// Only tag ends lose the blank: texts and attribute values keep theirs.
TEST(NodeInfoXml, ShortEmptyElementsWithoutTouchingValues)
{
    pugi::xml_document document;
    // The node name and the feature name both contain " />", the very characters that end an empty
    // element. In element text the '>' is escaped and cannot be mistaken, but in an attribute
    // value it stays as it is, so shortening must tell quoted values from real tag ends.
    const pugi::xml_node node =
        buildNodeXml(document.append_child("Cmd"), 0, false, 0, "a /> b", 0, "", "", "", "", {"x />"});
    ASSERT_TRUE(node);
    const std::string text = nodeInfoToString(document);
    EXPECT_NE(text.find("<name>a /&gt; b</name>"), std::string::npos) << text;
    EXPECT_NE(text.find("<feature name=\"x />\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<api/>"), std::string::npos) << text;
}

// Every character reference of the text ("&#09;", "&#x1F;") names a character XML allows.
bool referencesXmlCharactersOnly(const std::string& text)
{
    // Resumes two characters on, behind the "&#" just found, so each reference is looked at once
    // and the loop ends.
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 2)) {
        const bool hex = text.compare(at + 2, 1, "x") == 0;
        // stoul stops at the semicolon. The base is given outright, so "09" is read as decimal 9;
        // "&#x1F;" skips three characters and gives 31, a control character that XML 1.0 does not
        // allow.
        const unsigned long code = std::stoul(text.substr(at + (hex ? 3 : 2)), nullptr, hex ? 16 : 10);
        std::string character;
        uni::appendUtf8(character, static_cast<char32_t>(code));
        if (code > 0x10FFFF || !xpugi::isXmlText(character))
            return false;
    }
    return true;
}

// Whatever the texts hold, the document is one that a strict XML parser reads.
TEST(NodeInfoXml, EveryTextGoesInAsXmlText)
{
    // Traced through the filter: \x01, \x1F, \xFF and \xFE go, \xC3 goes because "(" does not
    // continue it, EF BF BE is U+FFFE and goes, the tab stays, and the \xC3 at the end is an
    // unfinished character. What is left is "ab(", a tab and "c".
    const std::string bad = "a\x01" "b\x1F\xFF\xFE\xC3\x28\xEF\xBF\xBE\tc\xC3";
    const std::string clean = "ab(\tc";
    pugi::xml_document document;
    // The same bad text goes into each string argument of each builder, so a builder that forgot
    // to filter one of them would spoil the whole document.
    const pugi::xml_node netBase =
        buildNetBaseXml(document, kNodeInfoCmdVersion, bad, bad, 0, QORINetPorts(), bad, 0, bad);
    ASSERT_TRUE(netBase);
    buildNetClientXml(netBase.parent(), 1, bad, bad, bad, 2);
    const pugi::xml_node node = buildNodeXml(netBase.parent(), 1, true, 1, bad, 0, bad, bad, bad, bad, {bad});
    ASSERT_TRUE(node);
    buildBoardListXml(node, {{bad, bad, bad, 0, 0}});
    buildEnclosureListXml(node, {{bad, bad, 2}});
    pugi::xml_document scan;
    buildNetBaseScanXml(scan, 1, bad, bad, 0, 1);

    // The two checks are both needed: a forbidden character can stand in the output as a raw byte
    // or hidden in a numeric reference, which is itself made of allowed characters.
    for (const std::string& text : {nodeInfoToString(document), nodeInfoToString(scan)}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(xpugi::isXmlText(text));
        EXPECT_TRUE(referencesXmlCharactersOnly(text));
    }
    const std::string text = nodeInfoToString(document);
    EXPECT_NE(text.find("<hw-addr>" + clean + "</hw-addr><client-addr>" + clean + "</client-addr>"),
              std::string::npos);
    // In an attribute the tab has to be written as a reference, since an XML parser turns a raw
    // tab there into a blank. In element text, as in the addresses above, it stays raw.
    EXPECT_NE(text.find("<feature name=\"ab(&#09;c\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<enc_name>" + clean + "</enc_name><enc_serial>" + clean + "</enc_serial>"),
              std::string::npos);
}

TEST(NodeInfoXml, CompactDiscoveryRequest)
{
    pugi::xml_document document;
    // The scan request has a single port element in place of the control and data ports, and no
    // Log element.
    buildNetBaseScanXml(document, 131586, "scan 1", "192.168.1.77", uni::ipTextToU32("255.255.0.0"), 50000);
    EXPECT_EQ(nodeInfoToString(document),
              "<?xml version=\"1.0\"?><Cmd><NetBase><cmd-version>131586</cmd-version><sw-version>scan 1</sw-version>"
              "<net-addr>192.168.1.77</net-addr><net-mask>255.255.0.0</net-mask><port>50000</port></NetBase></Cmd>");
}

TEST(NodeInfoXml, BuilderOnANullParentGivesANullHandle)
{
    // Nothing can be appended below a null handle, so the builder hands back a null one instead of
    // failing. That is why the other tests assert the handle before they use its parent().
    EXPECT_FALSE(buildNetBaseXml(pugi::xml_node(), 1, "", "", 0, QORINetPorts(), "", 0, ""));
    EXPECT_FALSE(buildNodeXml(pugi::xml_node(), 0, false, 0, "", 0, "", "", "", "", {"x"}));
}

TEST(NodeInfoXml, ParsersReadWhatTheBuildersWrite)
{
    pugi::xml_document document;
    const pugi::xml_node netBase = buildNetBaseXml(document, 131586, "2.1.0", "192.168.1.10",
                                                   uni::ipTextToU32("255.255.255.0"), QORINetPorts(9300), "10.1.1.1",
                                                   kNodeModeDhcp, "aa:bb:cc:dd:ee:ff");
    buildNetClientXml(netBase.parent(), 7, "client", "10.1.1.1", "255.0.0.0", 1234);
    const pugi::xml_node node =
        buildNodeXml(netBase.parent(), 3, true, 2, "n", 4096, "a", "d", "e", "f", {"realtime", "gps"});
    buildEnclosureListXml(node, {{"E1", "first", 4}, {"E2", "second", 4}});
    // Goes through printed text and a fresh parse, so escaping and the shortened empty elements
    // are covered too, not just the tree in memory.
    const pugi::xml_document reread = parsed(nodeInfoToString(document));

    uint32_t version = 0, ctrl = 0, data = 0, mode = 0;
    std::string sw, addr, mask, client, hw;
    ASSERT_TRUE(parseNetBaseXml(reread, version, sw, addr, mask, ctrl, data, client, mode, hw));
    EXPECT_EQ(version, 131586u);
    EXPECT_EQ(sw, "2.1.0");
    EXPECT_EQ(addr, "192.168.1.10");
    EXPECT_EQ(mask, "255.255.255.0");
    EXPECT_EQ(ctrl, 9300u);
    EXPECT_EQ(data, 9310u);
    EXPECT_EQ(client, "10.1.1.1");
    EXPECT_EQ(mode, kNodeModeDhcp);
    EXPECT_EQ(hw, "aa:bb:cc:dd:ee:ff");

    ASSERT_TRUE(parseNetClientXml(reread, version, sw, addr, mask));
    EXPECT_EQ(version, 7u);
    EXPECT_EQ(mask, "255.0.0.0");

    // The parser takes the enclosure count before the board count, the reverse of buildNodeXml,
    // which was given 3 boards and then 2 enclosures. Swapping the two still compiles, as both are
    // uint32_t.
    uint32_t encCount = 0, boardCount = 0, sync = 0;
    bool simulation = false;
    std::string name, api, driver, encAccess, firmware, serial;
    // A leftover entry must be gone afterwards, so the parser replaces the list rather than
    // appending to it.
    std::vector<std::string> features {"stale"};
    ASSERT_TRUE(parseNodeXml(reread, encCount, boardCount, simulation, name, sync, api, driver, encAccess, firmware,
                             serial, features));
    EXPECT_EQ(encCount, 2u);
    EXPECT_EQ(boardCount, 3u);
    EXPECT_TRUE(simulation);
    EXPECT_EQ(sync, 4096u);
    EXPECT_EQ(firmware, "f");
    // Only the serial of the first enclosure is reported; "second" is not read out.
    EXPECT_EQ(serial, "first");
    EXPECT_EQ(features, (std::vector<std::string> {"realtime", "gps"}));
}

TEST(NodeInfoXml, ParseNodeReadsAnyNonZeroSimulationAndClearsWhatItAlwaysSets)
{
    // Blanks around the number and the name are dropped by the parser function, since pugixml
    // keeps them in element text by default. The feature without a name attribute still counts as
    // an entry, an empty one.
    const pugi::xml_document document = parsed(
        "<Cmd><Node><simulation> 2 </simulation><name>\n  spaced name \t</name><features><feature/></features>"
        "</Node></Cmd>");
    // Presets tell an absent element from one that was read: enc_cnt and api are missing here, so
    // 11 and "keep" must survive.
    uint32_t encCount = 11, boardCount = 12, sync = 13;
    bool simulation = false;
    std::string name, api = "keep", driver, encAccess, firmware, serial = "old";
    std::vector<std::string> features;
    ASSERT_TRUE(parseNodeXml(document, encCount, boardCount, simulation, name, sync, api, driver, encAccess, firmware,
                             serial, features));
    EXPECT_TRUE(simulation);
    EXPECT_EQ(name, "spaced name");
    EXPECT_EQ(encCount, 11u);
    EXPECT_EQ(api, "keep");
    EXPECT_EQ(serial, "");  // no EnclosureList: always overwritten
    EXPECT_EQ(features, std::vector<std::string> {""});

    const pugi::xml_document off = parsed("<Cmd><Node><simulation>0</simulation></Node></Cmd>");
    // Set to true first, so the false below can only come from the parsed 0.
    simulation = true;
    parseNodeXml(off, encCount, boardCount, simulation, name, sync, api, driver, encAccess, firmware, serial, features);
    EXPECT_FALSE(simulation);
}

TEST(NodeInfoXml, MissingMessageElementLeavesEveryOutputAlone)
{
    // The root is right but holds neither NetBase nor NetClient. A false result means that nothing
    // was written, so a caller may keep earlier values.
    const pugi::xml_document document = parsed("<Cmd><Other/></Cmd>");
    uint32_t version = 5, ctrl = 5, data = 5, mode = 5;
    std::string sw = "s", addr = "a", mask = "m", client = "c", hw = "h";
    EXPECT_FALSE(parseNetBaseXml(document, version, sw, addr, mask, ctrl, data, client, mode, hw));
    EXPECT_FALSE(parseNetClientXml(document, version, sw, addr, mask));
    EXPECT_EQ(version, 5u);
    EXPECT_EQ(sw, "s");
}

// Each server catches these: a number that is none, or does not fit 32 bits, is never cut.
TEST(NodeInfoXml, BadNumbersThrowTheConversionError)
{
    // Text without digits gives invalid_argument, a number that is too large gives out_of_range.
    // 4294967296 is 2^32, one more than fits, yet a 64-bit unsigned long holds it, so a plain
    // stoul would accept it there; the longer number is too large for 64 bits as well.
    const struct {
        const char* ctrlPort;
        bool outOfRange;
    } cases[] = {
        {"abc", false},
        {"", false},
        {"4294967296", true},
        {"99999999999999999999999", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctrlPort);
        const pugi::xml_document document = parsed(std::string("<Cmd><NetBase><cmd-version>9</cmd-version><ctrl_port>")
                                                   + c.ctrlPort + "</ctrl_port></NetBase></Cmd>");
        uint32_t version = 0, ctrl = 77, data = 0, mode = 0;
        std::string sw, addr, mask, client, hw;
        if (c.outOfRange) {
            EXPECT_THROW(parseNetBaseXml(document, version, sw, addr, mask, ctrl, data, client, mode, hw),
                         std::out_of_range);
        } else {
            EXPECT_THROW(parseNetBaseXml(document, version, sw, addr, mask, ctrl, data, client, mode, hw),
                         std::invalid_argument);
        }
        // Outputs are written one by one as elements are read, so a caller that catches the error
        // must expect the earlier ones to have changed.
        EXPECT_EQ(version, 9u);  // read before the failure
        EXPECT_EQ(ctrl, 77u);
    }
    // The largest 32-bit value is still accepted, and the missing version, mode and addresses are
    // no error.
    const pugi::xml_document maximum =
        parsed("<Cmd><NetBase><ctrl_port>4294967295</ctrl_port></NetBase></Cmd>");
    uint32_t version = 0, ctrl = 0, data = 0, mode = 0;
    std::string sw, addr, mask, client, hw;
    EXPECT_TRUE(parseNetBaseXml(maximum, version, sw, addr, mask, ctrl, data, client, mode, hw));
    EXPECT_EQ(ctrl, 4294967295u);

    // The flag is converted as a number, so a word such as "yes" throws instead of counting as
    // true or false.
    const pugi::xml_document simulation = parsed("<Cmd><Node><simulation>yes</simulation></Node></Cmd>");
    uint32_t a = 0, b = 0, s = 0;
    bool sim = false;
    std::string n, p, d, e, f, serial;
    std::vector<std::string> features;
    EXPECT_THROW(parseNodeXml(simulation, a, b, sim, n, s, p, d, e, f, serial, features), std::invalid_argument);
}

} // namespace node_info_xml_test
