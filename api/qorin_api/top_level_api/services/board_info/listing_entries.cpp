#include "qorin_api/top_level_api/services/board_info/listing_entries.h"

#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace listing_entries {

using ListingField = std::shared_ptr<const pugi::xml_document> ListingDocuments::*;

std::shared_ptr<const pugi::xml_document> listingOf(ListingField field)
{
    const std::shared_ptr<const ListingDocuments> listings = listingDocuments();
    return listings ? (*listings).*field : nullptr;
}

// The document's text into sval: 0, or `missing` while start-up has not built it.
int answerDocument(ListingField field, std::string& sval, int missing)
{
    const auto document = listingOf(field);
    if (!document)
        return missing;
    sval = xpugi::toString(*document, false);
    return 0;
}

ListingField listingField(int32_t listing)
{
    switch (listing) {
    case kListingConEeprom:
        return &ListingDocuments::conEepromListing;
    case kListingKey2Name:
        return &ListingDocuments::key2NameListing;
    case kListingEncKey2Name:
        return &ListingDocuments::encKey2NameListing;
    case kListingEnclosure:
        return &ListingDocuments::enclosureListing;
    case kListingSamplingRates:
        return &ListingDocuments::listing6;
    case kListingPeripheral:
        return &ListingDocuments::peripheralListing;
    default:
        return &ListingDocuments::baseEepromListing;
    }
}

// "%X": leading blanks and an optional "0x" allowed, digits of either case up to the first other
// character; nothing when no digit follows.
std::optional<uint32_t> hexModel(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && std::isxdigit(static_cast<unsigned char>(text[2])))
        text += 2;
    uint32_t value = 0;
    const char* digit = text;
    for (; std::isxdigit(static_cast<unsigned char>(*digit)); ++digit) {
        const char c = *digit;
        value = value << 4 | static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    if (digit == text)
        return std::nullopt;
    return value;
}

} // namespace listing_entries

using namespace listing_entries;

std::shared_ptr<pugi::xml_document> MakeShortBaseEEPROMEntries(const pugi::xml_document& listing)
{
    auto reduced = xpugi::newDocument();
    pugi::xml_node entries = reduced->append_child("Entries");
    std::set<uint32_t> seen;
    for (const pugi::xpath_node& selected : listing.select_nodes("Entries/BaseEEPROM")) {
        const pugi::xml_node entry = selected.node();
        const pugi::xml_attribute model = entry.attribute("BaseModel");
        if (entry.type() != pugi::node_element || !model)
            continue;
        const std::optional<uint32_t> code = hexModel(model.value());
        if (code && seen.insert(*code).second)
            entries.append_copy(entry);
    }
    return reduced;
}

int answerListing(int32_t listing, bool oneLine, std::string& sval, int missing)
{
    const int result = answerDocument(listingField(listing), sval, missing);
    if (result == 0 && oneLine)
        std::replace_if(sval.begin(), sval.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return result;
}

int answerListingNode(int32_t listing, const char* path, std::string& sval, int missing)
{
    const auto document = listingOf(listingField(listing));
    if (!document)
        return missing;
    sval = xpugi::toString(document->first_element_by_path(path), false);
    return 0;
}

int GetBaseEEPROMEntriesShort_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    const auto listing = listingOf(&ListingDocuments::baseEepromListing);
    if (!listing)
        return ERROR_BASEEEPROM_FILE_NULL;
    sval = xpugi::toString(*MakeShortBaseEEPROMEntries(*listing), false);
    return 0;
}
