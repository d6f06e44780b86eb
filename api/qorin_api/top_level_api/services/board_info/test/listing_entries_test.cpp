#include "qorin_api/top_level_api/services/board_info/listing_entries.h"

#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/top_level_api/services/board_info/test/board_row_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

namespace listing_entries_test {

std::shared_ptr<const pugi::xml_document> documentOf(const char* text)
{
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text)) << text;
    return document;
}

// As the answers write it back.
constexpr const char* kBaseEntries = "<Entries><BaseEEPROM BaseModel=\"0000000A\" n=\"1\"><X /></BaseEEPROM>"
                                     "<BaseEEPROM BaseModel=\"0000000B\" n=\"2\" /><BaseEEPROM BaseModel=\"A\" n=\"3\" />"
                                     "<BaseEEPROM n=\"4\" /><BaseEEPROM BaseModel=\"zz\" n=\"5\" /></Entries>";

// The listing documents of a driver that has started.
class ListingEntries : public board_info_test::BoardInfoFixture {
protected:
    ListingEntries()
    {
        auto listings = std::make_shared<ListingDocuments>();
        listings->baseEepromListing = documentOf(kBaseEntries);
        listings->conEepromListing = documentOf("<Entries><ConEEPROM ConModel=\"0B000001\"/></Entries>");
        listings->key2NameListing = documentOf("<Key2Name><KEY>a\nb</KEY></Key2Name>");
        listings->encKey2NameListing = documentOf("<Key2Name><KEY><![CDATA[c\nd]]></KEY></Key2Name>");
        listings->peripheralListing = documentOf("<Peripherals><Listing/><Key2Name><KEY Model=\"1\"/></Key2Name></Peripherals>");
        listings->enclosureListing = documentOf("<EnclosureListing/>");
        // A document that holds its own declaration gets no second one.
        auto rates = std::make_shared<pugi::xml_document>();
        rates->load_string("<?xml version=\"1.0\" encoding=\"utf-8\"?><Rates/>", pugi::parse_default | pugi::parse_declaration);
        listings->listing6 = rates;
        installListingDocuments(listings);
    }
    ~ListingEntries() override { clearListingDocuments(); }
};

TEST(MakeShortBaseEEPROMEntries, TheFirstEntryOfEachModel)
{
    const auto listing = documentOf(kBaseEntries);
    EXPECT_EQ(xpugi::toString(*MakeShortBaseEEPROMEntries(*listing), false),
              "<?xml version=\"1.0\"?><Entries><BaseEEPROM BaseModel=\"0000000A\" n=\"1\"><X /></BaseEEPROM>"
              "<BaseEEPROM BaseModel=\"0000000B\" n=\"2\" /></Entries>");
    const auto other = documentOf("<Listing><BaseEEPROM BaseModel=\"1\"/></Listing>");
    EXPECT_EQ(xpugi::toString(*MakeShortBaseEEPROMEntries(*other), false), "<?xml version=\"1.0\"?><Entries />");
}

TEST_F(ListingEntries, EachListingAsText)
{
    struct Case {
        const char* target;
        const char* item;
        std::string answer;
    };
    const Case cases[] = {
        {"boardlisting/BaseEEPROM", "entries", "<?xml version=\"1.0\"?>" + std::string(kBaseEntries)},
        {"boardlisting/BaseEEPROM", "entriesshort",
         "<?xml version=\"1.0\"?><Entries><BaseEEPROM BaseModel=\"0000000A\" n=\"1\"><X /></BaseEEPROM>"
         "<BaseEEPROM BaseModel=\"0000000B\" n=\"2\" /></Entries>"},
        {"boardlisting/ConEEPROM", "entries", "<?xml version=\"1.0\"?><Entries><ConEEPROM ConModel=\"0B000001\" /></Entries>"},
        {"boardlisting/Key2Name", "entries", "<?xml version=\"1.0\"?><Key2Name><KEY>a b</KEY></Key2Name>"},
        {"enclosurelisting/Key2Name", "ENTRIES", "<?xml version=\"1.0\"?><Key2Name><KEY><![CDATA[c d]]></KEY></Key2Name>"},
        {"boardlisting/Peripherals", "entries", "<Key2Name><KEY Model=\"1\" /></Key2Name>"},
        {"enclosurelisting/Listing", "raw", "<?xml version=\"1.0\"?><EnclosureListing />"},
        {"boardlisting/CrossBoardSamplingRates", "anything", "<?xml version=\"1.0\" encoding=\"utf-8\"?><Rates />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.item);
        EXPECT_EQ(text(c.target, c.item), c.answer);
    }
    auto listings = std::make_shared<ListingDocuments>(*listingDocuments());
    listings->peripheralListing = documentOf("<Peripherals/>");
    installListingDocuments(listings);
    std::string sval = "caller";
    EXPECT_EQ(board_rows::getter(listingPropTable(67), "entries")(0, 0, sval), 0);
    EXPECT_EQ(sval, "") << "no Key2Name";
}

TEST_F(ListingEntries, BeforeStartUpBuiltThem)
{
    clearListingDocuments();
    using Getter = int (*)(int, int, std::string&);
    using board_rows::getter;
    for (const Getter getter : {getter(listingPropTable(55), "entries"), &GetBaseEEPROMEntriesShort_Str,
                                getter(listingPropTable(56), "entries"), getter(listingPropTable(58), "entries"),
                                getter(listingPropTable(63), "entries"), getter(listingPropTable(67), "entries")}) {
        std::string sval = "caller";
        EXPECT_EQ(getter(0, 0, sval), ERROR_BASEEEPROM_FILE_NULL);
        EXPECT_EQ(sval, "caller");
    }
    std::string sval = "caller";
    EXPECT_EQ(getter(listingPropTable(62), "raw")(0, 0, sval), ERR_INTERNAL_ERROR);
    EXPECT_EQ(getter(listingPropTable(60), "rates")(0, 0, sval), ERR_INTERNAL_ERROR);
    EXPECT_EQ(sval, "caller");
}

} // namespace listing_entries_test
