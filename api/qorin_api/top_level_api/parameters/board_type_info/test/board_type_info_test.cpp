/*
 * Runs the functions that fill a board's device record against register values and XML documents
 * supplied by the tests. The fixture sets up one board, number 0, with a register backend that
 * counts reads, so a test can prove both what was stored and which registers were left alone.
 * Documents are handed to the board object, the function under test is called, and the record is
 * compared. Fields are often preset to odd values first, to show whether a call overwrites them or
 * keeps them.
 */
#include "qorin_api/top_level_api/parameters/board_type_info/board_type_info.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace board_type_info_test {

// BAR 1 registers by offset; every read is counted.
class RegisterBackend : public qn_testing::RecordingDeviceBackend {
public:
    // Opening the device succeeds with 512, the same status registerRead returns; the tests that
    // start with a closed board depend on it.
    RegisterBackend() : RecordingDeviceBackend(0) { setAnswer("deviceOpen", 512); }
    uint32_t registerRead(void*, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        // The count is kept by offset alone and also covers offsets without an entry, which read
        // as 0.
        reads[offset]++;
        *data = bar == 1 && registers.contains(offset) ? registers.at(offset) : 0;
        return 512;
    }
    std::map<uint32_t, uint32_t> registers;
    std::map<uint32_t, int> reads;
};

// The parse result is not checked, so a malformed literal shows up only as a failing expectation
// in the test that uses it.
std::shared_ptr<pugi::xml_document> parse(const char* text)
{
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(text);
    return document;
}

// The members are built before the constructor body runs and destroyed after the destructor body,
// so the board manager is created and destroyed while the device table and the backend exist.
// savedMode_ is read before DevSetBackendMode(0) changes the mode.
class BoardTypeInfo_Record : public ::testing::Test {
protected:
    BoardTypeInfo_Record()
    {
        ::unsetenv("KALO_BASE_MODEL");
        QorinBoardMgr::CreateInstance();
        DevSetBackendMode(0);
        deviceTable().count = 1;
        record().m_device_no = 0;
    }
    ~BoardTypeInfo_Record() override
    {
        ::unsetenv("KALO_BASE_MODEL");
        // Global state outlives the fixture; left set, it would change the hardware cases of later
        // tests.
        simulationActive = false;
        DevSetBackendMode(savedMode_);
        QorinBoardMgr::DestroyInstance();
    }

    QorinDeviceRecord& record() { return table_.record(0); }
    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }

    int savedMode_ = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table_;
    RegisterBackend backend_;
};

TEST_F(BoardTypeInfo_Record, BaseModelFromTheEnvironmentReadsNoRegister)
{
    ::setenv("KALO_BASE_MODEL", "2000014", 1);
    // The variable's text is read as hexadecimal, so "2000014" becomes 0x02000014 for both board
    // type and base model. The revision and connector model are preset to show that this path
    // leaves them alone.
    record().BoardFWRevision = 9;
    record().m_connector_model = 0x1234;
    EXPECT_EQ(TypeInfoFromFPGA(0), ERR_NONE);
    EXPECT_EQ(record().m_board_type, 0x02000014);
    EXPECT_EQ(record().m_base_model, 0x02000014);
    EXPECT_EQ(record().BoardFWRevision, 9u);
    EXPECT_EQ(record().m_connector_model, 0x1234);
    EXPECT_TRUE(backend_.reads.empty());
}

TEST_F(BoardTypeInfo_Record, RegistersFillTheRecordAndTheOpenStateStays)
{
    // Of 0xABCD1234 at offset 0x04 only the low 16 bits become the revision, 0x1234. The 0x3 at
    // 0x0C joins the preset bit 16, giving 0x00010003.
    backend_.registers = {{0x00, 0x02000014}, {0x04, 0xABCD1234}, {0x0C, 0x3}};
    record().m_feature_bits = 0x00010000;
    EXPECT_EQ(TypeInfoFromFPGA(0), ERR_NONE);
    EXPECT_EQ(record().m_board_type, 0x02000014);
    EXPECT_EQ(record().BoardFWRevision, 0x1234u);
    EXPECT_EQ(record().m_connector_model, -1);
    EXPECT_EQ(backend_.reads[0x0C], 1);
    EXPECT_EQ(record().m_feature_bits, 0x00010003);
    EXPECT_EQ(record().m_opened, 0) << "a closed board is closed again";

    backend_.reads.clear();
    // This board type does not report feature bits, so offset 0x0C must stay unread. The check
    // uses count() because operator[] would itself add an entry.
    backend_.registers[0x00] = 0x0200000B;
    record().m_opened = 1;
    simulationActive = true;
    record().m_connector_model = 0x55;
    TypeInfoFromFPGA(0);
    EXPECT_EQ(backend_.reads.count(0x0C), 0u);
    EXPECT_EQ(record().m_opened, 1);
    EXPECT_EQ(record().m_connector_model, 0x55) << "the simulator's connector model stays";

    // 128 is the highest accepted board number, so 129 is the first one refused.
    EXPECT_EQ(TypeInfoFromFPGA(129), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(TypeInfoFromFPGA(-1), ERR_BOARD_NOT_FOUND);
}

TEST_F(BoardTypeInfo_Record, BaseDocumentsGiveIdentityFeaturesAndCounts)
{
    EXPECT_EQ(TypeInfoBoardFromXML(0), ERR_INTERNAL_ERROR);
    // The values probe the parsing: the ten-digit serial number keeps its first eight hex digits,
    // " 4 " is read despite the blanks, and "x" counts as 0. UART is absent, so the preset 3 must
    // become 0 and not survive.
    board().setBaseEepromXml(parse("<E><BoardInfo><BaseModel>02000005</BaseModel><BaseVersion>10000</BaseVersion>"
                                   "<SerialNumber>123456789A</SerialNumber></BoardInfo>"
                                   "<BoardFeatures><AI> 4 </AI><CNT>x</CNT><CAN>2</CAN></BoardFeatures></E>"),
                             1);
    board().setSelfCalEepromXml(parse("<S/>"), 1);
    record().m_feature_bits = -1;
    record().m_channel_counts.uart = 3;
    EXPECT_EQ(TypeInfoBoardFromXML(0), ERR_NONE);
    EXPECT_EQ(record().m_base_model, 0x02000005);
    EXPECT_EQ(record().m_base_version, 0x10000u);
    EXPECT_EQ(record().m_serial_no, 0x12345678u);
    EXPECT_EQ(record().m_feature_bits, -1) << "no FeatureSet leaves the feature set alone";
    EXPECT_EQ(record().m_channel_counts.ai, 4);
    EXPECT_EQ(record().m_channel_counts.cnt, 0);
    EXPECT_EQ(record().m_channel_counts.can, 2);
    EXPECT_EQ(record().m_channel_counts.uart, 0);

    // The feature set is still -1 from the first call. Were it merged as it stands, all bits would
    // stay set and 0x20 could not come out.
    board().setSelfCalEepromXml(parse("<S><BoardInfo><SelfCal><FeatureSet>00000020</FeatureSet></SelfCal></BoardInfo></S>"), 1);
    record().m_board_type = 0x02000005;
    TypeInfoBoardFromXML(0);
    EXPECT_EQ(record().m_feature_bits, 0x20) << "0xFFFFFFFF counts as 0 before the merge";

    // A BoardInfo without the identity fields ends in the same error as having no document.
    board().setBaseEepromXml(parse("<E><BoardInfo/></E>"), 1);
    EXPECT_EQ(TypeInfoBoardFromXML(0), ERR_INTERNAL_ERROR);
}

TEST_F(BoardTypeInfo_Record, ConnectorDocumentGivesIdentityAndStarts)
{
    EXPECT_EQ(TypeInfoConnectorFromXML(0), ERR_INTERNAL_ERROR);
    board().setConEepromXml(parse("<C><BoardInfo><ConModel>0A000001</ConModel><SerialNumber>zz</SerialNumber>"
                                  "</BoardInfo></C>"),
                            1);
    // "zz" is not a hexadecimal number, so the preset serial number must survive. With no
    // ChnNoStart in the document, each channel start falls back to a valid 1.
    record().m_con_serial_no = 77;
    EXPECT_EQ(TypeInfoConnectorFromXML(0), ERR_NONE);
    EXPECT_EQ(record().m_connector_model, 0x0A000001);
    EXPECT_EQ(record().m_con_serial_no, 77u);
    for (const QorinChannelStart& start : record().m_channel_starts) {
        EXPECT_EQ(start.valid, 1);
        EXPECT_EQ(start.first, 1);
    }

    // A start of 0 is a real value and must not be replaced by the default 1; the unreadable "x"
    // is replaced by it.
    board().setConEepromXml(parse("<C><BoardInfo/><ChannelProperties><ChnNoStart><AI>0</AI><CANFD>17</CANFD>"
                                  "<CAN>x</CAN></ChnNoStart></ChannelProperties></C>"),
                            1);
    TypeInfoConnectorFromXML(0);
    EXPECT_EQ(record().m_channel_starts[ChnStartAI].first, 0);
    EXPECT_EQ(record().m_channel_starts[ChnStartCANFD].first, 17);
    EXPECT_EQ(record().m_channel_starts[ChnStartCAN].first, 1);
}

TEST_F(BoardTypeInfo_Record, ConnectorModelClearedOnlyOnHardware)
{
    // On hardware the unknown model is 0xFFFFFFFF, the same bits as the -1 that the register test
    // finds in the record.
    uint32_t base = 1;
    uint32_t connector = 5;
    ClearConnectorModel(0, &base, &connector);
    EXPECT_EQ(connector, 0xFFFFFFFFu);
    connector = 5;
    simulationActive = true;
    ClearConnectorModel(0, &base, &connector);
    EXPECT_EQ(connector, 5u);
}

} // namespace board_type_info_test
