#include "qorin_api/top_level_api/parameters/sim_config/simulated_definitions.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <pugixml.hpp>
#include <strings.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <optional>
#include <sstream>

namespace sim_definitions_detail {

constexpr int kDemoEnclosure = 64;
constexpr int kDemoBoard = 128;

// 32-bit hexadecimal with an optional "0x"; the whole text, else 0.
uint32_t hexForm(const std::string& text)
{
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (prefixed ? 2 : 0);
    const char* last = text.data() + text.size();
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, 16);
    return error == std::errc() && end == last && first != last ? value : 0;
}

// The whole text in the parser's form, else 0.
template <class T>
T parsedOrZero(bool (*parse)(const std::string&, T&, T), const std::string& text)
{
    T value = 0;
    parse(text, value, 0);
    return value;
}

int32_t signedForm(const std::string& text)
{
    return parsedOrZero<int32_t>(&uni::parseInt32, text);
}

uint32_t unsignedForm(const std::string& text)
{
    return parsedOrZero<uint32_t>(&uni::parseUInt32, text);
}

// The text content of the child element, trimmed; nothing when it is absent.
std::optional<std::string> childText(const pugi::xml_node& parent, const char* name)
{
    const pugi::xml_node child = parent.child(name);
    if (!child)
        return std::nullopt;
    return xpugi::getDeepText(child);
}

std::optional<std::string> attributeText(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    return xpugi::getAttributeText(attribute);
}

// The number after "ID" at the start of the name: a decimal prefix with an optional sign.
std::optional<long> entryNumber(const char* name)
{
    const char* rest = name + 2;
    if (*rest != '+' && *rest != '-' && (*rest < '0' || *rest > '9'))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(rest, &end, 10);
    if (end == rest || (end == rest + 1 && (*rest == '+' || *rest == '-')) || errno != 0)
        return std::nullopt;
    return value;
}

bool startsWithId(const char* name)
{
    return name[0] == 'I' && name[1] == 'D';
}

bool parseDocument(const std::string& definitions, pugi::xml_document& document)
{
    return document.load_string(definitions.c_str()) && document.document_element();
}

// A family by the enclosure listing's name, or by one of the simulation's other spellings.
uint32_t familyOf(const std::string& text)
{
    for (const EncFamilyRow& row : kEncFamilies) {
        if (!row.name.empty() && text == row.name)
            return row.code;
    }
    if (text == "TIRVO" || text == "PEL[TRA]")
        return ENC_FAMILY_PELTRA;
    if (text == "MORV[PA]")
        return ENC_FAMILY_MORVPA;
    return ENC_FAMILY_UNKNOWN;
}

void applyEnclosureKey(QorinEnclosure& enclosure, const pugi::xml_node& key)
{
    if (const auto name = attributeText(key, "EncName"))
        enclosure.setEncIdent(hexForm(*name));
    if (const auto slots = childText(key, "UserSlotCnt"))
        enclosure.setUserSlotCnt(signedForm(*slots));
    if (const auto offset = childText(key, "SlotNoOffset"))
        enclosure.setSlotNoOffset(signedForm(*offset));
    if (const auto controller = childText(key, "Controller")) {
        const int32_t value = signedForm(*controller);
        if (value <= 0) {
            enclosure.setEncFamily(ENC_FAMILY_KALO2);
        } else {
            enclosure.setEncFamily(ENC_FAMILY_KALO3);
            enclosure.setController(value);
        }
    }
    if (const auto family = childText(key, "EncFamily"))
        enclosure.setEncFamily(familyOf(*family));
}

// The options the catalogue lists for the type and version, from the entry's elements or the
// catalogue's defaults; empty when type or version is missing or not catalogued.
std::vector<EncOption> enclosureOptions(const QorinEnclosureMgr& enclosures, const pugi::xml_node& entry,
                                        int32_t type, int32_t version)
{
    std::vector<EncOption> options;
    if (type == -1 || version == -1)
        return options;
    const EncOptionCatalogueEntry* table = enclosures.findOptionCatalogueEntry(type, version);
    if (table == nullptr)
        return options;
    for (const EncOptionDesc& option : table->options) {
        const int32_t code = enclosures.getOptionIdByType(type, version, option.name);
        int32_t value = option.defaultValue;
        if (const auto text = childText(entry, option.name.c_str()))
            value = enclosures.getOptionValueByType(type, version, code, *text);
        options.push_back({static_cast<uint32_t>(code), 0, {static_cast<uint16_t>(value)}});
    }
    return options;
}

void applyEnclosureEntry(QorinEnclosureMgr& enclosures, const pugi::xml_node& entry, int n)
{
    QorinEnclosure& enclosure = enclosures.getEnclosure(n);
    if (const pugi::xml_node key = entry.child("KEY"))
        applyEnclosureKey(enclosure, key);
    if (const auto serial = childText(entry, "SerialNumber")) {
        const uint32_t value = hexForm(*serial);
        enclosure.setSerialNumber(value == 0xFFFFFFFF ? static_cast<uint32_t>(n + 1) : value);
    }
    if (const auto userData = childText(entry, "UserData"))
        enclosure.setUserData(*userData);
    const auto typeText = childText(entry, "EncType");
    const auto versionText = childText(entry, "EncVersion");
    const int32_t type = typeText ? static_cast<int32_t>(unsignedForm(*typeText)) : -1;
    const int32_t version = versionText ? static_cast<int32_t>(unsignedForm(*versionText)) : -1;
    enclosure.setEncType(type);
    enclosure.setEncVersion(version);
    enclosure.setOptions(enclosureOptions(enclosures, entry, type, version));
}

// Hex attribute that reads as 0xFFFFFFFF when absent or empty.
uint32_t hexOrNone(const pugi::xml_node& key, const char* name)
{
    const auto text = attributeText(key, name);
    return text && !text->empty() ? hexForm(*text) : 0xFFFFFFFF;
}

// Seconds as a decimal floating-point text to microseconds; 0 for anything else.
uint64_t microsecondsOf(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double seconds = 0.0;
    in >> seconds;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(seconds) || seconds < 0.0 ||
        seconds > 1.8e13)
        return 0;
    return static_cast<uint64_t>(std::llround(seconds * 1e6));
}

void applyBoardEntry(SimulationInfo& block, const pugi::xml_node& entry)
{
    const auto enclosure = childText(entry, "EncNumber");
    block.EncNumber = enclosure ? static_cast<int32_t>(unsignedForm(*enclosure)) : -1;
    const auto slot = childText(entry, "SlotNumber");
    block.SlotNumber = slot ? signedForm(*slot) : -1;
    const auto segment = childText(entry, "SegmentNo");
    block.SegmentNo = segment ? static_cast<int32_t>(unsignedForm(*segment)) : -1;

    if (const pugi::xml_node key = entry.child("KEY")) {
        if (const auto model = attributeText(key, "BaseModel"))
            block.BaseModel = hexForm(*model);
        block.BaseVersion = hexOrNone(key, "BaseVersion");
        if (const auto model = attributeText(key, "ConModel"))
            block.ConModel = hexForm(*model);
        block.ConVersion = hexOrNone(key, "ConVersion");
        block.FeatureSet = hexOrNone(key, "FeatureSet");
        block.BoardName = "Unknown Simulated";
        block.DeviceText = "Simulation";
        QorinChannelCounts& counts = block.ChannelCounts;
        counts.ai = counts.cnt = counts.dio = counts.can = counts.boardCnt = counts.aref = 0;
    }

    block.CANDataFile = childText(entry, "CANDataFile").value_or("");
    block.NMEADataFile = childText(entry, "NMEADataFile").value_or("");
    const auto start = childText(entry, "NMEAStartTime");
    block.NMEAStartTime = start ? microsecondsOf(*start) : 0;
    block.ConnectorBlock = childText(entry, "ConnectorBlock").value_or("");
    block.FWRevision = hexForm(childText(entry, "FWRevision").value_or(""));
    block.SerialNumber = hexForm(childText(entry, "SerialNumber").value_or(""));
    block.ConSerialNumber = hexForm(childText(entry, "ConSerialNumber").value_or(""));
    block.SimType = ParseSimType(childText(entry, "SimType").value_or(""));
    block.OperationMode = childText(entry, acqprop::OperationMode).value_or("");
    if (const pugi::xml_node modules = entry.child("ChannelModules")) {
        block.ChannelModules.clear();
        for (const pugi::xml_node module : modules.children()) {
            if (module.type() != pugi::node_element)
                continue;
            const std::string text = xpugi::getDeepText(module);
            if (!text.empty())
                block.ChannelModules[module.name()] = text;
        }
    }
}

// The listing KEY row for a controller: the first row of that base model, or the one with the
// highest feature set.
pugi::xml_node controllerKey(const pugi::xml_node& key2Name, const char* baseModel)
{
    const pugi::xpath_node_set rows =
        key2Name.select_nodes(fmt::format("KEY[@BaseModel='{}']", baseModel).c_str());
    if (rows.empty())
        return {};
    pugi::xml_node candidate = rows.first().node();
    uint32_t best = 0;
    for (const pugi::xpath_node& row : rows) {
        const std::string text = xpugi::getAttributeText(row.node().attribute("FeatureSet"));
        const uint32_t value = hexForm(text);
        if (value > best) {
            best = value;
            candidate = row.node();
        }
    }
    return candidate;
}

void appendControllerEntries(pugi::xml_node root)
{
    const QorinEnclosure& first = QorinEnclosureMgr::instance()->getEnclosure(0);
    const uint32_t family = first.getEncFamily();
    if (family != ENC_FAMILY_KALO3 && family != ENC_FAMILY_MORVPA)
        return;
    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    if (!listing)
        return;
    const pugi::xml_node key2Name = listing->document_element().child("Key2Name");
    const auto existing = static_cast<int64_t>(root.select_nodes("*[starts-with(local-name(), 'ID')]").size());
    // At most one controller per slot of the enclosure.
    const int32_t controllers = std::min<int32_t>(first.getController(), QorinEnclosure::kSlotCount);
    for (int32_t g = 1; g <= controllers; ++g) {
        const char* model = family == ENC_FAMILY_MORVPA ? "8200000D" : (g == 1 ? "8200000C" : "8200000B");
        const pugi::xml_node key = controllerKey(key2Name, model);
        if (!key)
            continue;
        pugi::xml_node entry = root.append_child(fmt::format("ID{}", existing - 1 + g).c_str());
        entry.append_copy(key);
        entry.append_child("EncNumber").text().set("0");
        entry.append_child("SlotNumber").text().set(g == 1 ? "0" : "-1");
        entry.append_child("SegmentNo").text().set(fmt::format("{}", g).c_str());
        entry.append_child("FWRevision").text().set("0000");
        entry.append_child("SerialNumber").text().set("12345678");
        entry.append_child("ConSerialNumber").text().set("00000000");
    }
}

void checkSlots()
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    enclosures.clearSlotValues();
    const int count = std::min(deviceTable().count, kDeviceTableSize);
    for (int i = 0; i < count; ++i) {
        SimulationInfo& block = getBoardInfoBlock(i);
        const int32_t slot = block.SlotNumber;
        if (slot == 0 || slot == -1)
            continue;
        if (slot == 1) {
            block.SlotNumber = -1;
            continue;
        }
        QorinEnclosure& enclosure = enclosures.getEnclosure(block.EncNumber);
        if (enclosure.getSlotValue(static_cast<uint32_t>(slot)) != 0)
            block.SlotNumber = -1;
        else
            enclosure.setSlotValue(static_cast<uint32_t>(slot), 1);
    }
}

} // namespace sim_definitions_detail

using namespace sim_definitions_detail;

int ApplySimulatedEnclosures(const std::string& definitions, bool keepCount)
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    if (!keepCount)
        enclosures.setEnclosureCount(0);
    pugi::xml_document document;
    if (!parseDocument(definitions, document))
        return ERROR_XML_PARSING_FAILED;
    for (const pugi::xml_node entry : document.document_element().children()) {
        if (entry.type() != pugi::node_element || !startsWithId(entry.name()))
            continue;
        long n = 0;
        if (::strncasecmp(entry.name(), "IDDEMO", 6) == 0) {
            n = kDemoEnclosure;
        } else if (const auto number = entryNumber(entry.name())) {
            n = *number;
        } else {
            continue;
        }
        if (n >= 0 && n <= kDemoEnclosure)
            applyEnclosureEntry(enclosures, entry, static_cast<int>(n));
        if (!keepCount)
            enclosures.incrementEnclosureCount();
    }
    return ERR_NONE;
}

int ApplySimulatedBoards(const std::string& definitions, bool keepCount)
{
    pugi::xml_document document;
    if (!parseDocument(definitions, document))
        return ERROR_XML_PARSING_FAILED;
    if (!keepCount)
        deviceTable().count = 0;
    const pugi::xml_node root = document.document_element();
    appendControllerEntries(root);
    for (const pugi::xml_node entry : root.children()) {
        if (entry.type() != pugi::node_element || !startsWithId(entry.name()))
            continue;
        long n = 0;
        if (std::string(entry.name()) == "IDDEMO") {
            n = kDemoBoard;
        } else if (const auto number = entryNumber(entry.name()); number && *number < kDemoBoard) {
            n = *number;
        } else {
            continue;
        }
        if (n < 0) {
            QORIN_LOG_WARNING("Simulated board entry skipped, its number is negative:  const char* name = '{}',",
                              entry.name());
            continue;
        }
        applyBoardEntry(getBoardInfoBlock(static_cast<int>(n)), entry);
        // The table holds no more boards than it has records.
        if (!keepCount && deviceTable().count < kDeviceTableSize)
            ++deviceTable().count;
    }
    if (!keepCount)
        checkSlots();
    return ERR_NONE;
}

namespace sim_definitions_detail {

// The "IDDEMO" entry of a virtual target's key; the "ID<n>" entries are logged and left alone.
template <class Apply>
int applyDemoEntry(const std::string& key, bool (*isDemo)(const char*), Apply apply)
{
    pugi::xml_document document;
    if (!parseDocument(key, document))
        return ERROR_XML_PARSING_FAILED;
    for (const pugi::xml_node entry : document.document_element().children()) {
        if (entry.type() != pugi::node_element || !startsWithId(entry.name()))
            continue;
        if (isDemo(entry.name()))
            apply(entry);
        else
            QORIN_LOG_WARNING("Virtual target key entry ignored, only IDDEMO is taken:  const char* name = '{}',",
                              entry.name());
    }
    return ERR_NONE;
}

} // namespace sim_definitions_detail

int ApplyVirtualEnclosureKey(const std::string& key)
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    return applyDemoEntry(
        key, [](const char* name) { return ::strncasecmp(name, "IDDEMO", 6) == 0; },
        [&](const pugi::xml_node& entry) { applyEnclosureEntry(enclosures, entry, kDemoEnclosure); });
}

int ApplyVirtualBoardKey(const std::string& key)
{
    return applyDemoEntry(
        key, [](const char* name) { return std::string(name) == "IDDEMO"; },
        [](const pugi::xml_node& entry) { applyBoardEntry(getBoardInfoBlock(kDemoBoard), entry); });
}
