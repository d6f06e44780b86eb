#include "qorin_api/top_level_api/services/board_files/listing_documents.h"

#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"
#include "xml_wrapper/xpugi.h"

#include <gtest/gtest.h>

#include <sstream>

namespace listing_documents_test {

using board_files_test::ListingEnvironment;
using board_files_test::readTestData;

std::string raw(const std::shared_ptr<const pugi::xml_document>& document)
{
    if (!document)
        return "(none)";
    std::ostringstream out;
    document->save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

class ListingDocumentsTest : public ::testing::Test {
protected:
    ListingDocumentsTest() : listings_(readTestData("board_listing.xml"), readTestData("enclosure_listing.xml"))
    {
        QorinEnclosureMgr::CreateInstance();
    }
    ~ListingDocumentsTest() override
    {
        clearListingDocuments();
        QorinEnclosureMgr::DestroyInstance();
    }

    ListingEnvironment listings_;
};

TEST_F(ListingDocumentsTest, EntryDocumentsOfTheBoardListing)
{
    EXPECT_EQ(raw(ProcessBoardListing_Base()),
              "<Entries><BaseEEPROM Name=\"FAM-T1\" BaseModel=\"0A000001\" BaseVersion=\"1C000\"/>"
              "<BaseEEPROM Name=\"NoVersion\" BaseModel=\"0A000002\"/></Entries>");
    EXPECT_EQ(ProcessBoardListing_Con(), nullptr) << "no ConEEPromDefault: absent rather than empty";

    const auto names = ProcessBoardListing_Key2Name();
    ASSERT_NE(names, nullptr);
    const pugi::xpath_node_set entries = names->select_nodes("/Entries/Key2Name");
    ASSERT_EQ(entries.size(), 12u);
    const std::string composed[] = {"FAM-T1", "FAM-T1", "FAM-T1", "FAM-T1", "FAM-T1", "A-B.C",
                                    "A",      "A-B",    "B",      "A.C",    "A-B",    "CYC-LOOP"};
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].node().attribute("Name").as_string(), composed[i]) << i;
    EXPECT_EQ(raw(ProcessBoardListing_Key2Name()).find("<Key2Name Name=\"A-B.C\" BaseModel=\"0A000002\" "
                                                       "BaseVersion=\"20000\" ConModel=\"0B000001\" "
                                                       "ConVersion=\"10000\"/>") != std::string::npos,
              true);
    EXPECT_FALSE(entries[9].node().attribute("ConModel")) << "a KEY without ConModel gives none";

    EXPECT_EQ(raw(ProcessSamplingRateWhiteList()), "<CrossBoardSamplingRates><ID0>1000</ID0></CrossBoardSamplingRates>");
    const auto peripherals = ProcessPeripheralDevices();
    ASSERT_NE(peripherals, nullptr);
    EXPECT_TRUE(peripherals->select_node("/Peripherals/Listing/PeripheralDevice[@Model='0C000001']/EEPROM"));
}

TEST_F(ListingDocumentsTest, EnclosureDocumentsAndOptionTables)
{
    EXPECT_EQ(raw(ProcessEnclosureListing_Key2Name()),
              "<Entries><Key2Name Name=\"Default\" EncName=\"01FFFFF0\" EncOption=\"0\" UserSlotCnt=\"32\"/>"
              "<Key2Name Name=\"\" EncName=\"00000012\" EncOption=\"1\"/>"
              "<Key2Name Name=\"NoSystemInfo\" EncName=\"00000013\"/></Entries>");
    const auto resolved = ProcessEnclosureListing_Resolved();
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(xpugi::getNodeText(resolved->select_node("//KEY[@EncName='00000012']/Name").node()), "KALO2-8");

    QorinEnclosureMgr& manager = *QorinEnclosureMgr::instance();
    ProcessEnclosureOptionTables();
    const EncOptionCatalogueEntry* table = manager.findOptionCatalogueEntry(1, 2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->options.size(), 2u) << "an option without Value is skipped";
    EXPECT_EQ(table->options[0].name, "Interface");
    EXPECT_EQ(table->options[0].defaultValue, 1);
    ASSERT_EQ(table->options[0].values.size(), 2u) << "a key without Value is skipped";
    EXPECT_EQ(table->options[0].values[1].value, 1);
    EXPECT_EQ(table->options[0].values[1].name, "Fiber");
    EXPECT_EQ(table->options[1].id, 2);
    EXPECT_EQ(table->options[1].name, "Interface") << "an option without Tag keeps the tag read before it";
    const EncOptionCatalogueEntry* second = manager.findOptionCatalogueEntry(7, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->options.at(0).name, "Interface") << "across tables too";
}

TEST(ListingDocumentsWithoutSections, LeaveHoldersAndTablesAlone)
{
    ListingEnvironment listings("<BoardListing/>", "<EnclosureListing><Key2Name/></EnclosureListing>");
    QorinEnclosureMgr::CreateInstance();
    QorinEnclosureMgr::instance()->setOptionCatalogue({EncOptionCatalogueEntry {5, 5, {}}});
    const auto holder = buildListingDocuments();
    EXPECT_EQ(listingDocuments(), holder);
    for (const auto& document : {holder->baseEepromListing, holder->conEepromListing, holder->key2NameListing,
                                 holder->encKey2NameListing, holder->peripheralListing, holder->listing6,
                                 holder->enclosureListing})
        EXPECT_EQ(document, nullptr);
    EXPECT_NE(QorinEnclosureMgr::instance()->findOptionCatalogueEntry(5, 5), nullptr)
        << "no EnclosureOptions: the tables stay";
    QorinEnclosureMgr::DestroyInstance();
    EXPECT_THROW(ProcessEnclosureOptionTables(), std::runtime_error);
    clearListingDocuments();
}

} // namespace listing_documents_test
