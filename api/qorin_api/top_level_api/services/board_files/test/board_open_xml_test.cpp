#include "qorin_api/top_level_api/services/board_files/board_open_xml.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/testing/fake_running_mcu.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/services/board_files/board_api_section.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"
#include "qorin_api/version_info/build_info.h"
#include "xml_wrapper/xpugi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace board_open_xml_test {

using board_files_test::ListingEnvironment;
using board_files_test::readTestData;

std::string printed(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "  ", pugi::format_indent);
    return out.str();
}

std::string chosen(const std::shared_ptr<pugi::xml_document>& merged)
{
    return xpugi::getNodeText(merged->document_element().first_element_by_path("BoardSetup/BaseBoard/Chosen"));
}

// Boards of the small listing; every board is open, so the "__API" section opens no device.
class BoardDocuments : public ::testing::Test {
protected:
    BoardDocuments()
        : listings_(readTestData("board_listing.xml"), readTestData("enclosure_listing.xml")), backend_(0)
    {
        DevSetBackendMode(0);
        QorinEnclosureMgr::CreateInstance();
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 4;
        for (int n = 0; n < 4; ++n)
            setIdentity(n, 0x0A000001, 0x1C000, 0x1);
        backend_.setResults("registerRead", {0x1234567});
    }
    ~BoardDocuments() override
    {
        DevSetBackendMode(savedMode_);
        simulationActive = false;
        clearListingDocuments();
        QorinBoardMgr::DestroyInstance();
        QorinEnclosureMgr::DestroyInstance();
    }

    void setIdentity(int n, uint32_t model, uint32_t version, uint32_t features)
    {
        QorinDeviceRecord& record = table_.record(n);
        record.m_opened = 1;
        record.m_base_model = static_cast<int32_t>(model);
        record.m_base_version = version;
        record.m_connector_model = -1;
        record.m_connector_version = 0;
        record.m_feature_bits = static_cast<int32_t>(features);
        record.m_enclosure_no = -1;
    }

    static QorinBoard& board(int n) { return *QorinBoardMgr::instance()->getBoard(n); }

    // The board's merge result, kept by the board as its own open would keep it.
    static std::shared_ptr<pugi::xml_document> merge(int n)
    {
        auto merged = ProcessBoardListing_Merge(n);
        board(n).setMergedListingDoc(merged);
        return merged;
    }

    int savedMode_ = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table_;
    ListingEnvironment listings_;
    qn_testing::RecordingDeviceBackend backend_;
};

TEST_F(BoardDocuments, GoldenMergeResultApiSectionAndPropertyDocument)
{
    const auto merged = merge(0);
    ASSERT_NE(merged, nullptr);
    std::string golden = readTestData("merge_result.xml");
    const std::string build = "<APIVersion>@BUILD@</APIVersion>";
    const std::string version = version_info::buildInfo().version;
    golden.replace(golden.find(build), build.size(),
                   "<APIVersion>" + version.substr(version.find_last_of('.') + 1) + "</APIVersion>");
    EXPECT_EQ(printed(*merged), golden);
    EXPECT_EQ(printed(board(0).getApiInfoDocRoot()), readTestData("api_section.xml"));
    EXPECT_TRUE(std::filesystem::exists(listings_.systemXmlDirectory() / "Board0_MergeResult.XML"));

    auto base = std::make_shared<pugi::xml_document>();
    base->load_string("<BaseEEPROM><BoardInfo><SerialNumber>00C0FFEE</SerialNumber></BoardInfo></BaseEEPROM>");
    board(0).setBaseEepromXml(base, 4);
    const auto properties = GenerateBoardPropertyXML(0, 0xFFFFFFFF);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(printed(*properties), readTestData("property_document.xml"));
}

TEST_F(BoardDocuments, SubTypesFollowVersionFeatureSetAndAlias)
{
    struct Case {
        uint32_t version;
        uint32_t features;
        const char* chosen;
    };
    const Case cases[] = {
        {0x1C000, 0x1, "18000"},          // the highest version not above the board's
        {0x0F000, 0x1, "general"},        // every subtype newer: General alone
        {0x1C000, 0x2, "second"},         // the later of two equal versions
        {0x1C000, 0x3, "18000"},          // the one match names an alias feature set
        {0x1C000, 0x40, "features 0"},    // no subtype for the features: those of 00000000
        {0x1C000, 0xFFFFFFFF, "18000"},   // no feature set: every subtype counts
    };
    int n = 0;
    for (const Case& c : cases) {
        board(n % 4).releaseDocuments();
        board(n % 4).setMergedListingDoc(nullptr);
        setIdentity(n % 4, 0x0A000001, c.version, c.features);
        const auto merged = ProcessBoardListing_Merge(n % 4);
        ASSERT_NE(merged, nullptr) << c.chosen;
        EXPECT_EQ(chosen(merged), c.chosen) << std::hex << c.version << " " << c.features;
        ++n;
    }
}

TEST_F(BoardDocuments, UnknownBoardUsesTheFallbackEntryWithItsOwnCodes)
{
    setIdentity(1, 0x0A00000F, 0x12345, 0);
    const auto merged = merge(1);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(chosen(merged), "unknown");
    const pugi::xml_node key = merged->document_element().first_element_by_path("Key2Name/KEY");
    EXPECT_EQ(std::string(key.attribute("BaseModel").value()), "0A00000F");
    EXPECT_EQ(std::string(key.attribute("BaseVersion").value()), "12345");
    EXPECT_EQ(std::string(key.attribute("ConModel").value()), "FFFFFFFF");
    EXPECT_EQ(xpugi::getNodeText(key.child("DisplayName")), "QORIN-UNKNOWN");
    EXPECT_EQ(xpugi::getNodeText(key.first_element_by_path("InternalId/Archetype")), "TAT_UNKNOWN");
}

TEST_F(BoardDocuments, AHeldMergeResultIsAnsweredWithoutWriting)
{
    const auto first = merge(0);
    ASSERT_NE(first, nullptr);
    const auto file = listings_.systemXmlDirectory() / "Board0_MergeResult.XML";
    std::filesystem::remove(file);
    EXPECT_EQ(ProcessBoardListing_Merge(0), first);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(BoardDocuments, FailuresGiveNoDocument)
{
    EXPECT_EQ(ProcessBoardListing_Merge(129), nullptr);
    EXPECT_EQ(GenerateBoardPropertyXML(129, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(GenerateBoardPropertyXML(0, 0xFFFFFFFF), nullptr) << "no merge result yet";
    ASSERT_NE(merge(0), nullptr);
    EXPECT_EQ(GenerateBoardPropertyXML(0, 0x11), nullptr) << "a template version the listing lacks";
    ASSERT_NE(GenerateBoardPropertyXML(0, 0xF), nullptr);
    setIdentity(1, 0x0A000008, 0x10000, 0);
    EXPECT_EQ(ProcessBoardListing_Merge(1), nullptr) << "an import that refers to itself ends the merge";
}

TEST_F(BoardDocuments, PeripheralsBringTheirTypeAndEeprom)
{
    board(2).getPeripheralDevices().emplace_back(0x0C000001, "box", nullptr);
    EXPECT_THROW(ProcessBoardListing_Merge(2), std::runtime_error) << "the listing documents are not built";
    board(2).releaseDocuments();
    buildListingDocuments();
    const auto merged = merge(2);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(chosen(merged), "peripheral");
    EXPECT_TRUE(merged->document_element().first_element_by_path("Peripherals/EEPROM/BoardInfo/ConModel"));
    const XmlDocumentPtr eeprom = board(2).getPeripheralDevices().at(0).getEEPromDoc();
    ASSERT_NE(eeprom, nullptr) << "the device keeps the listing's default EEPROM";
    EXPECT_EQ(xpugi::getNodeText(eeprom->first_element_by_path("EEPROM/BoardInfo/ConModel")), "0C000001");
}

TEST_F(BoardDocuments, PropertyDocumentContextsAndSimulationInfo)
{
    ASSERT_NE(merge(3), nullptr);
    // No base EEPROM and chassis 65: those imports stay unresolved, the rest resolves.
    table_.record(3).m_enclosure_no = 65;
    auto properties = GenerateBoardPropertyXML(3, 0xFFFFFFFF);
    ASSERT_NE(properties, nullptr);
    pugi::xml_node root = properties->document_element();
    EXPECT_TRUE(root.first_element_by_path("Serial/ImportFrom"));
    EXPECT_TRUE(root.first_element_by_path("Enclosure/ImportFrom"));
    EXPECT_EQ(xpugi::getNodeText(root.first_element_by_path("BoardInfo/BoardID")), "3");
    EXPECT_FALSE(root.child("SimulationInfo"));

    // Enclosure 0 holds its document; the boards are simulated.
    QorinEnclosureMgr::instance()->setEnclosureCount(1);
    auto enclosure = std::make_shared<pugi::xml_document>();
    enclosure->load_string("<Properties><EnclosureInfo><Name>Rack</Name></EnclosureInfo></Properties>");
    QorinEnclosureMgr::instance()->getEnclosure(0).setXmlDocument(enclosure);
    table_.record(3).m_enclosure_no = 0;
    board(3).getSimulationInfo().CANDataFile = "can.asc";
    board(3).getSimulationInfo().SimType = SimTypePreinitMarker;
    simulationActive = true;
    properties = GenerateBoardPropertyXML(3, 0xFFFFFFFF);
    ASSERT_NE(properties, nullptr);
    root = properties->document_element();
    EXPECT_EQ(xpugi::getNodeText(root.child("Enclosure")), "Rack") << "a two-level path imports the element's content";
    std::ostringstream info;
    root.child("SimulationInfo").print(info, "", pugi::format_raw);
    EXPECT_EQ(info.str(), "<SimulationInfo><CANDataFile>can.asc</CANDataFile><SimType>preinit+marker</SimType>"
                          "</SimulationInfo>");
}

// The "__API" section from a hand-made KEY, board 1 in enclosure 0 of slot-number offset 2.
class BoardApiSection : public BoardDocuments {
protected:
    BoardApiSection()
    {
        QorinEnclosureMgr::instance()->setEnclosureCount(1);
        QorinEnclosureMgr::instance()->getEnclosure(0).setSlotNoOffset(2);
    }

    std::string value(const char* archetype, const char* element)
    {
        pugi::xml_document keyDoc;
        pugi::xml_node key = keyDoc.append_child("KEY");
        key.append_child("DisplayName").text().set("Name");
        pugi::xml_node internal = key.append_child("InternalId");
        internal.append_child("Archetype").text().set(archetype);
        internal.append_child("InternalName").text().set("internal");
        pugi::xml_document api;
        const pugi::xml_node section = GenerateBoardApiSection(1, api.append_child("__API"), key);
        return xpugi::getNodeText(section.child(element));
    }
};

TEST_F(BoardApiSection, SlotAndSegmentNumbers)
{
    struct Case {
        int chassis;
        int slot;
        int segment;
        const char* archetype;
        const char* slotText;
        const char* segmentText;
    };
    const Case cases[] = {
        {0, 3, 7, "TAT_7324_DLV", "5", "-1"},
        {0, -5, 7, "TAT_7324_DLV", "1002", "-1"},
        {-1, -5, 7, "TAT_7324_DLV", "-5", "-1"},
        {0, 3, 7, "TAT_CTRL", "-1", "7"},
        {0, 3, -2, "tat_ctrl_v2", "0", "-1"},
        {0, 3, 4, "TAT_CTRL_V2A", "0", "4"},
    };
    for (const Case& c : cases) {
        table_.record(1).m_enclosure_no = c.chassis;
        table_.record(1).m_slot_no = c.slot;
        table_.record(1).m_segment_no = c.segment;
        EXPECT_EQ(value(c.archetype, "BoardPXISlotNo"), c.slotText) << c.archetype << " " << c.slot;
        EXPECT_EQ(value(c.archetype, "BoardInternalSegmentNo"), c.segmentText) << c.archetype;
    }
}

TEST_F(BoardApiSection, EepromStateAndSources)
{
    auto base = std::make_shared<pugi::xml_document>();
    base->append_child("BaseEEPROM");
    board(1).setBaseEepromXml(base, 1);
    EXPECT_EQ(value("TAT_7324_DLV", "BoardName"), "[E2PROM-ERROR]Name");
    EXPECT_EQ(value("TAT_7324_DLV", "InternalBoardName"), "[E2PROM-ERROR]internal");
    EXPECT_EQ(value("TAT_7324_DLV", "BaseE2PromStatus"), "ERROR");
    EXPECT_EQ(value("TAT_7324_DLV", "BaseE2PromHeaderSerialNo"), "ERROR") << "no EEPROM manager, no serial";
    EXPECT_EQ(value("TAT_7324_DLV", "MCUMACAddress"), "00:00:00:00:00:00");
    EXPECT_EQ(value("TAT_7324_DLV", "BaseE2PromE2PromUsage"), "NA");
    EXPECT_EQ(value("TAT_7324_DLV", "ConE2PromHeaderStatus"), "NA") << "a board type without connector";

    // The MAC address comes from the board's micro-controller, as the "ptpmacaddress" item reads it.
    auto mcu = std::make_shared<qn_testing::FakeRunningMcu>();
    mcu->memory = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x11, 0x22, 0x33, 0x44, 0xA5};
    BackendFactories factories = defaultBackendFactories();
    factories.mcuAccess = [mcu](int) { return mcu; };
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    backends->createMcuAccess(1);
    board(1).setBackends(backends);
    auto can = std::make_shared<qn_testing::FakeCANBackend>();
    board(1).getCANBackend()->setBackend(can, nullptr);
    qn_testing::ScopedFakeEepromImage eeprom;
    eeprom.image->storeCapacity = 2048;
    eeprom.image->bytesRead = 1000;
    board(1).setE2PromMgr(std::make_shared<qn_testing::FakeE2PromMgr>("00C0FFEE"));
    can->baseClocks[2] = 80e6;
    can->transceivers[1] = "TCAN1042";
    EXPECT_EQ(value("TAT_7324_DLV", "MCUMACAddress"), "00:11:22:33:44:A5");
    EXPECT_EQ(mcu->reads, std::vector<uint32_t> {8});
    mcu->result = 5;
    EXPECT_EQ(value("TAT_7324_DLV", "MCUMACAddress"), "00:00:00:00:00:00") << "a failed read";
    EXPECT_EQ(value("TAT_7324_DLV", "BaseE2PromE2PromUsage"), "48 %");
    EXPECT_EQ(value("TAT_7324_DLV", "MaxAoTotalAbritaryWaveformListLength"), "2311527");
    EXPECT_EQ(value("TAT_7324_DLV", "MaxAoSinglePatternAbritaryWaveformListLength"), "577881");
    pugi::xml_document api;
    pugi::xml_document key;
    const pugi::xml_node section = GenerateBoardApiSection(1, api.append_child("__API"), key.append_child("KEY"));
    std::ostringstream text;
    section.child("BaseClock").print(text, "", pugi::format_raw);
    section.child("CanTransceiverInfo").print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(), "<BaseClock><CANFD0>nan</CANFD0><CANFD1>nan</CANFD1><CANFD2>80000000.000000</CANFD2>"
                          "<CANFD3>nan</CANFD3></BaseClock><CanTransceiverInfo><CANFD0>NA</CANFD0>"
                          "<CANFD1>TCAN1042</CANFD1><CANFD2>NA</CANFD2><CANFD3>NA</CANFD3></CanTransceiverInfo>")
        << "the board's CAN backend answers: a channel without a clock has none";
    board(1).getCANBackend()->clearBackend();
    pugi::xml_document bare;
    std::ostringstream none;
    GenerateBoardApiSection(1, bare.append_child("__API"), key.child("KEY")).child("CanTransceiverInfo").print(none, "", pugi::format_raw);
    EXPECT_EQ(none.str(), "<CanTransceiverInfo><CANFD0>NA</CANFD0><CANFD1>NA</CANFD1><CANFD2>NA</CANFD2>"
                          "<CANFD3>NA</CANFD3></CanTransceiverInfo>")
        << "a board without a CAN backend";
}

TEST_F(BoardApiSection, ConnectorBoardStatesByTheirSource)
{
    setIdentity(1, 0x0A000002, 0x20000, 0);
    table_.record(1).m_connector_model = 0x0B000001;
    auto con = std::make_shared<pugi::xml_document>();
    con->append_child("ConEEPROM");
    struct Case {
        int source;
        const char* serial;
        const char* header;
        const char* status;
    };
    const Case cases[] = {
        {1, "", "ERROR", "ERROR"},        {1, "00C0FFEE", "OK", "ERROR"}, {1, "12345678", "ERROR", "ERROR"},
        {1, "00c0ffee", "ERROR", "ERROR"}, {2, "00C0FFEE", "NA", "OK"},    {3, "12345678", "ERROR", "OK"},
        {4, "anything", "OK", "OK"},       {9, "00C0FFEE", "", "OK"},
    };
    for (const Case& c : cases) {
        board(1).setConEepromXml(con, c.source);
        board(1).setHeaderSerial(c.serial);
        EXPECT_EQ(value("TAT_7324_DLV", "ConE2PromHeaderStatus"), c.header) << c.source << " " << c.serial;
        EXPECT_EQ(value("TAT_7324_DLV", "ConE2PromStatus"), c.status) << c.source;
    }
    EXPECT_EQ(value("TAT_7324_DLV", "ConE2PromAutoBackupFile"), "ERROR_CONEEPROM_NO_BACKUP_FILE");
    EXPECT_EQ(value("TAT_7324_DLV", "ConE2PromE2PromUsage"), "0 %");
    EXPECT_EQ(value("TAT_7324_DLV", "ConE2PromFormatVersion"), "1");
}

TEST_F(BoardApiSection, SecondMergeKeepsTheFirstSection)
{
    ASSERT_NE(merge(1), nullptr);
    const pugi::xml_node first = board(1).getApiInfoDocRoot();
    ASSERT_EQ(xpugi::getNodeText(first.child("BoardPXISlotNo")), "-1");
    board(1).setMergedListingDoc(nullptr);
    table_.record(1).m_slot_no = 6;
    ASSERT_NE(merge(1), nullptr);
    EXPECT_EQ(board(1).getApiInfoDocRoot(), first);
    EXPECT_EQ(xpugi::getNodeText(board(1).getApiInfoDocRoot().child("BoardPXISlotNo")), "-1");
}

TEST(BoardApiSectionSingletons, MissingManagersThrow)
{
    pugi::xml_document api;
    pugi::xml_document key;
    EXPECT_THROW(GenerateBoardApiSection(0, api.append_child("__API"), key.append_child("KEY")), std::runtime_error);
}

} // namespace board_open_xml_test
