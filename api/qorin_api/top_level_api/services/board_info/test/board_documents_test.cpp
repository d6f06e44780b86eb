#include "board_info_fixture.h"
#include "board_row_test_support.h"

#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/scrambled_digits.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "testing/temp_dir.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace board_documents_test {

std::string baseDefault(const std::string& version)
{
    return "<BaseEEPROM><BoardInfo><BaseModel>0000ABCD</BaseModel><BaseVersion>" + version +
           "</BaseVersion><SerialNumber>0</SerialNumber></BoardInfo><Tag>v" + version +
           "</Tag><SelfCal><Offset>0</Offset></SelfCal></BaseEEPROM>";
}

// A board listing with defaults of one model in versions 1 and 3 and a Key2Name section.
const std::string kListing =
    "<BoardListing><BaseEEPromDefault>" + baseDefault("1") + baseDefault("3") +
    "</BaseEEPromDefault><Key2Name>"
    "<KEY BaseModel=\"02000005\" ConModel=\"FFFFFFFF\" FeatureSet=\"00000000\" BaseVersion=\"10000\">"
    "<Name>first</Name></KEY>"
    "<KEY BaseModel=\"02000005\" ConModel=\"FFFFFFFF\" FeatureSet=\"00000000\" BaseVersion=\"20000\">"
    "<Name>second</Name></KEY>"
    "<KEY BaseModel=\"0000ABCD\" ConModel=\"0000043D\" FeatureSet=\"00000000\" BaseVersion=\"10000\">"
    "<Name>connected</Name></KEY>"
    "</Key2Name><Listing><Entry/></Listing></BoardListing>";

// The board-info tables over three boards, the board listing above and the listing documents
// of a started driver.
class BoardDocumentTargets : public board_info_test::BoardInfoFixture {
protected:
    BoardDocumentTargets() : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        dir_.write("lib/BoardListing.xml", kListing);
        locations_->libraryPath = (dir_ / "lib/libhxcor_api_x64.so").string();
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
        installListingDocuments(std::make_shared<ListingDocuments>());
    }
    ~BoardDocumentTargets() override
    {
        clearListingDocuments();
        DocumentCache::DestroyInstance();
        DocumentCache::discardSharedBoardListing();
    }
    static XmlDocumentPtr document(const std::string& text)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(doc->load_string(text.c_str())) << text;
        return doc;
    }
    static std::string defaultOf(const std::string& request)
    {
        std::string answer;
        const int result = get("boardlisting/BaseEEPROM", "default/" + request, answer);
        return result == 0 ? answer : "code " + std::to_string(result);
    }

private:
    qn_testing::TempDir dir_;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
};

TEST_F(BoardDocumentTargets, BaseEepromSetSplitsTheSelfCalibrationPartAndGetMergesIt)
{
    // A board of the listing's model in version 3, whose document the set is read against.
    table.record(0).m_base_model = 0x0000ABCD;
    table.record(0).m_base_version = 3;
    board(0).setBaseEepromXml(document("<BaseEEPROM><BoardInfo/></BaseEEPROM>"), 4);
    EXPECT_EQ(set("BoardId0", "baseeeprom",
                  "<BaseEEPROM><BoardInfo><BaseModel>0000ABCD</BaseModel><BaseVersion>3</BaseVersion>"
                  "<SerialNumber>7</SerialNumber></BoardInfo><Tag>v3</Tag><SelfCal><Offset>1</Offset></SelfCal>"
                  "</BaseEEPROM>"),
              0);
    const std::string base = xpugi::toString(*board(0).getBaseEepromXml(), false);
    const std::string selfCal = xpugi::toString(*board(0).getSelfCalEepromXml(), false);
    EXPECT_EQ(base.find("Offset"), std::string::npos) << base;
    EXPECT_NE(selfCal.find("<SelfCal><Offset>1</Offset></SelfCal>"), std::string::npos) << selfCal;
    EXPECT_NE(text("BoardId0", "baseeeprom").find("<Offset>1</Offset>"), std::string::npos) << "merged back";

    EXPECT_EQ(set("BoardId0", "baseeeprom", "<BaseEEPROM>"), ERROR_BASE_EEPROM_READ);
    EXPECT_EQ(set("BoardId1", "baseeeprom", "<BaseEEPROM/>"), ERR_PARAM_INVALID) << "no document to replace";
    EXPECT_EQ(set("BoardId0", "serialnumber", "99"), 0);
    EXPECT_NE(xpugi::toString(*board(0).getBaseEepromXml(), false).find("<SerialNumber>99</SerialNumber>"),
              std::string::npos);
}

// A client's EEPROM or configuration document, as a text or as a file it names, may nest as
// deep as a client's document may go; a deeper one is refused and the board keeps its own.
TEST_F(BoardDocumentTargets, DocumentsNestedDeeperThanAClientsMayAreRefused)
{
    board(0).setBaseEepromXml(document("<BaseEEPROM><BoardInfo/></BaseEEPROM>"), 4);
    board(0).setConEepromXml(document("<ConEEPROM/>"), 4);
    board(0).setConfigDoc(document("<Config/>"));
    const auto documents = [] {
        return std::vector<const pugi::xml_document*> {board(0).getBaseEepromXml().get(),
                                                       board(0).getSelfCalEepromXml().get(),
                                                       board(0).getConEepromXml().get(), board(0).getConfigDoc()};
    };
    const std::vector<const pugi::xml_document*> kept = documents();
    // The board's own document with a chain of that many levels inside its features, two levels down.
    const auto deep = [](const std::string& root, size_t levels) {
        return "<" + root + "><BoardInfo><SerialNumber>7</SerialNumber></BoardInfo><BoardFeatures>" +
               xml_services_test::nestedElements(levels, "c", "") + "</BoardFeatures></" + root + ">";
    };
    const size_t pastLimit = xpugi::kMaxClientDepth - 1;
    std::string logDirectory;
    uni::getLogDirectory(logDirectory);
    const struct {
        const char* item;
        std::string value; // the text, or the name of the file that holds it
        std::string file;
    } cases[] = {
        {"baseeeprom", deep("BaseEEPROM", pastLimit), ""},
        {"coneeprom", deep("ConEEPROM", pastLimit), ""},
        {"config", deep("Config", pastLimit), ""},
        {"baseeepromfile", "deep_base.xml", deep("BaseEEPROM", pastLimit)},
        {"coneepromfile", "deep_con.xml", deep("ConEEPROM", pastLimit)},
        {"configfile", "deep_config.xml", deep("Config", pastLimit)},
    };
    for (const auto& c : cases) {
        if (!c.file.empty())
            std::ofstream(std::filesystem::path(logDirectory) / c.value) << c.file;
        EXPECT_EQ(set("BoardId0", c.item, c.value), ERR_PARAM_INVALID) << c.item;
        EXPECT_EQ(documents(), kept) << c.item;
    }
    // At the limit the depth is no reason; this connector document lacks its connector model.
    EXPECT_EQ(set("BoardId0", "coneeprom", deep("ConEEPROM", pastLimit - 1)), ERROR_BASE_EEPROM_READ);
}

// A connector document is taken only with what its image needs of it, and no larger than the
// connector EEPROM: nothing is written that the next read would not give back as the board's.
// A file the client names is taken exactly as the same document set as a text: each case
// answers alike both ways, and a refused one leaves the board's document as it was.
TEST_F(BoardDocumentTargets, ConnectorDocumentsAreTakenOnlyWithWhatTheirImageNeeds)
{
    table.record(0).m_base_model = 0x0000ABCD;
    const auto connector = [](const std::string& info, const std::string& more = "") {
        return "<ConEEPROM><BoardInfo>" + info + "</BoardInfo>" + more + "</ConEEPROM>";
    };
    const std::string ids = "<ConModel>0000043D</ConModel><SerialNumber>0000002A</SerialNumber>";
    const struct {
        const char* what;
        std::string document;
        int answer;
    } cases[] = {
        {"none of what it needs", "<ConEEPROM><Tag>0123456789abcdefghijklmnopqrstuvwxyz</Tag></ConEEPROM>",
         ERROR_BASE_EEPROM_READ},
        {"no serial number", connector("<ConModel>0000043D</ConModel>"), ERROR_BASE_EEPROM_READ},
        {"a model of other letters", connector("<ConModel>43D-x</ConModel><SerialNumber>2A</SerialNumber>"),
         ERROR_BASE_EEPROM_READ},
        {"a serial of nine digits", connector("<ConModel>0000043D</ConModel><SerialNumber>123456789</SerialNumber>"),
         ERROR_BASE_EEPROM_READ},
        {"what it needs in a second board information", "<ConEEPROM><BoardInfo/><BoardInfo>" + ids +
         "</BoardInfo></ConEEPROM>", ERROR_BASE_EEPROM_READ},
        {"no connector", connector("<ConModel>FFFFFFFF</ConModel><SerialNumber>2A</SerialNumber>"),
         ERROR_BOARD_NAME_UNKNOWN},
        {"a model no board is named by", connector("<ConModel>0000043E</ConModel><SerialNumber>2A</SerialNumber>"),
         ERROR_BOARD_NAME_UNKNOWN},
        {"larger than the connector EEPROM", connector(ids, "<Tag>" + qn_testing::scrambledDigits(20'000) + "</Tag>"),
         ERROR_E2PROM_SIZE},
    };
    std::string logDirectory;
    uni::getLogDirectory(logDirectory);
    const auto file = [&](const std::string& text) {
        std::ofstream(std::filesystem::path(logDirectory) / "con.xml") << text;
        return set("BoardId0", "coneepromfile", "con.xml");
    };
    for (const char* item : {"coneeprom", "coneepromfile"})
        EXPECT_EQ(set("BoardId0", item, connector(ids)), ERR_PARAM_INVALID) << item << ": no document to replace";
    board(0).setConEepromXml(document(connector(ids, "<Tag>old</Tag>")), 4);
    const std::string before = text("BoardId0", "coneeprom");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set("BoardId0", "coneeprom", c.document), c.answer);
        EXPECT_EQ(file(c.document), c.answer);
        EXPECT_EQ(text("BoardId0", "coneeprom"), before);
    }
    EXPECT_EQ(set("BoardId0", "coneeprom", connector(ids, "<Tag>text</Tag>")), 0);
    EXPECT_NE(text("BoardId0", "coneeprom").find("<Tag>text</Tag>"), std::string::npos);
    EXPECT_EQ(file(connector(ids, "<Tag>file</Tag>")), 0);
    EXPECT_NE(text("BoardId0", "coneeprom").find("<Tag>file</Tag>"), std::string::npos);
}

TEST_F(BoardDocumentTargets, KeyMatchesTheBaseVersionInItsUpperBits)
{
    struct Case {
        uint32_t version;
        const char* name;
    };
    const Case cases[] = {{0x10000, "first"}, {0x10FFF, "first"}, {0x20123, "second"}, {0x11000, nullptr}};
    for (const Case& c : cases) {
        table.record(0).m_base_model = 0x02000005;
        table.record(0).m_connector_model = -1;
        table.record(0).m_feature_bits = 0;
        table.record(0).m_base_version = c.version;
        std::string answer = "kept";
        const int result = get("BoardId0", "key", answer);
        if (c.name == nullptr) {
            EXPECT_EQ(result, ERR_INTERNAL_ERROR) << std::hex << c.version;
            EXPECT_EQ(answer, "");
        } else {
            EXPECT_EQ(result, 0) << std::hex << c.version;
            EXPECT_NE(answer.find(std::string("<Name>") + c.name + "</Name>"), std::string::npos) << answer;
        }
    }
}

TEST_F(BoardDocumentTargets, DefaultEepromDocumentsOfExactlyTheAskedVersion)
{
    EXPECT_EQ(defaultOf("<BaseEEPROM BaseModel='0000ABCD' BaseVersion='2'/>"), "code 100007");
    EXPECT_NE(defaultOf("<baseeeprom BaseModel=' 0000ABCD ' BaseVersion='0x3'/>").find("<Tag>v3</Tag>"),
              std::string::npos);
    EXPECT_NE(defaultOf("<BaseEEPROM BaseModel='0000ABCD' BaseVersion='1'/>").find("<Tag>v1</Tag>"),
              std::string::npos);
    EXPECT_EQ(defaultOf("<BaseEEPROM basemodel='0000ABCD' BaseVersion='1'/>"), "code 100007");
    EXPECT_EQ(defaultOf(""), "code 100007");
    std::string answer;
    EXPECT_EQ(get("boardlisting/ConEEPROM", "default/<BaseEEPROM BaseModel='0000ABCD' BaseVersion='1'/>", answer),
              ERR_PARAM_INVALID)
        << "the connector listing answers connector requests only";
    clearListingDocuments();
    EXPECT_EQ(defaultOf("<BaseEEPROM BaseModel='0000ABCD' BaseVersion='1'/>"), "code 220001") << "before start-up";
}

// Each document row refuses a number outside the board table and a board without its
// document, and answers the document, or its calibration node, as text once the board has it;
// a document without the node answers nothing.
TEST_F(BoardDocumentTargets, BoardDocumentsAsTextOnceTheBoardHasThem)
{
    struct Case {
        const char* item;
        const char* expected;
    };
    const Case cases[] = {{"baseeepromselfcal", "<SelfCal><Offset>2</Offset></SelfCal>"},
                          {"baseeeprom/selfcal", "<SelfCal><Offset>2</Offset></SelfCal>"},
                          {"baseeeprom/basecal", "<BaseCal><Gain>1</Gain></BaseCal>"},
                          {"coneeprom", "<ConEEPROM><Tag>c</Tag>"}};
    for (const Case& c : cases) {
        std::string answer;
        EXPECT_EQ(get("BoardId0", c.item, answer), ERR_PARAM_INVALID) << c.item;
        EXPECT_EQ(board_rows::boardGetter(c.item)(200, 0, answer), ERR_BOARD_NOT_FOUND) << c.item;
    }
    board(0).setPropertyDoc(document("<Properties/>"));
    board(0).setBaseEepromXml(document("<BaseEEPROM><BaseCal><Gain>1</Gain></BaseCal></BaseEEPROM>"), 4);
    board(0).setSelfCalEepromXml(document("<BaseEEPROM><SelfCal><Offset>2</Offset></SelfCal></BaseEEPROM>"), 4);
    board(0).setConEepromXml(document("<ConEEPROM><Tag>c</Tag></ConEEPROM>"), 4);
    for (const Case& c : cases) {
        const std::string answer = text("BoardId0", c.item);
        EXPECT_NE(answer.find(c.expected), std::string::npos) << c.item << ": " << answer;
    }
    EXPECT_EQ(text("BoardId0", "coneeprom").rfind("<ConEEPROM>", 0), 0U) << "the root element only";

    board(1).setPropertyDoc(document("<Properties/>"));
    board(1).setSelfCalEepromXml(document("<BaseEEPROM/>"), 4);
    std::string answer;
    EXPECT_EQ(get("BoardId1", "baseeeprom/selfcal", answer), 0);
    EXPECT_EQ(answer, "");
}

TEST_F(BoardDocumentTargets, ListingSectionsAsText)
{
    EXPECT_EQ(text("boardlisting/Listing", "raw"), "<Listing><Entry /></Listing>");
    EXPECT_NE(text("boardlisting/Key2Name", "raw").find("<Name>second</Name>"), std::string::npos);
}

TEST_F(BoardDocumentTargets, ConfigurationFilesAndResultsWithoutDocuments)
{
    std::string answer;
    EXPECT_EQ(get("BoardId0", "baseeepromzipfile", answer, "name"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(get("BoardId0", "boardpropertiesfile", answer, "name"), ERR_PARAM_INVALID);
    board(0).setPropertyDoc(document("<Properties/>"));
    EXPECT_EQ(get("BoardId0", "boardpropertiesfile", answer, "/etc/props"), ERR_PARAM_INVALID) << "outside";
    EXPECT_EQ(get("BoardId0", "boardpropertiesfile", answer, "props.txt"), 0);
    EXPECT_EQ(answer, "");
    std::string client;
    uni::getClientFileDirectory(client);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(client) / "props.xml"));
}

} // namespace board_documents_test
