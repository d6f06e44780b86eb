// Requests of the default EEPROM documents ("default/" and a small XML text naming a model and
// a version) on the shipped board listing and a peripheral listing of two devices. An answer
// is the listing's entry of exactly that model and version with every import resolved, the
// same for the request written in another letter case or with blanks around its values; a
// refused request leaves the caller's text alone.
//
// Input: byte 0 picks the listing target, the rest is the text after "default/".

#include "fuzz_target.h"

#include "shipped_listing.h"

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"
#include "qorin_api/top_level_api/services/board_info/config_targets.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <string>

namespace fuzz_e2prom_default_request {

constexpr const char* kPeripherals = "<Peripherals><Listing>"
                                     "<PeripheralDevice Model=\"KM43D\"><EEPROM><Model>KM43D</Model></EEPROM>"
                                     "</PeripheralDevice><PeripheralDevice Model=\"X\"/>"
                                     "</Listing></Peripherals>";

// The listing documents of a started driver, with a peripheral listing of two devices.
class StartedDriverListings {
public:
    StartedDriverListings()
    {
        auto listings = std::make_shared<ListingDocuments>();
        auto peripherals = std::make_shared<pugi::xml_document>();
        peripherals->load_string(kPeripherals);
        listings->peripheralListing = peripherals;
        installListingDocuments(listings);
    }
    ~StartedDriverListings() { clearListingDocuments(); }
    StartedDriverListings(const StartedDriverListings&) = delete;
    StartedDriverListings& operator=(const StartedDriverListings&) = delete;
};

using Getter = PropGetter4;

struct Kind {
    int32_t listingType; // the listing target whose "default/" row answers
    const char* element;
    const char* model;
    const char* version;
};

constexpr Kind kKinds[] = {
    {55, "BaseEEPROM", "BaseModel", "BaseVersion"},
    {56, "ConEEPROM", "ConModel", "ConVersion"},
};

// The getter of the listing target's row that serves the default requests.
Getter defaultRow(const Kind& kind)
{
    return qn_testing::getterOf<Getter>(listingPropTable(kind.listingType), "default/");
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

// A version text: hexadecimal after "0x" or "0X", else decimal, all of it.
std::optional<uint32_t> versionOf(const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::string attributeText(const std::string& value)
{
    std::string escaped;
    for (const char c : value)
        escaped += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;")
                                                                                             : std::string(1, c);
    return escaped;
}

void checkDefault(const Kind& kind, const std::string& request)
{
    const TargetPart board {0, 0, "boardlisting", "boardlisting"};
    const TargetPart item {0, 0, kind.element, kind.element};
    const Getter get = defaultRow(kind);
    std::string answer = "kept";
    const int result = get(board, item, "default/" + request, answer);
    FUZZ_CHECK(result == 0 || result == ERR_PARAM_INVALID || result == ERR_INTERNAL_ERROR);
    if (result != 0) {
        FUZZ_CHECK(answer == "kept");
        return;
    }
    pugi::xml_document asked;
    FUZZ_CHECK(asked.load_string(request.c_str()));
    const pugi::xml_node root = asked.document_element();
    const std::string model = trimmed(root.attribute(kind.model).value());
    const std::string version = trimmed(root.attribute(kind.version).value());

    pugi::xml_document delivered;
    FUZZ_CHECK(delivered.load_string(answer.c_str()));
    const pugi::xml_node entry = delivered.document_element();
    FUZZ_CHECK(std::string(entry.name()) == kind.element);
    FUZZ_CHECK(xpugi::getNodeText(entry.child("BoardInfo").child(kind.model)) == model);
    const std::optional<uint32_t> wanted = versionOf(version);
    FUZZ_CHECK(wanted && versionOf(xpugi::getNodeText(entry.child("BoardInfo").child(kind.version))) == wanted);
    FUZZ_CHECK(!entry.select_node(".//ImportFrom"));

    // The same request in another letter case of its element, with blanks around its values.
    const std::string again = "DEFAULT/<" + fuzz::caseSwapped(kind.element) + " " + kind.model + "=\" " + attributeText(model) +
                              "\t\" " + kind.version + "=\"" + attributeText(version) + " \"/>";
    std::string second;
    FUZZ_CHECK(get(board, item, again, second) == 0);
    FUZZ_CHECK(second == answer);
}

void checkPeripheral(const std::string& request)
{
    const TargetPart board {0, 0, "peripherallisting", "peripherallisting"};
    std::string answer = "kept";
    const int result = GetPeripheralEEPROMDefault_Str(board, board, "default/" + request, answer);
    FUZZ_CHECK(result == 0 || result == ERR_PARAM_INVALID);
    if (result != 0) {
        FUZZ_CHECK(answer == "kept");
        return;
    }
    pugi::xml_document asked;
    FUZZ_CHECK(asked.load_string(request.c_str()));
    const std::string model = xpugi::getNodeText(asked.document_element().child("BaseModel"));
    FUZZ_CHECK(answer == (model == "KM43D" ? "<EEPROM><Model>KM43D</Model></EEPROM>" : ""));
}

} // namespace fuzz_e2prom_default_request

QN_FUZZ_TARGET(e2prom_default_request)
{
    using namespace fuzz_e2prom_default_request;
    if (size < 1)
        return 0;
    const fuzz::ShippedListing listing;
    const StartedDriverListings listings;
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    const std::string request(rest.substr(0, rest.find('\0')));
    switch (data[0] % 3) {
    case 0:
    case 1:
        checkDefault(kKinds[data[0] % 3], request);
        break;
    default:
        checkPeripheral(request);
        break;
    }
    return 0;
}
