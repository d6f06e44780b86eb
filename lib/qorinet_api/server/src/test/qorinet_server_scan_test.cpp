// The device scan over a scripted library, and the node-info text built from its records.

#include "qorinet_api/common/src/node_info_bounds.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "qorinet_api/server/src/test/command_server_fixture.h"
#include "uni/net/test/loopback.h"
#include "xml_wrapper/xml_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace qorinet_server_scan_test {

using command_server_testing::CommandServerTest;
using command_server_testing::FakeLibrary;

// Texts of the library's string queries by (target, item); a missing key fails with 1.
struct ScanTexts {
    static ScanTexts& instance()
    {
        static ScanTexts texts;
        return texts;
    }

    std::map<std::pair<std::string, std::string>, std::string> structs;
    std::map<std::pair<std::string, std::string>, std::string> xmls;
    int queries = 0;

    static const std::string* find(const std::map<std::pair<std::string, std::string>, std::string>& from,
                                   const char* target, const char* item)
    {
        ++instance().queries;
        const auto found = from.find({target, item});
        return found == from.end() ? nullptr : &found->second;
    }
    static int copy(const std::string* text, char* out, uint32_t size)
    {
        if (text == nullptr)
            return 1;
        if (text->size() >= size)
            return 2;
        std::copy(text->begin(), text->end(), out);
        out[text->size()] = '\0';
        return 0;
    }
    static int structText(const char* target, const char* item, char* out, uint32_t size)
    {
        return copy(find(instance().structs, target, item), out, size);
    }
    static int structLength(const char* target, const char* item, int* length)
    {
        const std::string* text = find(instance().structs, target, item);
        if (text == nullptr)
            return 1;
        *length = static_cast<int>(text->size());
        return 0;
    }
    static int xmlText(char* target, char* item, char* out, uint32_t size)
    {
        return copy(find(instance().xmls, target, item), out, size);
    }
};

class ServerScan_Test : public CommandServerTest {
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        texts.structs.clear();
        texts.xmls.clear();
        texts.queries = 0;
        parameters.addresses = {uni::IpAddressPair("127.0.0.1", "255.0.0.0"),
                                uni::IpAddressPair("192.168.5.1", "255.255.255.0")};
    }

    void buildWithTexts()
    {
        build();
        hxcorEntryPoints.KaLoGetParamStruct_str = &ScanTexts::structText;
        hxcorEntryPoints.KaLoGetParamStruct_strLEN = &ScanTexts::structLength;
        hxcorEntryPoints.KaLoGetParamXML_str = &ScanTexts::xmlText;
    }

    // A board that answers every query of the scan.
    void describeBoard(int board, const std::string& name, const std::string& chassis, const std::string& slot)
    {
        const std::string target = "BoardID" + std::to_string(board);
        texts.structs[{target, "BoardProperties"}] = "<props b=\"" + std::to_string(board) + "\"/>";
        texts.structs[{target, "BoardName"}] = name;
        texts.structs[{target + "/Base", "FWCheck"}] = "<FW InstalledVersion=\"1." + std::to_string(board) + "\"/>";
        texts.structs[{target, "ChassisNo"}] = chassis;
        texts.structs[{target, "SlotNo"}] = slot;
        texts.xmls[{target + "/boardproperties/BoardInfo", "SerialNumber"}] = "SN" + std::to_string(board);
        texts.xmls[{target + "/BaseEEPROM", "SVNRevision"}] = "r1" + std::to_string(board);
        texts.xmls[{target + "/ConEEPROM", "SVNRevision"}] = "r2" + std::to_string(board);
    }

    void describeEnclosure(int enclosure, const std::string& serial, const std::string& name, const std::string& slots)
    {
        const std::string target = "EnclosureId" + std::to_string(enclosure) + "/EncProperties";
        texts.structs[{"EnclosureId" + std::to_string(enclosure), "EncName"}] = name;
        texts.xmls[{target, "EnclosureInfo/SerialNumber"}] = serial;
        texts.xmls[{target, "EnclosureInfo/Name"}] = name;
        texts.xmls[{target, "EnclosureInfo/UserSlotCnt"}] = slots;
    }

    std::string nodeInfo(const std::string& client = "192.168.5.77")
    {
        return server->buildNodeInfo(2, uni::IpAddressPair(client));
    }

    // A started server with the daemon's own discovery server, scanning the texts.
    void startWithDaemonDiscovery()
    {
        qorinet_api::QORINetServer::Parts parts = makeParts();
        parts.makeDiscoveryServer = qorinet_api::QORINetServer::daemonParts(parameters).makeDiscoveryServer;
        server = std::make_unique<qorinet_api::QORINetServer>(parameters, std::move(parts));
        hxcorEntryPoints.KaLoGetParamStruct_str = &ScanTexts::structText;
        hxcorEntryPoints.KaLoGetParamStruct_strLEN = &ScanTexts::structLength;
        hxcorEntryPoints.KaLoGetParamXML_str = &ScanTexts::xmlText;  // before the server's thread scans
        server->attachEventQueue(&events);
        ASSERT_EQ(server->startServer(), 0);
        ASSERT_TRUE(node_connection_testing::waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED));
    }

    // The text of the discovery reply to one request from the loopback; none when no reply came.
    std::optional<std::string> discovered()
    {
        auto receiver = loopback::receiver(3000);
        const uint16_t replyPort = loopback::boundPort(receiver->getDescriptor());
        std::vector<uint8_t> buffer;
        const uint32_t length = qorinet_api::placeScanText(
            buffer, "<Cmd><NetBase><net-addr>127.0.0.1</net-addr><port>" + std::to_string(replyPort) +
                        "</port></NetBase></Cmd>");
        qorinet_api::QORINetBase framing;
        EXPECT_GT(qorinet_api::sendScanDatagram(framing, "127.0.0.1", static_cast<uint16_t>(port + 1), buffer,
                                                qorinet_api::kDiscoveryRequest, length),
                  0);
        std::vector<uint8_t> reply(65536);
        uint32_t command = 0;
        uint32_t replyLength = 0;
        std::string source;
        if (framing.receiveDatagramMessage(*receiver, reply, command, replyLength, source) <= 0)
            return std::nullopt;
        EXPECT_EQ(command, qorinet_api::kDiscoveryReply);
        uint32_t textLength = 0;
        std::memcpy(&textLength, reply.data() + 8, 4);
        return std::string(reinterpret_cast<const char*>(reply.data() + 12), textLength);
    }

    ScanTexts& texts = ScanTexts::instance();
};

TEST_F(ServerScan_Test, NodeInfoTextOfAScannedNode)
{
    FakeLibrary::instance().boardCount = -2;
    describeBoard(0, "QORIN3-CONTROLLER", "0", "2");
    describeBoard(1, "AI16", "0", "5");
    describeEnclosure(0, "A1B2C3D4", "Rack", "8");
    texts.structs[{"driver/api", "SystemVersions"}] =
        "<Versions><V Description=\"ZORVATEK QORIN API x\" Version=\"4.1\"/>"
        "<V Description=\"ZORVATEK QORIN Driver\" Version=\"2.0\"/>"
        "<V Description=\"ZORVATEK KALO2 Driver\" Version=\"7\"/></Versions>";
    parameters.hardwareAddress = "00:1a:2b:3c:4d:5e";
    buildWithTexts();
    server->setSoftwareVersion("3.2.1");
    server->setFirmwareVersion("fw 9");

    EXPECT_EQ(server->scanDevice(), 2u);
    const qorinet_api::QORINetPorts ports(static_cast<uint32_t>(port));
    EXPECT_EQ(nodeInfo(),
              "<?xml version=\"1.0\"?><Cmd><NetBase><cmd-version>131586</cmd-version><sw-version>3.2.1</sw-version>"
              "<net-addr>192.168.5.1</net-addr><net-mask>255.255.255.0</net-mask><ctrl_port>" +
                  std::to_string(ports.getCtrlPort()) + "</ctrl_port><data_port>" +
                  std::to_string(ports.getDataPort()) +
                  "</data_port><mode>0</mode><hw-addr>00:1a:2b:3c:4d:5e</hw-addr>"
                  "<client-addr>192.168.5.77</client-addr></NetBase><Log><log_port>" +
                  std::to_string(ports.getLogPort()) +
                  "</log_port></Log><Node><board_cnt>2</board_cnt><simulation>1</simulation><enc_cnt>1</enc_cnt>"
                  "<name>A1B2C3D4</name><sync_state>4096</sync_state><firmware>fw 9</firmware><api>4.1</api>"
                  "<driver>2.0</driver><enc_access>7</enc_access><BoardList><Board>"
                  "<board_name>QORIN3-CONTROLLER</board_name><board_serial>SN0</board_serial>"
                  "<board_firmware>1.0</board_firmware><slot_idx>0</slot_idx><enc_idx>0</enc_idx></Board><Board>"
                  "<board_name>AI16</board_name><board_serial>SN1</board_serial><board_firmware>1.1</board_firmware>"
                  "<slot_idx>3</slot_idx><enc_idx>0</enc_idx></Board></BoardList><EnclosureList><Enclosure>"
                  "<enc_name>Rack</enc_name><enc_serial>A1B2C3D4</enc_serial><slot_cnt>8</slot_cnt></Enclosure>"
                  "</EnclosureList></Node></Cmd>");

    const auto details = server->boardDetails();
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[1].properties, "<props b=\"1\"/>");
    EXPECT_EQ(details[1].baseEepromRevision, "r11");
    EXPECT_EQ(details[1].connectorEepromRevision, "r21");
    // The board commands of the scan, in order.
    EXPECT_EQ(FakeLibrary::instance().calls(),
              (std::vector<std::tuple<int, int, int>> {{0, 1104, 0}, {0, 1106, 0}, {0, 16, 0}, {1, 16, 0}, {0, 1105, 0}}));
    EXPECT_EQ(dataV1->boardCount(), 2u);
    EXPECT_EQ(dataV2->boardCount(), 2u);
}

// Texts the library, the panel and the interfaces hand the node lose the bytes that are not
// UTF-8 and the characters XML does not allow, and are cut between characters: the records
// hold them so, and the node-info text is one that a strict XML parser reads.
TEST_F(ServerScan_Test, TextsReadByTheNodeLoseWhatXmlDoesNotAllow)
{
    FakeLibrary::instance().boardCount = -2;
    describeBoard(0, "\x01" "AI\xFF" "1\x1F" "6\xC3\x28" "\xEF\xBF\xBE", "0", "2");
    describeBoard(1, std::string(63, 'B') + "\xC3\xA9", "0", "3");
    texts.structs[{"BoardID0/Base", "FWCheck"}] = "<FW InstalledVersion=\"1.&#1;0\xC3\"/>";
    texts.xmls[{"BoardID0/boardproperties/BoardInfo", "SerialNumber"}] = "SN\x02" "0\xEF\xBF\xBF";
    describeEnclosure(0, "A1B2\x1B" "C3D4", "Ra\xF0\x9F\x98" "ck", "8");
    texts.structs[{"driver/api", "SystemVersions"}] =
        "<Versions><V Description=\"ZORVATEK QORIN API\" Version=\"4.&#1;1\"/>"
        "<V Description=\"ZORVATEK QORIN Driver\" Version=\"2.\xFE" "0\"/></Versions>";
    parameters.hardwareAddress = "00:1a\x01:2b";
    buildWithTexts();
    server->setSoftwareVersion("3.2\x07.1");
    server->setFirmwareVersion("fw\x01 9\xFF");
    ASSERT_EQ(server->scanDevice(), 2u);

    EXPECT_EQ(server->getBoardName(0), "AI16(");
    EXPECT_EQ(server->getBoardName(1), std::string(63, 'B')) << "the character across the bound goes whole";
    EXPECT_EQ(server->getNodeTitle(), "A1B2C3D4") << "the name taken from the enclosure";
    EXPECT_EQ(server->getFirstEnclosureSerial(), "A1B2C3D4");
    const std::string info = nodeInfo();
    EXPECT_TRUE(xpugi::isXmlText(info)) << info;
    EXPECT_EQ(info.find("&#"), std::string::npos) << info;
    for (const char* part :
         {"<sw-version>3.2.1</sw-version>", "<hw-addr>00:1a:2b</hw-addr>", "<name>A1B2C3D4</name>",
          "<firmware>fw 9</firmware><api>4.1</api><driver>2.0</driver>",
          "<board_name>AI16(</board_name><board_serial>SN0</board_serial><board_firmware>1.0</board_firmware>",
          "<enc_name>Rack</enc_name><enc_serial>A1B2C3D4</enc_serial>"}) {
        EXPECT_NE(info.find(part), std::string::npos) << part;
    }
}

TEST_F(ServerScan_Test, BoardCountAndSimulationFromTheDriver)
{
    for (const auto& [reported, count, simulation] :
         {std::tuple {-3, 3u, "<simulation>1</simulation>"}, std::tuple {5, 5u, "<simulation>0</simulation>"}}) {
        SCOPED_TRACE(reported);
        FakeLibrary::instance().boardCount = reported;
        buildWithTexts();
        EXPECT_EQ(server->scanDevice(), count);
        EXPECT_NE(nodeInfo().find(simulation), std::string::npos);
        server.reset();
    }
}

TEST_F(ServerScan_Test, ScanRunsOnceButRetriesAfterAFailedInit)
{
    FakeLibrary::instance().initResult = 7;
    buildWithTexts();
    EXPECT_FALSE(server->driverInitResult().has_value()) << "not asked yet";
    hxcorEntryPoints.KaLoErrorConstantToString = [](int32_t code) { return code == 7 ? "ERR_SEVEN (7)" : "?"; };
    testing::internal::CaptureStdout();
    EXPECT_EQ(server->scanDevice(), 0u);
    // The library's name of the code beside the number.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "QORINetServer::scanDevice: KaLoDriverInit() failed with 7 (ERR_SEVEN)\n");
    EXPECT_EQ(server->driverInitResult(), 7);
    EXPECT_EQ(server->getBoardCount(), 0u);
    EXPECT_EQ(nodeInfo(), "");

    FakeLibrary::instance().initResult = 0;
    EXPECT_EQ(server->scanDevice(), 2u);
    EXPECT_EQ(server->driverInitResult(), 0);
    EXPECT_EQ(server->getBoardCount(), 2u);
    const int queries = texts.queries;
    EXPECT_EQ(server->scanDevice(), 2u);
    EXPECT_EQ(FakeLibrary::instance().initCalls, 2);
    EXPECT_EQ(texts.queries, queries);
}

TEST_F(ServerScan_Test, EnclosureCount)
{
    for (const auto& [answer, records] : {std::pair<std::optional<std::string>, size_t> {"0", 1},
                                          {std::nullopt, 1},
                                          {"-1", 0},
                                          {"2", 2}}) {
        SCOPED_TRACE(answer.value_or("(failing)"));
        texts.structs.erase({"System", "EnclosureCount"});
        if (answer)
            texts.structs[{"System", "EnclosureCount"}] = *answer;
        buildWithTexts();
        server->scanDevice();
        EXPECT_NE(nodeInfo().find("<enc_cnt>" + std::to_string(records) + "</enc_cnt>"), std::string::npos);
        server.reset();
    }
}

TEST_F(ServerScan_Test, FailingQueriesLeaveTheInitialValues)
{
    texts.structs[{"System", "EnclosureCount"}] = "1";
    texts.structs[{"BoardID0/Base", "FWCheck"}] = "<FW InstalledVersion=\"broken\"";  // not well-formed
    buildWithTexts();
    server->scanDevice();
    const std::string info = nodeInfo();
    EXPECT_NE(info.find("<BoardList><Board><board_name/><board_serial>FFFFFFFF</board_serial><board_firmware/>"
                        "<slot_idx>-1</slot_idx><enc_idx>-1</enc_idx></Board>"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("<Enclosure><enc_name>QORINet</enc_name><enc_serial>FFFFFFFF</enc_serial>"
                        "<slot_cnt>2</slot_cnt></Enclosure>"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("<name/>"), std::string::npos) << info;
}

TEST_F(ServerScan_Test, NodeNameAndSerialOverride)
{
    texts.structs[{"System", "EnclosureCount"}] = "3";
    describeEnclosure(0, "ffffffff", "E0", "4");
    describeEnclosure(1, "0000ABCD", "E1", "4");
    describeEnclosure(2, "0000EF01", "E2", "4");
    buildWithTexts();
    server->scanDevice();
    EXPECT_EQ(server->getNodeTitle(), "0000ABCD");
    server.reset();

    buildWithTexts();
    server->setSerialNumber("OVERRIDE");
    server->scanDevice();
    EXPECT_EQ(server->getNodeTitle(), "0000ABCD");
    const std::string info = nodeInfo();
    EXPECT_EQ(info.find("<enc_serial>0000"), std::string::npos) << info;
    EXPECT_NE(info.find("<enc_serial>OVERRIDE</enc_serial><slot_cnt>4</slot_cnt></Enclosure></EnclosureList>"),
              std::string::npos);
    server.reset();

    buildWithTexts();
    server->setNodeTitle("bench");
    server->scanDevice();
    EXPECT_EQ(server->getNodeTitle(), "bench");
}

TEST_F(ServerScan_Test, ControllerOnBoardZeroOnlyAndSlotIndexes)
{
    describeBoard(0, "AI16", "0", "5");
    describeBoard(1, "QORIN3-CONTROLLER", "1", "5");  // enclosure 1 has no "EncName"
    describeEnclosure(0, "SER", "Rack", "8");
    buildWithTexts();
    server->scanDevice();
    EXPECT_EQ(server->readSyncMode(), 0);
    EXPECT_EQ(server->getBoardSlot(0), 3);
    EXPECT_EQ(server->getBoardChassis(1), 1);
    EXPECT_EQ(server->getBoardSlot(1), -1);
    server.reset();

    describeBoard(0, "QORIN3-CONTROLLER", "0", "2");
    buildWithTexts();
    server->scanDevice();
    EXPECT_NE(server->readSyncMode(), 0);
}

TEST_F(ServerScan_Test, VersionWalkStopsAtAnIncompleteElement)
{
    for (const auto& [versions, api, driver] : {
             std::tuple<std::string, std::string, std::string> {
                 "<V><A Description=\"ZORVATEK QORIN API\" Version=\"1\"/><B Description=\"ZORVATEK QORIN Driver\"/>"
                 "<C Description=\"ZORVATEK QORIN Driver\" Version=\"3\"/></V>",
                 "<api>1</api>", "<driver/>"},
             {"<V>text<!-- c --><A Description=\"other\" Version=\"0\"/>"
              "<B Description=\"ZORVATEK QORIN Driver 2\" Version=\"3\"/></V>",
              "<api/>", "<driver>3</driver>"},
             {"<V><A Description=", "<api/>", "<driver/>"},
         }) {
        SCOPED_TRACE(versions);
        texts.structs[{"driver/api", "SystemVersions"}] = versions;
        buildWithTexts();
        server->scanDevice();
        const std::string info = nodeInfo();
        EXPECT_NE(info.find(api), std::string::npos) << info;
        EXPECT_NE(info.find(driver), std::string::npos) << info;
        server.reset();
    }
}

TEST_F(ServerScan_Test, NodeInfoIsEmptyWhenItCannotBeAnswered)
{
    buildWithTexts();
    EXPECT_EQ(nodeInfo(), "") << "before the scan";
    server->scanDevice();
    EXPECT_EQ(server->buildNodeInfo(1, uni::IpAddressPair("192.168.5.77")), "");
    EXPECT_EQ(nodeInfo("10.1.2.3"), "") << "no served subnet";
    EXPECT_NE(nodeInfo("127.9.9.9").find("<net-addr>127.0.0.1</net-addr><net-mask>255.0.0.0</net-mask>"),
              std::string::npos);
    // Discovery drops a request from outside the served subnets before reading it.
    ASSERT_TRUE(servedAddress);
    EXPECT_FALSE(servedAddress("10.1.2.3"));
    EXPECT_TRUE(servedAddress("127.9.9.9"));
    EXPECT_TRUE(servedAddress("192.168.5.77"));
}

TEST_F(ServerScan_Test, RealtimeFeatureAndDhcpMode)
{
    parameters.realtime = true;
    buildWithTexts();
    server->setDhcp(true);
    server->scanDevice();
    const std::string info = nodeInfo();
    EXPECT_NE(info.find("<features><feature name=\"realtime\"/></features>"), std::string::npos) << info;
    EXPECT_NE(info.find("<mode>4352</mode>"), std::string::npos) << info;
    server.reset();

    parameters.realtime = false;
    buildWithTexts();
    server->scanDevice();
    EXPECT_EQ(nodeInfo().find("<features"), std::string::npos);
}

TEST_F(ServerScan_Test, NodeInfoListsTheConnectedClient)
{
    buildAndStart();
    const Approval approval = approved("<data_port>9300</data_port>");
    const std::string info = nodeInfo("127.0.0.1");
    EXPECT_NE(info.find("<NetClient>"), std::string::npos) << info;
    EXPECT_NE(info.find("<net-addr>127.0.0.1</net-addr>"), std::string::npos) << info;
}

// A client that asks for the node-info text as soon as its approval arrives finds itself in it.
TEST_F(ServerScan_Test, NodeInfoListsTheClientAsSoonAsItsApprovalArrives)
{
    auto held = std::make_shared<command_server_testing::HeldApprovalHeartbeat>();
    heartbeat = held;
    buildAndStart();
    const Approval approval = connect("<sw-version>131586</sw-version><net-mask>255.0.0.0</net-mask>");
    ASSERT_GT(approval.reply.result, 0);
    ASSERT_EQ(approval.reply.u32(0), 0u);
    const std::string discovered = nodeInfo("127.0.0.1");
    const std::string local = server->buildNodeInfo(2, uni::IpAddressPair("127.0.0.1"));
    held->release();
    for (const std::string& info : {discovered, local}) {
        EXPECT_NE(info.find("<NetClient><cmd-version>0</cmd-version><sw-version>131586</sw-version>"
                            "<net-addr>127.0.0.1</net-addr><net-mask>255.0.0.0</net-mask>"),
                  std::string::npos)
            << info;
    }
    EXPECT_TRUE(command_server_testing::waitForEvent(events, qorinet_api::EVENT_GOV_CONNECTED));
}

TEST_F(ServerScan_Test, RefreshRereadsTheTextsOfOneBoard)
{
    describeBoard(0, "AI16", "0", "5");
    describeEnclosure(0, "SER", "Rack", "8");
    buildWithTexts();
    server->scanDevice();

    describeBoard(0, "AI16-B", "1", "9");
    texts.xmls[{"BoardID0/BaseEEPROM", "SVNRevision"}] = "r99";
    const std::string before = nodeInfo();
    server->refreshBoardInfo(2);  // one past the records
    EXPECT_EQ(nodeInfo(), before);

    server->refreshBoardInfo(0);
    EXPECT_EQ(server->getBoardName(0), "AI16-B");
    EXPECT_EQ(server->getBoardSlot(0), 3) << "positions are not reread";
    EXPECT_EQ(server->getBoardChassis(0), 0);
    EXPECT_EQ(server->boardDetails()[0].baseEepromRevision, "r99");
}

// The daemon's discovery server answers a request with the node-info text of the scan.
TEST_F(ServerScan_Test, DiscoveryRequestGetsTheNodeInfoOnItsPort)
{
    describeBoard(0, "AI16", "0", "2");
    describeEnclosure(0, "SER1", "Rack", "8");
    startWithDaemonDiscovery();
    const std::optional<std::string> text = discovered();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("<net-addr>127.0.0.1</net-addr><net-mask>255.0.0.0</net-mask>"), std::string::npos) << *text;
    EXPECT_NE(text->find("<board_name>AI16</board_name><board_serial>SN0</board_serial>"), std::string::npos) << *text;
    EXPECT_NE(text->find("<enc_serial>SER1</enc_serial>"), std::string::npos) << *text;
}

// Whatever the library, the panel and the interfaces hand the node, and whatever its client says
// of itself, discovery answers it in one datagram: every text of the node-info document keeps
// to its bound (an '&' takes five bytes there), the lists to the boards and enclosures the
// library numbers.
TEST_F(ServerScan_Test, TheLargestNodeIsStillDiscovered)
{
    const std::string wide(2000, '&');
    const std::string amps = [] {
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "&amp;";
        return text;
    }();
    FakeLibrary::instance().boardCount = -1000;
    for (int board = 0; board < 200; ++board) {
        const std::string target = "BoardID" + std::to_string(board);
        describeBoard(board, std::string(5000, '&'), "0", "5");
        texts.structs[{target + "/Base", "FWCheck"}] = "<FW InstalledVersion=\"" + amps + "\"/>";
        texts.xmls[{target + "/boardproperties/BoardInfo", "SerialNumber"}] = wide;
    }
    texts.structs[{"System", "EnclosureCount"}] = "100000";
    for (int enclosure = 0; enclosure < 100; ++enclosure)
        describeEnclosure(enclosure, wide, wide, "-2147483648");
    texts.structs[{"driver/api", "SystemVersions"}] =
        "<V><A Description=\"ZORVATEK QORIN API\" Version=\"" + amps + "\"/><B Description=\"ZORVATEK QORIN "
        "Driver\" Version=\"" + amps + "\"/><C Description=\"ZORVATEK KALO2 Driver\" Version=\"" + amps + "\"/></V>";
    parameters.hardwareAddress = wide;
    parameters.realtime = true;
    startWithDaemonDiscovery();
    server->setSoftwareVersion(wide);
    server->setFirmwareVersion(wide);
    EXPECT_FALSE(server->setNodeTitle(std::string(52, '&')));
    EXPECT_TRUE(server->setNodeTitle(std::string(51, '&')));
    const Approval client = approved("<sw-version>" + std::string(58, '0') + "131586</sw-version>"
                                     "<net-mask>255.255.255.255</net-mask><ctrl_port>4294967295</ctrl_port>");

    const std::optional<std::string> text = discovered();
    ASSERT_TRUE(text) << "no answer";
    EXPECT_LE(qorinet_api::kMessageOverhead + 4 + text->size(), qorinet_api::kMaxDatagramPayload);
    EXPECT_NE(text->find("<board_cnt>129</board_cnt>"), std::string::npos);
    EXPECT_NE(text->find("<enc_cnt>65</enc_cnt>"), std::string::npos);
    EXPECT_NE(text->find("<NetClient>"), std::string::npos);
    // A text cut to its bound keeps its beginning: as many '&' as fit.
    const auto escaped = [](size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += "&amp;";
        return out;
    };
    EXPECT_NE(text->find("<board_name>" + escaped(12) + "</board_name><board_serial>" + escaped(6) + "</board_serial>"
                         "<board_firmware>" + escaped(6) + "</board_firmware>"),
              std::string::npos);
    EXPECT_NE(text->find("<name>" + escaped(51) + "</name>"), std::string::npos);
}

} // namespace qorinet_server_scan_test
