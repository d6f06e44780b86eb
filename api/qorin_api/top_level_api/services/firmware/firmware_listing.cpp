#include "qorin_api/top_level_api/services/firmware/firmware_listing.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace firmware_listing_detail {

constexpr int kMaxBoardNo = 128;

bool sameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The scan format "%X": leading blanks, an optional 0x, as many hex digits as follow.
std::optional<uint32_t> scanHex(const char* text)
{
    unsigned value = 0;
    if (text == nullptr || std::sscanf(text, "%X", &value) != 1)
        return std::nullopt;
    return value;
}

// A whole text that is a decimal floating-point number; 0 otherwise.
double estimatedTime(pugi::xml_node element)
{
    const char* text = element.text().get();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && *end == '\0' ? value : 0.0;
}

std::string serialiseRaw(const pugi::xml_document& document)
{
    return xpugi::toFormattedString(document, pugi::format_raw);
}

std::string revisionText(FirmwareTarget target, uint32_t revision)
{
    return target == FirmwareTarget::MCU ? fmt::format("{:08X}", revision) : fmt::format("{:04X}", revision);
}

std::string timeText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The listing, or null when it is missing.
DocumentCache::DocumentPtr listing()
{
    try {
        return DocumentCache::firmwareListing();
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

// The History elements of every KEY directly below the document element, in document order.
template <class Visit>
void forEachHistory(const pugi::xml_document& listing, Visit visit)
{
    for (pugi::xml_node key : listing.document_element().children("KEY")) {
        for (pugi::xml_node history : key.children("History")) {
            if (!visit(history))
                return;
        }
    }
}

} // namespace firmware_listing_detail

using namespace firmware_listing_detail;

FirmwareTarget ParseFirmwareTarget(const std::string& name)
{
    if (sameName(name, "Base"))
        return FirmwareTarget::Base;
    if (sameName(name, "Con"))
        return FirmwareTarget::Con;
    if (sameName(name, "MCU"))
        return FirmwareTarget::MCU;
    return FirmwareTarget::Other;
}

int GetInstalledFirmwareRevision(int nBoardNo, FirmwareTarget target, uint32_t& revision)
{
    try {
        if (target != FirmwareTarget::Base && target != FirmwareTarget::MCU)
            throw std::runtime_error("Unexpected firmware target");
        const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(nBoardNo)->getDeviceRecord();
        if (record == nullptr)
            throw std::runtime_error("Raw board unavailable");
        revision = target == FirmwareTarget::Base ? record->BoardFWRevision
                                                  : static_cast<uint32_t>(record->m_mcu_fw_version);
        return 0;
    } catch (const std::runtime_error&) {
        return ERR_INTERNAL_ERROR;
    }
}

std::string BuildFirmwareKeyQuery(int nBoardNo, const std::string& subTarget)
{
    const char* type = sameName(subTarget, "base") ? "FPGA" : sameName(subTarget, "mcu") ? "MCU" : nullptr;
    const QorinDeviceRecord* record = nBoardNo >= 0 && nBoardNo <= kMaxBoardNo ? deviceRecord(nBoardNo) : nullptr;
    if (type == nullptr || record == nullptr)
        return {};
    // Two blanks before the first "and", as the listing's users have always sent it.
    return fmt::format("//KEY[contains(BaseModel,'{:08X}')  and contains(Target,'Base') and contains(Type,'{}')]",
                       static_cast<uint32_t>(record->m_base_model), type);
}

void FindFirmwareKeys(int nBoardNo, const std::string& subTarget, const pugi::xml_document& listing,
                      pugi::xpath_node_set& keys, bool& found)
{
    const std::string query = BuildFirmwareKeyQuery(nBoardNo, subTarget);
    if (query.empty())
        return;
    pugi::xpath_node_set matches = listing.select_nodes(query.c_str());
    found = !matches.empty();
    if (found)
        keys = std::move(matches);
}

int PickFirmwareKey(const std::string& subTarget, const pugi::xpath_node_set& keys, pugi::xml_node& key)
{
    const char* versionName = sameName(subTarget, "base") ? "BaseVersion" : sameName(subTarget, "mcu") ? "MCUVersion" : "";
    key = {};
    for (const pugi::xpath_node& match : keys) {
        const std::string version = xpugi::getNodeText(match.node().child(versionName));
        uint32_t value = 1;
        if (version.empty() || (uni::parseHexOrDecimal32(version, value, 1) && value == 0)) {
            key = match.node();
            break;
        }
    }
    return 0;
}

namespace firmware_listing_detail {

// Steps 4 to 9 of the selection on the chosen KEY.
int selectHistory(int nBoardNo, const std::string& subTarget, pugi::xml_node key, uint32_t wantedArgument,
                  bool revisionGiven, bool force, FirmwareSelection& selection)
{
    std::optional<uint32_t> wanted;
    if (revisionGiven) {
        wanted = wantedArgument;
    } else if (const std::string recommended = xpugi::getNodeText(key.child("FWRevision")); !recommended.empty()) {
        wanted = scanHex(recommended.c_str());
    }
    selection.type = key.child("Type");
    if (nBoardNo < 0 || nBoardNo > kMaxBoardNo)
        return 0;

    pugi::xml_node chosen;
    pugi::xml_node best;
    uint32_t bestRevision = 0;
    for (pugi::xml_node history : key.children("History")) {
        const pugi::xml_attribute attribute = history.attribute("FWRevision");
        const std::optional<uint32_t> revision = attribute ? scanHex(attribute.value()) : std::nullopt;
        if (!revision)
            continue;
        if (wanted && *wanted == *revision) {
            selection.revision = *revision;
            chosen = history;
            break;
        }
        if (!revisionGiven && *revision > bestRevision) {
            bestRevision = *revision;
            selection.revision = *revision;
            best = history;
        }
    }
    if (!chosen) {
        uint32_t installed = 0;
        const bool read = GetInstalledFirmwareRevision(nBoardNo, ParseFirmwareTarget(subTarget), installed) == 0;
        if (force || (read && bestRevision > installed))
            chosen = best;
    }
    if (!chosen) {
        selection.fileName.clear();
        return 0;
    }
    selection.history = chosen;
    int result = 0;
    if (const pugi::xml_node file = chosen.child("FileName"); !file)
        result = WARNING_FIRMWARE_FILE_NOT_FOUND;
    else
        selection.fileName = xpugi::getNodeTextRaw(file);
    const pugi::xml_node time = chosen.child("EstimatedUpdateTime");
    selection.estimatedTime = time ? estimatedTime(time) : 0.0;
    return result;
}

} // namespace firmware_listing_detail

int SelectFirmwareFromListing(int nBoardNo, const std::string& subTarget, uint32_t wanted, bool revisionGiven,
                              bool force, FirmwareSelection& selection)
{
    selection.listing = listing();
    if (!selection.listing)
        return ERROR_LISTING_FILE_NOT_FOUND;
    pugi::xpath_node_set keys;
    bool found = false;
    FindFirmwareKeys(nBoardNo, subTarget, *selection.listing, keys, found);
    if (!found)
        return WARNING_FIRMWARE_MODEL_NOT_FOUND;
    pugi::xml_node key;
    PickFirmwareKey(subTarget, keys, key);
    if (!key)
        return WARNING_FIRMWARE_REVISION_NOT_FOUND;
    return selectHistory(nBoardNo, subTarget, key, wanted, revisionGiven, force, selection);
}

int CheckFirmware(int nBoardNo, const std::string& subTarget, std::string& text)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Firmware");
    const FirmwareTarget target = ParseFirmwareTarget(subTarget);
    uint32_t installed = 0;
    const bool read = GetInstalledFirmwareRevision(nBoardNo, target, installed) == 0;
    root.append_child("InstalledVersion").text().set(read ? revisionText(target, installed).c_str() : "");

    FirmwareSelection selection;
    const int result = SelectFirmwareFromListing(nBoardNo, subTarget, 0, false, false, selection);
    if (result == 0) {
        root.append_child("LatestVersion").text().set(revisionText(target, selection.revision).c_str());
        root.append_child("FileName").text().set(selection.fileName.c_str());
        root.append_child("EstimatedUpdateTime").text().set(timeText(selection.estimatedTime).c_str());
        root.append_child("Type").text().set(selection.type.text().get());
    }
    text = serialiseRaw(document);
    if (result != 0)
        return result;
    if (installed < selection.revision)
        return WARNING_INSTALLED_OLDER;
    if (installed > selection.revision)
        return WARNING_INSTALLED_NEWER;
    return 0;
}

pugi::xml_node FindListedFirmwareFile(const pugi::xml_document& listing, const std::string& value)
{
    pugi::xml_node found;
    forEachHistory(listing, [&](pugi::xml_node history) {
        const pugi::xml_node file = history.child("FileName");
        if (!file)
            return false;
        if (xpugi::getNodeTextRaw(file) == value)
            found = history;
        return !found;
    });
    return found;
}

int GetFirmwareRevisions_Str(const TargetPart& board, const TargetPart& item, const std::string&, std::string& out)
{
    if (static_cast<uint32_t>(board.nNo) > kMaxBoardNo)
        return ERR_BOARD_NOT_FOUND;
    const DocumentCache::DocumentPtr document = listing();
    if (!document)
        return ERROR_LISTING_FILE_NOT_FOUND;
    pugi::xpath_node_set keys;
    bool found = false;
    FindFirmwareKeys(board.nNo, item.written, *document, keys, found);
    if (!found)
        return WARNING_FIRMWARE_MODEL_NOT_FOUND;
    pugi::xml_node key;
    PickFirmwareKey(item.written, keys, key);
    pugi::xml_document histories;
    pugi::xml_node root = histories.append_child("Histories");
    for (pugi::xml_node history : key.children("History"))
        root.append_copy(history);
    out = serialiseRaw(histories);
    return 0;
}

int BuildFirmwareFileList(pugi::xml_document& document)
{
    const DocumentCache::DocumentPtr source = listing();
    pugi::xml_node root = document.append_child("FileList");
    if (!source || !root)
        return ERR_INTERNAL_ERROR;
    bool appended = true;
    for (pugi::xml_node key : source->document_element().children("KEY")) {
        for (pugi::xml_node history : key.children("History")) {
            if (const pugi::xml_node file = history.child("FileName"); file)
                appended = appended && root.append_child("File").text().set(xpugi::getNodeText(file).c_str());
        }
    }
    return appended ? 0 : ERR_INTERNAL_ERROR;
}

int GetFirmwareFileListing_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      uni::log::intItem(" int nChannelNo = %d,", nChannelNo),
                      uni::log::TextItem {" std::string sval = '%s',", sval});
    pugi::xml_document document;
    const int result = BuildFirmwareFileList(document);
    if (result == 0)
        sval = serialiseRaw(document);
    logNonZero(qorinTraceScope, result);
    return result;
}
