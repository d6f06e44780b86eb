#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace default_e2prom_loader_test {

std::string baseEntry(const std::string& model, const std::string& version, const std::string& tag,
                      const std::string& extra = "")
{
    return "<BaseEEPROM><BoardInfo><BaseModel>" + model + "</BaseModel><BaseVersion>" + version +
           "</BaseVersion></BoardInfo><Tag>" + tag + "</Tag>" + extra + "</BaseEEPROM>";
}

// A full default document: its own variables, features importing a feature set, and
// self-calibration data in both places.
const std::string kInstallable =
    "<BaseEEPROM><BoardInfo><BaseModel>00000010</BaseModel><BaseVersion>10</BaseVersion>"
    "<SelfCal><FeatureSet>0</FeatureSet></SelfCal></BoardInfo>"
    "<Variable><Gain>5</Gain></Variable>"
    "<Range><ImportFrom src=\"Variable:Gain\"/></Range>"
    "<BoardFeatures><ImportFrom src=\"GlobalUsedListing:BoardFeatures/Full\"/><Own/></BoardFeatures>"
    "<SelfCal><Offset>1</Offset></SelfCal></BaseEEPROM>";

const std::string kListing =
    "<BoardListing><BaseEEPromDefault>" + baseEntry("0000ABCD", "3", "three") + baseEntry("0000ABCD", "7", "first seven") +
    baseEntry("0000ABCD", "7", "second seven") + baseEntry("0000ABCD", " 5 ", "five") +
    baseEntry("0000ABCD", "five", "unreadable") + baseEntry("0000ABCE", "0", "zero") +
    baseEntry("0000ABCF", "0x10", "sixteen") + kInstallable +
    baseEntry("00000020", "1", "no import", "<BoardFeatures><Own/></BoardFeatures>") +
    "</BaseEEPromDefault><ConEEPromDefault><ConEEPROM><BoardInfo><ConModel>0000C0DE</ConModel>"
    "<ConVersion>2</ConVersion></BoardInfo><Tag>connector</Tag></ConEEPROM></ConEEPromDefault>"
    "<GlobalUsedListing><BoardFeatures><AllSafe><Feature>safe</Feature></AllSafe>"
    "<Full><Feature>full</Feature></Full></BoardFeatures></GlobalUsedListing></BoardListing>";

class DefaultE2PromLoaderTest : public ::testing::Test {
protected:
    DefaultE2PromLoaderTest() : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        dir_.write("lib/BoardListing.xml", kListing);
        locations_->libraryPath = (dir_ / "lib/libhxcor_api_x64.so").string();
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
        deviceTable().count = 1;
        board.bindDevice(0, &table.record(0));
    }
    ~DefaultE2PromLoaderTest() override
    {
        DocumentCache::DestroyInstance();
        DocumentCache::discardSharedBoardListing();
    }

    // The tag of the entry the base lookup chooses; empty when none.
    std::string chosenBase(const std::string& model, const std::string& version, bool exactOnly)
    {
        pugi::xml_document document;
        if (!loader.loadBaseEEPromDefault(model, version, exactOnly, document))
            return {};
        return document.child("BaseEEPROM").child_value("Tag");
    }
    void identify(int32_t model, uint32_t versionWord, int32_t featureBits = -1)
    {
        table.record(0).m_base_model = model;
        table.record(0).m_base_version = versionWord;
        table.record(0).m_feature_bits = featureBits;
    }
    static std::string text(const XmlDocumentPtr& doc)
    {
        std::ostringstream out;
        doc->save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return out.str();
    }

    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
    DefaultE2PromLoader loader;

private:
    qn_testing::TempDir dir_;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
};

TEST_F(DefaultE2PromLoaderTest, ChoosesTheExactVersionElseTheFirstOfTheHighest)
{
    struct Case {
        const char* model;
        const char* version;
        bool exactOnly;
        const char* expected;
    };
    const Case cases[] = {
        {"0000ABCD", "4", false, "first seven"},
        {"0000ABCD", "4", true, ""},
        {"0000ABCD", "5", false, "five"}, // the version text is trimmed
        {"0000ABCD", "5", true, "five"},
        {"0000ABCD", "0x3", true, "three"},
        {"0000ABCE", "2", false, ""}, // version 0 is never remembered
        {"0000ABCF", "16", true, "sixteen"},
        {"0000ABCD", "4x", false, ""}, // an unreadable request
        {"00000099", "1", false, ""},
        {"0000ABCD' or '1'='1", "3", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenBase(c.model, c.version, c.exactOnly), c.expected) << c.model << " " << c.version;

    pugi::xml_document con;
    ASSERT_TRUE(loader.loadConEEPromDefault("0000C0DE", "1", false, con));
    EXPECT_STREQ(con.child("ConEEPROM").child_value("Tag"), "connector");
    EXPECT_FALSE(loader.loadConEEPromDefault("0000C0DE", "1", true, con));
}

TEST_F(DefaultE2PromLoaderTest, BoardVersionWordIsReadAsDecimalDigits)
{
    const struct {
        int32_t word;
        bool found;
    } cases[] = {{0x00010, true}, {0x0001A, false}, {0x00016, false}, {0x0000A, false}};
    for (const auto& c : cases) {
        identify(0x00000010, c.word);
        pugi::xml_document document;
        EXPECT_EQ(loader.FindDefaultBaseEEPromXML(board, true, document), c.found) << c.word;
    }
    identify(0x0000ABCF, 0x00016);
    pugi::xml_document sixteen;
    EXPECT_TRUE(loader.FindDefaultBaseEEPromXML(board, true, sixteen));
}

TEST_F(DefaultE2PromLoaderTest, SafeDefaultImportsTheSafeFeaturesAndSplitsTheSelfCalibration)
{
    identify(0x00000010, 0x00010);
    ASSERT_EQ(loader.loadSafeDefaultBaseEEProm(board), 0);
    EXPECT_EQ(board.getBaseEepromXmlSource(), E2PromSourceSafeDefault);
    const std::string base = text(board.getBaseEepromXmlHandle());
    EXPECT_NE(base.find("<Range><Gain>5</Gain></Range>"), std::string::npos) << base;
    EXPECT_NE(base.find("<BoardFeatures><Own/><Feature>safe</Feature></BoardFeatures>"),
              std::string::npos)
        << base;
    EXPECT_EQ(base.find("SelfCal"), std::string::npos) << base;
    EXPECT_EQ(text(board.getSelfCalEepromXmlHandle()),
              "<BaseEEPROM><SelfCal><Offset>1</Offset></SelfCal>"
              "<BoardInfo><SelfCal><FeatureSet>0</FeatureSet></SelfCal></BoardInfo></BaseEEPROM>");

    // Once the board has a base document neither install looks at the listing.
    DocumentCache::DestroyInstance();
    EXPECT_EQ(loader.loadSafeDefaultBaseEEProm(board), ERR_INTERNAL_ERROR);
    EXPECT_EQ(loader.loadDefaultBaseEEProm(board, false, false), ERR_INTERNAL_ERROR);
    DocumentCache::CreateInstance();
}

TEST_F(DefaultE2PromLoaderTest, DefaultKeepsItsFeaturesAndTakesTheSimulatedFeatureSet)
{
    identify(0x00000010, 0x00010, 0x1234ab);
    ASSERT_EQ(loader.loadDefaultBaseEEProm(board, true, true), 0);
    EXPECT_EQ(board.getBaseEepromXmlSource(), E2PromSourceSimulation);
    EXPECT_NE(text(board.getBaseEepromXmlHandle()).find("<BoardFeatures><Feature>full</Feature><Own/></BoardFeatures>"),
              std::string::npos);
    EXPECT_STREQ(board.getSelfCalEepromXml()->first_element_by_path("BaseEEPROM/BoardInfo/SelfCal/FeatureSet").text().get(),
                 "001234AB");

    board.setBaseEepromXml(nullptr, 0);
    ASSERT_EQ(loader.loadDefaultBaseEEProm(board, false, true), 0);
    EXPECT_EQ(board.getBaseEepromXmlSource(), E2PromSourceDefault);
    EXPECT_STREQ(board.getSelfCalEepromXml()->first_element_by_path("BaseEEPROM/BoardInfo/SelfCal/FeatureSet").text().get(),
                 "0");
}

TEST_F(DefaultE2PromLoaderTest, FailuresInstallNothing)
{
    // Features without an import: no safe default, while the default installs.
    identify(0x00000020, 0x00001);
    EXPECT_EQ(loader.loadSafeDefaultBaseEEProm(board), ERROR_BASEEEPROM_FILE_NULL);
    EXPECT_EQ(board.getBaseEepromXml(), nullptr);
    EXPECT_EQ(board.getSelfCalEepromXml(), nullptr);
    ASSERT_EQ(loader.loadDefaultBaseEEProm(board, false, false), 0);
    EXPECT_EQ(board.getBaseEepromXmlSource(), E2PromSourceDefault);

    board.setBaseEepromXml(nullptr, 0);
    identify(0x00000099, 0x00001);
    EXPECT_EQ(loader.loadDefaultBaseEEProm(board, false, false), ERROR_BASEEEPROM_FILE_NULL);
    EXPECT_EQ(board.getBaseEepromXml(), nullptr);

    pugi::xml_document empty;
    EXPECT_FALSE(loader.resolveVariables(empty));
    EXPECT_FALSE(loader.setAllSafeFeatures(empty, false));
    EXPECT_TRUE(loader.setAllSafeFeatures(empty, true));
}

} // namespace default_e2prom_loader_test
