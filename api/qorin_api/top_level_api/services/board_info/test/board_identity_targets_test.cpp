#include "qorin_api/top_level_api/services/board_info/board_identity_targets.h"

#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/top_level_api/services/board_info/test/board_row_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/e2prom_header.h"
#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"

#include <gtest/gtest.h>

namespace board_identity_targets_test {

using BoardIdentity = board_info_test::BoardInfoFixture;
using Getter = int (*)(int, int, std::string&);

std::shared_ptr<pugi::xml_document> documentOf(const char* text)
{
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text));
    return document;
}

TEST_F(BoardIdentity, CodesAndLocationNumbersAsText)
{
    QorinDeviceRecord& r = table.record(1);
    struct Case {
        const char* name;
        void (*store)(QorinDeviceRecord&);
        Getter getter;
        const char* answer;
    };
    const Case cases[] = {
        {"conmodel 0x1A2B", [](QorinDeviceRecord& x) { x.m_connector_model = 0x1A2B; },
         board_rows::boardGetter("conmodel"), "00001A2B"},
        {"conmodel none", [](QorinDeviceRecord& x) { x.m_connector_model = -1; },
         board_rows::boardGetter("conmodel"), "FFFFFFFF"},
        {"conversion 0x5", [](QorinDeviceRecord& x) { x.m_connector_version = 0x5; },
         board_rows::boardGetter("conversion"), "0005"},
        {"conversion 0x12345", [](QorinDeviceRecord& x) { x.m_connector_version = 0x12345; },
         board_rows::boardGetter("conversion"), "12345"},
        {"basemodel 0", [](QorinDeviceRecord& x) { x.m_base_model = 0; }, board_rows::boardGetter("basemodel"), "0"},
        {"basemodel all bits", [](QorinDeviceRecord& x) { x.m_base_model = -1; }, board_rows::boardGetter("basemodel"),
         "FFFFFFFF"},
        {"baseversion", [](QorinDeviceRecord& x) { x.m_base_version = 0x1C000; }, board_rows::boardGetter("baseversion"),
         "1C000"},
        {"basefwrevision", [](QorinDeviceRecord& x) { x.BoardFWRevision = 0x188C; },
         board_rows::boardGetter("basefwrevision"), "188C"},
        {"pcibusno all bits", [](QorinDeviceRecord& x) { x.m_pci_bus_no = -1; }, board_rows::boardGetter("pcibusno"),
         "4294967295"},
        {"devno top bit", [](QorinDeviceRecord& x) { x.m_pci_dev_no = INT32_MIN; }, board_rows::boardGetter("devno"),
         "2147483648"},
        {"chassisno", [](QorinDeviceRecord& x) { x.m_enclosure_no = 64; }, board_rows::boardGetter("chassisno"), "64"},
        {"slotno", [](QorinDeviceRecord& x) { x.m_slot_no = 3; }, board_rows::boardGetter("slotno"), "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.store(r);
        std::string sval = "caller";
        EXPECT_EQ(c.getter(1, 0, sval), 0);
        EXPECT_EQ(sval, c.answer);
    }
}

TEST_F(BoardIdentity, BoardNumbersSlotZeroAndAssembly)
{
    const Getter checked[] = {&GetBoardTypeInfoBoardName_Str, board_rows::boardGetter("basemodel"),
                              &GetSystemInfoChassisName_Str, board_rows::boardGetter("slotno"),
                              board_rows::boardGetter("pcibusno")};
    for (const Getter getter : checked) {
        for (const int number : {129, -1}) {
            std::string sval = "caller";
            EXPECT_EQ(getter(number, 0, sval), ERR_BOARD_NOT_FOUND) << number;
            EXPECT_EQ(sval, "caller");
        }
        std::string sval;
        EXPECT_NE(getter(128, 0, sval), ERR_BOARD_NOT_FOUND) << "the virtual board's slot passes";
    }
    table.record(1).m_slot_no = 0;
    std::string sval = "caller";
    EXPECT_EQ(board_rows::boardGetter("slotno")(1, 0, sval), WARNING_PXISLOTNO_INVALID);
    EXPECT_EQ(sval, "caller");
    EXPECT_EQ(board_rows::boardGetter("boardassembly")(1, 0, sval), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(sval, "caller");
}

TEST_F(BoardIdentity, SerialNumberNameAndChassisNameFromTheirDocuments)
{
    const PropGetter1 serialNumber = board_rows::boardGetter("serialnumber");
    std::string sval = "caller";
    EXPECT_EQ(serialNumber(1, 0, sval), ERR_INTERNAL_ERROR) << "no base document";
    board(1).setBaseEepromXml(documentOf("<BaseEEPROM><BoardInfo/></BaseEEPROM>"), 4);
    EXPECT_EQ(serialNumber(1, 0, sval), ERR_INTERNAL_ERROR) << "no serial number";
    EXPECT_EQ(sval, "caller");
    board(1).setBaseEepromXml(
        documentOf("<BaseEEPROM><BoardInfo><SerialNumber> 0012AB34\n</SerialNumber></BoardInfo></BaseEEPROM>"), 4);
    EXPECT_EQ(serialNumber(1, 0, sval), 0);
    EXPECT_EQ(sval, "0012AB34");
    EXPECT_EQ(serialNumber(129, 0, sval), ERR_INTERNAL_ERROR) << "the empty board has no document";

    board(1).setPropertyDoc(documentOf("<P><Key2Name><KEY><DisplayName>QORIN-7324-dLV</DisplayName></KEY></Key2Name></P>"));
    board(1).setupFromPropertyDoc();
    EXPECT_EQ(text("BoardId1", "boardname"), "QORIN-7324-dLV");

    table.record(1).m_enclosure_no = 0;
    EXPECT_EQ(GetSystemInfoChassisName_Str(1, 0, sval), ERR_PARAM_INVALID) << "no enclosure document";
    QorinEnclosureMgr::instance()->getEnclosure(0).setXmlDocument(
        documentOf("<Properties><EnclosureInfo><Name>\tRack A </Name></EnclosureInfo></Properties>"));
    EXPECT_EQ(GetSystemInfoChassisName_Str(1, 0, sval), 0);
    EXPECT_EQ(sval, "Rack A");
    table.record(1).m_enclosure_no = 7;
    sval = "caller";
    EXPECT_EQ(GetSystemInfoChassisName_Str(1, 0, sval), ERR_PARAM_INVALID) << "beyond the enclosure list";
    EXPECT_EQ(sval, "caller");
}

// A serial number takes what the EEPROM image header's serial field holds: eight bytes are taken
// and read back on every board of the all-boards set, one more is refused and every board keeps
// its own, the document-sized text of a client included.
TEST_F(BoardIdentity, SerialNumberIsBoundedByTheImageHeaderField)
{
    for (int n = 0; n < 3; ++n)
        board(n).setBaseEepromXml(
            documentOf("<BaseEEPROM><BoardInfo><SerialNumber>0000000A</SerialNumber></BoardInfo></BaseEEPROM>"), 4);
    struct Case {
        std::string value;
        int result;
        const char* readBack;
    };
    const Case cases[] = {
        {std::string(kE2PromSerialSize, 'F'), 0, "FFFFFFFF"},
        {"0012AB7F", 0, "0012AB7F"},
        {std::string(kE2PromSerialSize + 1, '1'), ERR_PARAM_INVALID, "0012AB7F"},
        {"0012AB7F ", ERR_PARAM_INVALID, "0012AB7F"},
        {std::string(size_t {4} << 20, '7'), ERR_PARAM_INVALID, "0012AB7F"},
        {"1", 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.size());
        EXPECT_EQ(set("BoardIDAll", "serialnumber", c.value), c.result);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(text("BoardId" + std::to_string(n), "serialnumber"), c.readBack) << "board " << n;
    }
    EXPECT_EQ(board_rows::boardSetter("serialnumber")(1, 0, std::string(kE2PromSerialSize + 1, '2')),
              ERR_PARAM_INVALID)
        << "the row itself, not only the text call";
    EXPECT_EQ(board(1).getBaseSerialNumber(), "1");
}

// Refuses the documents of one board, as the gate refuses a document the board would not take.
class RefusingOneBoard final : public IfEepromDocumentGate {
public:
    explicit RefusingOneBoard(int board) : board_(board) {}
    int32_t publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed) override
    {
        ++published;
        return place.number == board_ ? ERROR_DEFAULT_CONFIG_FAILED : replacing_.publish(place, std::move(changed));
    }
    int32_t check(const DocumentPlace& place, std::shared_ptr<pugi::xml_document>) override
    {
        return place.number == board_ ? ERROR_DEFAULT_CONFIG_FAILED : 0;
    }
    int published = 0;

private:
    class Replacing final : public IfEepromDocumentGate {
    public:
        int32_t publish(const DocumentPlace& place, std::shared_ptr<pugi::xml_document> changed) override
        {
            QorinBoardMgr::instance()->getBoard(place.number)->setBaseEepromXml(std::move(changed), 4);
            return 0;
        }
    } replacing_;
    int board_;
};

// A serial number set on all boards is set on every board or on none: a board that refuses its
// change, or that has no serial number to change, answers for the set before any board changes.
TEST_F(BoardIdentity, SerialNumberOnAllBoardsIsSetOnEveryBoardOrNone)
{
    const auto serials = [] {
        std::string all;
        for (int n = 0; n < 3; ++n)
            all += board(n).getBaseSerialNumber() + ";";
        return all;
    };
    for (int n = 0; n < 3; ++n)
        board(n).setBaseEepromXml(
            documentOf("<BaseEEPROM><BoardInfo><SerialNumber>0000000A</SerialNumber></BoardInfo></BaseEEPROM>"), 4);
    for (const int refusing : {0, 1, 2}) {
        SCOPED_TRACE(refusing);
        RefusingOneBoard gate(refusing);
        IfEepromDocumentGate* const previous = setEepromDocumentGate(&gate);
        EXPECT_EQ(set("BoardIDAll", "serialnumber", "1234ABCD"), ERROR_DEFAULT_CONFIG_FAILED);
        EXPECT_EQ(gate.published, 0);
        EXPECT_EQ(serials(), "0000000A;0000000A;0000000A;");
        EXPECT_EQ(set("BoardID" + std::to_string((refusing + 1) % 3), "serialnumber", "5"), 0)
            << "one board that takes it";
        EXPECT_EQ(board((refusing + 1) % 3).getBaseSerialNumber(), "5");
        board((refusing + 1) % 3).setBaseEepromXml(
            documentOf("<BaseEEPROM><BoardInfo><SerialNumber>0000000A</SerialNumber></BoardInfo></BaseEEPROM>"), 4);
        setEepromDocumentGate(previous);
    }
    board(2).setBaseEepromXml(documentOf("<BaseEEPROM><BoardInfo/></BaseEEPROM>"), 4);
    EXPECT_EQ(set("BoardIDAll", "serialnumber", "1234ABCD"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(serials(), "0000000A;0000000A;;");
}

TEST_F(BoardIdentity, ModelAndVersionSettersNeedTheWholeNumber)
{
    struct Case {
        const char* text;
        int result;
        uint32_t stored;
    };
    const Case cases[] = {
        {"0x20", 0, 32}, {"010", 0, 8}, {"12", 0, 12}, {"0XfF", 0, 255}, {" 7", 0, 7},
        {"abc", ERR_PARAM_INVALID, 0x55}, {"12x", ERR_PARAM_INVALID, 0x55}, {"", ERR_PARAM_INVALID, 0x55},
        {"99999999999999999999999", ERR_PARAM_INVALID, 0x55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        table.record(1).m_base_version = 0x55;
        EXPECT_EQ(set("BoardId1", "baseversion", c.text), c.result);
        EXPECT_EQ(table.record(1).m_base_version, c.stored);
    }
    table.record(1).m_connector_version = 3;
    EXPECT_EQ(set("BoardId1", "baseversion", "0x1C000"), 0);
    EXPECT_EQ(text("BoardId1", "baseversion"), "1C000");
    EXPECT_EQ(text("BoardId1", "conversion"), "0003") << "another field";
    EXPECT_EQ(set("BoardId1", "basemodel", "0x2000005"), 0);
    EXPECT_EQ(set("BoardId1", "conmodel", "0xB000001"), 0);
    EXPECT_EQ(set("BoardId1", "conversion", "0x10000"), 0);
    EXPECT_EQ((std::array {text("BoardId1", "basemodel"), text("BoardId1", "conmodel"), text("BoardId1", "conversion")}),
              (std::array<std::string, 3> {"2000005", "0B000001", "10000"}));
    EXPECT_EQ(board_rows::boardSetter("basemodel")(-1, 0, "1"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(board_rows::boardSetter("basemodel")(129, 0, "1"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(board_rows::boardSetter("basemodel")(3, 0, "0x10"), 0) << "any board of the table, opened or not";
    EXPECT_EQ(table.record(3).m_base_model, 16);
}

} // namespace board_identity_targets_test
