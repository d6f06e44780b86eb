#include "qorin_api/top_level_api/channels/teds_props/teds_text_handlers.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_prop_support.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>

namespace teds_text {
namespace {

constexpr size_t kRomCodeBytes = 8;

void appendHex(std::string& out, const uint8_t* first, const uint8_t* last)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (; first != last; ++first) {
        out += kDigits[*first >> 4];
        out += kDigits[*first & 0xF];
    }
}

// Where a memory word lies in the bytes read: region, first byte and byte count.
struct WordPlace {
    uint32_t region;
    size_t first;
    size_t bytes;
};

// The words after the mapping: the region index of a word past the last region is refused
// with ERROR_TEDS_ADDRESS by the caller.
WordPlace placeOf(const teds::IfTEDSData& data, int n)
{
    const auto [region, word] = MapTedsWordAddress(data, static_cast<uint32_t>(n));
    if (region >= data.getMemoryRegionCount())
        return {region, 0, 0};
    const size_t bytes = data.getPageSize(region);
    return {region, static_cast<size_t>(word) * bytes, bytes};
}

} // namespace
} // namespace teds_text

using namespace teds_text;

int ParseTedsMemIndex(const std::string& item, int* n)
{
    std::string lower = item;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::sscanf(lower.c_str(), "tedsmem%d", n);
}

std::pair<uint32_t, uint32_t> MapTedsWordAddress(const teds::IfTEDSData& data, uint32_t n)
{
    const uint32_t regions = data.getMemoryRegionCount();
    uint64_t before = 0;
    for (uint32_t region = 0; region < regions; ++region) {
        const uint32_t words = data.getPageCount(region);
        if (n < before + words)
            return {region, static_cast<uint32_t>(n - before)};
        before += words;
    }
    return {regions, 0};
}

int32_t SetTEDSTedsType_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string&)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo));
    QORIN_LOG_FUNC_CALL();
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERROR_TEDS_WRITE_SUPPORT));
    return ERROR_TEDS_WRITE_SUPPORT;
}

int32_t GetTEDSTedsType_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                            std::string& sval)
{
    QN_TEDS_TARGET_TRACE(tgt, subtgt, item_str, (::uni::log::TextItem {" std::string sval = '%s',", sval}));
    QORIN_LOG_FUNC_CALL();
    sval.clear();
    if (subtgt.nType != kTedsChannelType)
        return ERROR_TEDS_NOT_SUPPORTED;
    const auto access = tedsAccessOf(tgt.nNo);
    if (!access) {
        logNonZero(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
        return ERROR_TEDS_NOT_SUPPORTED;
    }
    teds::TEDSData data;
    const int32_t result = access->identifyTEDS(data, tgt.nNo, subtgt.nNo);
    if (result != 0) {
        logNonZero(qorinTraceScope, result);
        return result;
    }
    teds::rompagedata_t rom = data.getROMCode();
    if (rom.size() < kRomCodeBytes) {
        logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        return ERROR_TEDS_DATA_INVALID;
    }
    // The serial number's bytes come last stored first, family code and CRC stay in place.
    std::reverse(rom.begin() + 1, rom.begin() + 7);
    appendHex(sval, rom.data(), rom.data() + rom.size());
    return 0;
}

int32_t GetTEDSTedsMem_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                           std::string& sval)
{
    QN_TEDS_TARGET_TRACE(tgt, subtgt, item_str, (::uni::log::TextItem {" std::string sval = '%s',", sval}));
    QORIN_LOG_FUNC_CALL();
    sval.clear();
    if (item_str.empty()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        return ERROR_TEDS_DATA_INVALID;
    }
    if (subtgt.nType != kTedsChannelType)
        return ERROR_TEDS_NOT_SUPPORTED;
    int n = 0;
    if (ParseTedsMemIndex(item_str, &n) != 1) {
        logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        return ERROR_TEDS_DATA_INVALID;
    }
    const auto access = tedsAccessOf(tgt.nNo);
    if (!access) {
        logNonZero(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
        return ERROR_TEDS_NOT_SUPPORTED;
    }
    const auto data = std::make_shared<teds::TEDSData>();
    const int32_t read = access->readTEDS(data, tgt.nNo, subtgt.nNo, 0);
    logNonZero(qorinTraceScope, read);
    const WordPlace place = placeOf(*data, n);
    if (place.region >= data->getMemoryRegionCount()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_ADDRESS);
        return ERROR_TEDS_ADDRESS;
    }
    const teds::rompagedata_t bytes = data->hasMemoryData(place.region) ? data->getMemoryData(place.region)
                                                                        : teds::rompagedata_t {};
    if (bytes.empty())
        return read;
    if (place.first + place.bytes > bytes.size()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_ADDRESS);
        return ERROR_TEDS_ADDRESS;
    }
    appendHex(sval, bytes.data() + place.first, bytes.data() + place.first + place.bytes);
    return read;
}

int32_t SetTEDSTedsMem_Str(const TargetPart& tgt, const TargetPart& subtgt, const std::string& item_str,
                           const std::string& String)
{
    QN_TEDS_TARGET_TRACE(
        tgt, subtgt, item_str,
        (::uni::log::CStringItem {" char* String = '%s' (0x%p),", " char* String = %s (0x%p),", String.c_str()}));
    QORIN_LOG_FUNC_CALL();
    if (item_str.empty()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        return ERROR_TEDS_DATA_INVALID;
    }
    if (subtgt.nType != kTedsChannelType)
        return ERROR_TEDS_NOT_SUPPORTED;
    int n = 0;
    if (ParseTedsMemIndex(item_str, &n) != 1) {
        logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        return ERROR_TEDS_DATA_INVALID;
    }
    if (String.empty())
        return 0;
    const auto access = tedsAccessOf(tgt.nNo);
    if (!access) {
        logNonZero(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
        return ERROR_TEDS_NOT_SUPPORTED;
    }
    const auto data = std::make_shared<teds::TEDSData>();
    const int32_t read = access->readTEDS(data, tgt.nNo, subtgt.nNo, 0);
    logNonZero(qorinTraceScope, read);
    // Writing back an image that was not read would overwrite the sensor with it.
    if (read > 0)
        return read;
    const WordPlace place = placeOf(*data, n);
    if (place.region >= data->getMemoryRegionCount()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_ADDRESS);
        return ERROR_TEDS_ADDRESS;
    }
    const std::optional<teds::rompagedata_t> word = decodeHexBytes(String);
    if (String.size() != 2 * place.bytes || !word) {
        logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
        return ERROR_TEDS_DATA_INVALID;
    }
    teds::rompagedata_t bytes = data->hasMemoryData(place.region) ? data->getMemoryData(place.region)
                                                                  : teds::rompagedata_t {};
    if (place.first + place.bytes > bytes.size()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_ADDRESS);
        return ERROR_TEDS_ADDRESS;
    }
    std::copy(word->begin(), word->end(), bytes.begin() + static_cast<std::ptrdiff_t>(place.first));
    data->setMemoryData(place.region, bytes);
    const int32_t written = access->writeTEDS(data, tgt.nNo, subtgt.nNo, 0);
    if (written != 0) {
        logNonZero(qorinTraceScope, written);
        return written;
    }
    return read;
}

namespace teds_text {
namespace {

constexpr PropHandlerSlot channelSlot(PropHandler handler, int32_t form)
{
    return {form, kListExpanded, &GetBoardIndexList, kListRefused, nullptr, handler};
}

constexpr std::array<PropHandlerEntry, 3> kTedsTextTable {{
    {channelSlot(PropSetter1 {&SetTEDSTedsType_Str}, 1), channelSlot(PropGetter4 {&GetTEDSTedsType_Str}, 4),
     "TedsType", false, false},
    {channelSlot(PropSetter4 {&SetTEDSTedsMem_Str}, 4), channelSlot(PropGetter4 {&GetTEDSTedsMem_Str}, 4), "TedsMem",
     true, false},
    {},
}};

} // namespace
} // namespace teds_text

PropHandlerTable tedsTextPropTable()
{
    return kTedsTextTable;
}

void registerTedsTextPropTable()
{
    setPropHandlerTable(kTedsTableKey, tedsTextPropTable());
}
