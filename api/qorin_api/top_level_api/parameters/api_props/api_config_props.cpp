#include "qorin_api/top_level_api/parameters/api_props/api_config_props.h"

#include "qorin_api/low_level_api/board_mgr/held_pattern_tables.h"
#include "qorin_api/model/config/ao_pattern_geometry.h"
#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/config/exclusive_lock_folder.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/split_string.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <strings.h>
#include <vector>

namespace {

bool isOneOf(const std::string& value, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (::strcasecmp(value.c_str(), word) == 0)
            return true;
    return false;
}

std::optional<int32_t> wholeInt32(const std::string& value)
{
    int32_t number = 0;
    const char* end = value.data() + value.size();
    const auto parsed = std::from_chars(value.data(), end, number);
    if (value.empty() || parsed.ec != std::errc() || parsed.ptr != end)
        return std::nullopt;
    return number;
}

bool isInt32(const std::string& value, int32_t low, int32_t high)
{
    const std::optional<int32_t> number = wholeInt32(value);
    return number && *number >= low && *number <= high;
}

// The pattern memory geometry the simulator answers with, the value in place of its key's
// part, is one that the register holds and the analog-output boards play, and no slot shrunk
// under a table a simulated board holds that the slot holds now (one that waits for a larger
// slot plays in no smaller one either, so it keeps no slot from shrinking); none for any other
// key.
std::optional<bool> fitsPatternGeometry(const std::string& key, const std::string& value)
{
    using namespace ao_pattern_geometry;
    const bool slotBytes = ::strcasecmp(key.c_str(), kSlotBytesKey) == 0;
    if (!slotBytes && ::strcasecmp(key.c_str(), kPhaseWidthKey) != 0)
        return std::nullopt;
    const std::optional<int32_t> number = wholeInt32(value);
    if (!number || *number < 0)
        return false;
    const QorinConfig& config = QorinConfig::instance();
    const Geometry current {static_cast<uint32_t>(config.getInt(kSlotBytesKey)),
                            static_cast<uint32_t>(config.getInt(kPhaseWidthKey))};
    Geometry geometry = current;
    (slotBytes ? geometry.slotBytes : geometry.phaseWidth) = static_cast<uint32_t>(*number);
    return isUsable(geometry) &&
           (geometry.slotBytes >= current.slotBytes ||
            slotSamples(geometry.slotBytes) >= longestSimulatedPatternTable(slotSamples(current.slotBytes)));
}

// Whether the text is a value of the key's type.
bool fitsKey(const std::string& key, const QorinConfig::Entry& entry, const std::string& value)
{
    if (::strcasecmp(key.c_str(), kEnclosureRedirectKey) == 0)
        return value.empty() || isEnclosureRedirectName(value);
    if (::strcasecmp(key.c_str(), kExclusiveLockFolderKey) == 0)
        return value.empty() || trustedLockFolder(value).has_value();
    if (entry.typeName == "bool")
        return isOneOf(value, {"true", "1", "on", "yes", "false", "0", "off", "no"});
    if (entry.typeName == "int") {
        if (::strcasecmp(key.c_str(), "thread/poolsize") == 0)
            return isInt32(value, 0, 129);
        if (const std::optional<bool> fits = fitsPatternGeometry(key, value))
            return *fits;
        return isInt32(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }
    if (entry.typeName == "ApiSimulationMode")
        return value == "SIMMODE_OFF" || value == "SIMMODE_NORMAL" || value == "SIMMODE_FORCE";
    return true;
}

std::string configDocument(bool withValues)
{
    pugi::xml_document document;
    pugi::xml_node driver = document.append_child("driver");
    pugi::xml_node config = driver.append_child("api").append_child("config");
    for (const auto& [key, entry] : QorinConfig::instance().entries()) {
        std::vector<std::string> parts;
        SplitString(key, "/", parts, true);
        pugi::xml_node item;
        if (parts.size() == 1)
            item = config.append_child("item");
        else if (parts.size() == 2)
            item = config.append_child(parts[0].c_str()).append_child("item");
        else
            continue;
        item.append_attribute("name").set_value(parts.back().c_str());
        item.append_attribute("type").set_value(entry.typeName.c_str());
        if (withValues)
            xpugi::setNodeText(item, entry.value);
    }
    return xpugi::toString(driver, false);
}

// The configuration's own documents: every key, as its definition or with its value.
struct ApiConfigFamily;
using ApiConfigRow = prop::Descriptor<ApiConfigFamily>;

struct ApiConfigFamily {
    using Record = QorinConfig;
    using Call = PropCall;

    // Refused: codes.notValid. Document: the whole configuration, with the values when the
    // selector is 1.
    enum class Store : uint8_t { None, Refused };
    enum class Show : uint8_t { None, Document };

    static constexpr PropListExpander boardList = nullptr;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t setParts(const ApiConfigRow& row, const TargetPart&, const TargetPart&, const std::string&,
                            const std::string&)
    {
        return row.codes.notValid;
    }
    static int32_t getParts(const ApiConfigRow& row, const TargetPart&, const TargetPart&, const std::string&,
                            std::string& out)
    {
        out = configDocument(row.selector == 1);
        return 0;
    }
};

constexpr prop::Direction kParts {.lists = prop::Lists::Single, .parts = true};

constexpr ApiConfigRow configDocumentRow(const char* name, int32_t withValues)
{
    return {.name = name,
            .codes = {.notValid = ERR_NOT_SUPPORTED_FUNCTION},
            .store = ApiConfigFamily::Store::Refused,
            .show = ApiConfigFamily::Show::Document,
            .selector = withValues,
            .set = kParts,
            .get = kParts};
}

constexpr std::array<ApiConfigRow, 2> kDocumentRows {{configDocumentRow("Definition", 0), configDocumentRow("Listing", 1)}};
constexpr auto kDocumentEntries = prop::handlerEntries<ApiConfigFamily, kDocumentRows>();

// Not rows: every other name is a key, of the group the target's part names.
constexpr PropHandlerEntry kKeyRow {{kFormParts, kListRefused, nullptr, kListRefused, nullptr, &SetApiConfig_Str},
                                    {kFormParts, kListRefused, nullptr, kListRefused, nullptr, &GetApiConfig_Str},
                                    "",
                                    false,
                                    true};

constexpr std::array<PropHandlerEntry, 3> kApiConfigRows {{kDocumentEntries[0], kDocumentEntries[1], kKeyRow}};

} // namespace

std::string apiConfigKey(const TargetPart& stgt, const std::string& item)
{
    const std::string& written = stgt.written;
    const std::string& keyword = stgt.keyword;
    std::string group;
    if (keyword.size() < written.size()) {
        size_t same = 0;
        while (same < keyword.size() &&
               std::tolower(static_cast<unsigned char>(keyword[same])) ==
                   std::tolower(static_cast<unsigned char>(written[same])))
            ++same;
        group = written.substr(same);
    }
    return fmt::format("{}/{}", group, item);
}

int32_t GetApiConfig_Str(const TargetPart&, const TargetPart& stgt, const std::string& pcTarget, std::string& sval)
{
    const std::string key = apiConfigKey(stgt, pcTarget);
    const QorinConfig& config = QorinConfig::instance();
    if (!config.contains(key))
        return ERROR_API_CONFIG_KEY_NOT_FOUND;
    sval = config.getString(key);
    return 0;
}

int32_t SetApiConfig_Str(const TargetPart&, const TargetPart& stgt, const std::string& pcTarget,
                         const std::string& sval)
{
    const std::string key = apiConfigKey(stgt, pcTarget);
    QorinConfig& config = QorinConfig::instance();
    const auto entry = config.entries().find(key);
    if (entry == config.entries().end())
        return ERROR_API_CONFIG_KEY_NOT_FOUND;
    if (!fitsKey(key, entry->second, sval))
        return ERR_PARAM_INVALID;
    config.setValue(key, sval);
    return 0;
}

PropHandlerTable apiConfigPropTable()
{
    return kApiConfigRows;
}
