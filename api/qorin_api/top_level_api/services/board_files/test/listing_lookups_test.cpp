#include "qorin_api/top_level_api/src/listing_lookups.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"
#include "xml_wrapper/xpugi.h"

#include <gtest/gtest.h>

namespace listing_lookups_test {

using board_files_test::ListingEnvironment;
using board_files_test::readTestData;

class ListingLookups : public ::testing::Test {
protected:
    ListingLookups() : listings_(readTestData("board_listing.xml"), readTestData("enclosure_listing.xml")) {}

    static pugi::xml_node boardRoot() { return DocumentCache::boardListing()->document_element(); }

    ListingEnvironment listings_;
};

TEST_F(ListingLookups, Key2NodeBoardMatchesModelsFeaturesAndVersionBits)
{
    struct Case {
        const char* conModel;
        const char* baseModel;
        const char* baseVersion;
        const char* featureSet;
        const char* expectedType; // nullptr: no KEY
    };
    const Case cases[] = {
        {"FFFFFFFF", "0A000001", "1C000", "00000001", "T1"},
        {"FFFFFFFF", "0A000001", "1C3AB", "00000001", "T1"}, // bits below 0x1000 do not count
        {"FFFFFFFF", "0A000001", "1D000", "00000001", nullptr},
        {"FFFFFFFF", "0A000001", "1C000", "00000009", nullptr},
        {"0B000001", "0A000002", "20000", "ffffffff", "B"}, // any feature set
        {"FFFFFFFF", "0A000002", "20000", "00000000", nullptr}, // connector model differs
        {"FFFFFFFF", "0A000004", "00000", "00000000", nullptr}, // a KEY without BaseVersion never matches
        {"FFFFFFFF", "0A000001", "xyz", "00000001", nullptr},
    };
    for (const Case& c : cases) {
        const pugi::xml_node key = Key2NodeBoard(boardRoot(), c.conModel, c.baseModel, c.baseVersion, c.featureSet);
        if (c.expectedType == nullptr)
            EXPECT_FALSE(key) << c.baseModel << " " << c.baseVersion << " " << c.featureSet;
        else
            EXPECT_EQ(xpugi::getNodeText(key.child("Type")), c.expectedType) << c.baseModel << " " << c.baseVersion;
    }
}

TEST_F(ListingLookups, Key2NameNamesBoards)
{
    const Key2NameResult named = key2Name(0x0A000001, 0x1C000, 0xFFFFFFFF, 1);
    EXPECT_TRUE(named.found);
    EXPECT_EQ(named.name, "FAM-T1");
    EXPECT_EQ(named.FamilyName, "FAM");
    EXPECT_EQ(named.Type, "T1");
    EXPECT_EQ(named.ConBv, "");
    EXPECT_EQ(named.node.attribute("BaseVersion").as_string(), std::string("1C000"));

    const Key2NameResult composed = key2Name(0x0A000002, 0x20000, 0x0B000001, 0);
    EXPECT_TRUE(composed.found);
    EXPECT_EQ(composed.DisplayName, "A-B.C");

    EXPECT_FALSE(key2Name(0x0A000003, 0x10000, 0xFFFFFFFF, 0).found) << "an entry without Type";
    EXPECT_FALSE(key2Name(0x0A00000F, 0x10000, 0xFFFFFFFF, 0).found);
    EXPECT_EQ(key2Name(0x0A000007, 0x10000, 0xFFFFFFFF, 0).DisplayName, "A-B") << "an empty ConBv adds nothing";
}

TEST_F(ListingLookups, UnknownFeatureBitsMarkTheNameOnce)
{
    const Key2NameResult first = key2Name(0x0A000001, 0x1C000, 0xFFFFFFFF, 0x40);
    EXPECT_TRUE(first.found);
    EXPECT_EQ(first.name, "FAM-T1-UNKNOWN");
    const Key2NameResult second = key2Name(0x0A000001, 0x1C000, 0xFFFFFFFF, 0x80);
    EXPECT_EQ(second.name, "FAM-T1-UNKNOWN");
    EXPECT_EQ(xpugi::getNodeText(second.node.child("DisplayName")), "FAM-T1-UNKNOWN")
        << "later documents built from the listing show the marked name";
    EXPECT_EQ(key2Name(0x0A000001, 0x1C000, 0xFFFFFFFF, 1).name, "FAM-T1") << "other entries keep their name";
}

TEST_F(ListingLookups, Key2NodeEnclosureFallsBackToTheDefaultKey)
{
    QorinEnclosureMgr::CreateInstance();
    QorinEnclosureMgr::instance()->setEnclosureCount(2);
    QorinEnclosureMgr::instance()->getEnclosure(0).setEncIdent(0x12);
    QorinEnclosureMgr::instance()->getEnclosure(1).setEncIdent(0x99);
    EXPECT_EQ(Key2NodeEnclosure(0).attribute("EncName").as_string(), std::string("00000012"));
    EXPECT_EQ(Key2NodeEnclosure(1).attribute("EncName").as_string(), std::string("01FFFFF0"));
    QorinEnclosureMgr::DestroyInstance();
    EXPECT_THROW(Key2NodeEnclosure(0), std::runtime_error);
}

TEST_F(ListingLookups, FindPropertiesVersionComparesTheFiveDigitText)
{
    EXPECT_TRUE(FindPropertiesVersion(-1).child("BoardInfo")) << "00010 is the highest";
    EXPECT_TRUE(FindPropertiesVersion(0xF).child("Old")) << "\"0F\" is not \"0000F\"";
    EXPECT_FALSE(FindPropertiesVersion(0x1F));
    EXPECT_EQ(GetPropertyTemplateNode().name(), std::string("PropertyTemplate"));
}

TEST_F(ListingLookups, LookupKey2NameTellsBoardsWithConnector)
{
    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr::CreateInstance();
    deviceTable().count = 3;
    table.record(0).m_base_model = 0x0A000001;
    table.record(1).m_base_model = 0x0A000002;
    table.record(2).m_base_model = 0x0A000006; // its KEY names no ConModel
    EXPECT_FALSE(LookupKey2Name(0));
    EXPECT_TRUE(LookupKey2Name(1));
    EXPECT_TRUE(LookupKey2Name(2));
    QorinBoardMgr::DestroyInstance();
}

TEST(ListingLookupsWithoutListing, AnswerNothing)
{
    ListingEnvironment none("", "");
    EXPECT_FALSE(key2Name(0x0A000001, 0x1C000, 0xFFFFFFFF, 1).found);
    EXPECT_FALSE(GetPropertyTemplateNode());
    EXPECT_FALSE(FindPropertiesVersion(-1));
}

} // namespace listing_lookups_test
