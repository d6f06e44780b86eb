#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"
#include "uni/api_support/crc.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string_view>

namespace teds {

namespace {

constexpr uint8_t kReadMemoryCommand = 0xF0;
constexpr uint8_t kReadApplicationRegisterCommand = 0xC3;
constexpr uint8_t kReadStatusRegisterCommand = 0x66;
constexpr int kVerifiedReadTries = 3;
constexpr uint32_t kVerifiedReadPauseMs = 100;
constexpr std::size_t kPageChecksumLimit = 4096;

bool equalsIgnoringCase(const std::string& text, std::string_view name)
{
    return std::equal(text.begin(), text.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

uint8_t byteSum(const rompagedata_t& page)
{
    return static_cast<uint8_t>(std::accumulate(page.begin(), page.end(), 0u));
}

uint32_t pageCrc32(const rompagedata_t& page)
{
    uint32_t crc = 0xFFFFFFFF;
    uni::crc32UpdateBlock(crc, page.data(), page.size());
    return ~crc;
}

} // namespace

int32_t TEDSHWAccessCommon::readEEPRomPage(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                           uint32_t region, uint32_t page, rompagedata_t& out) const
{
    QORIN_TRACE_SCOPE(3,
                      " IfTEDSHWConnection connection = {},, IfTEDSData& TEDSData = {{...}}, int regionidx = {}, int "
                      "pageno = {}, rompagedata_t& rompage = {{...}},",
                      fmt::ptr(&connection), region, page);
    QORIN_LOG_FUNC_CALL();
    if (const int32_t result = addressDevice(connection, data, multiDrop); result != 0) {
        logNonZero(qorinTraceScope, result);
        if (result > 0)
            return result;
    }
    if (const int32_t result = connection.writeByte(kReadMemoryCommand); result != 0) {
        logNonZero(qorinTraceScope, result);
        if (result > 0) {
            connection.resetLine();
            return result;
        }
    }
    const uint32_t pageSize = data.getPageSize(region);
    const uint32_t address = data.getFirstPage(region) + page * pageSize;
    if (const int32_t result = writeValueBytes(connection, address, data.getAddressLength(region)); result != 0) {
        logNonZero(qorinTraceScope, result);
        if (result > 0)
            return result;
    }
    connection.checkLine();
    rompagedata_t bytes(pageSize, 0);
    for (uint8_t& byte : bytes)
        if (const int32_t result = connection.readByte(byte); result != 0) {
            logNonZero(qorinTraceScope, result);
            if (result > 0) {
                connection.resetLine();
                return result;
            }
        }
    if (const int32_t result = connection.resetLine(); result != 0) {
        logNonZero(qorinTraceScope, result);
        if (result > 0)
            return result;
    }
    out = std::move(bytes);
    return 0;
}

bool TEDSHWAccessCommon::isAppliationRegisterWritable(IfTEDSHWConnection& connection, const IfTEDSData& data,
                                                      int multiDrop) const
{
    QORIN_TRACE_SCOPE(3, " IfTEDSHWConnection connection = {},,", fmt::ptr(&connection));
    QORIN_LOG_FUNC_CALL();
    if (addressDevice(connection, data, multiDrop) > 0)
        return false;
    if (connection.writeByte(kReadStatusRegisterCommand) > 0 || connection.writeByte(0x00) > 0)
        return false;
    connection.checkLine();
    uint8_t status = 0;
    if (connection.readByte(status) > 0)
        return false;
    return (status & 0x03) == 0x03;
}

int32_t TEDSHWAccessCommon::readApplicationRegisterPage(IfTEDSHWConnection& connection, const IfTEDSData& data,
                                                        int multiDrop, uint32_t region, rompagedata_t& out) const
{
    QORIN_TRACE_SCOPE(3,
                      " IfTEDSHWConnection connection = {},, IfTEDSData& TEDSData = {{...}}, int regionidx = {}, "
                      "rompagedata_t& rompage = {{...}},",
                      fmt::ptr(&connection), region);
    QORIN_LOG_FUNC_CALL();
    out.clear();
    if (isAppliationRegisterWritable(connection, data, multiDrop))
        return 0;
    const auto fail = [&](int32_t result, bool reset) {
        logNonZero(qorinTraceScope, result);
        out.clear();
        if (reset)
            connection.resetLine();
        return result;
    };
    if (const int32_t result = addressDevice(connection, data, multiDrop); result > 0)
        return fail(result, false);
    if (const int32_t result = connection.writeByte(kReadApplicationRegisterCommand); result > 0)
        return fail(result, true);
    if (const int32_t result = writeValueBytes(connection, data.getFirstPage(region), data.getAddressLength(region));
        result > 0)
        return fail(result, true);
    connection.checkLine();
    for (uint32_t n = 0; n < data.getPageSize(region); ++n) {
        uint8_t byte = 0;
        const int32_t result = connection.readByte(byte);
        if (result > 0)
            return fail(result, true);
        logNonZero(qorinTraceScope, result);
        out.push_back(byte);
    }
    if (const int32_t result = connection.resetLine(); result > 0)
        return fail(result, false);
    return 0;
}

bool TEDSHWAccessCommon::knowsPageChecksum(uint32_t crc) const
{
    return std::find(pageChecksums_.begin(), pageChecksums_.end(), crc) != pageChecksums_.end();
}

void TEDSHWAccessCommon::rememberPageChecksum(uint32_t crc)
{
    if (pageChecksums_.size() == kPageChecksumLimit)
        pageChecksums_.pop_front();
    pageChecksums_.push_back(crc);
}

int32_t TEDSHWAccessCommon::readMemRegion(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                          uint32_t region, uint32_t options, memorydata_t& out)
{
    QORIN_TRACE_SCOPE(3, " IfTEDSHWConnection connection = {},, memorydata_t memdata = {{...}},",
                      fmt::ptr(&connection));
    QORIN_LOG_FUNC_CALL();
    out.clear();
    const std::string name = data.getMemoryRegionName(region);
    const bool eeprom = equalsIgnoringCase(name, "EEPROM");
    const bool applicationRegister = equalsIgnoringCase(name, "APPLICATIONREGISTER");
    for (uint32_t page = data.getFirstPage(region); page < data.getEndPage(region); ++page) {
        rompagedata_t bytes;
        for (int failedTries = 0;;) {
            int32_t result = 0;
            if (eeprom)
                result = readEEPRomPage(connection, data, multiDrop, region, page, bytes);
            else if (applicationRegister)
                result = readApplicationRegisterPage(connection, data, multiDrop, region, bytes);
            if (result > 0) {
                out.clear();
                return result;
            }
            logNonZero(qorinTraceScope, result);
            if (bytes.empty() || byteSum(bytes) == 0 || (options & kReadVerified) == 0)
                break;
            const uint32_t crc = pageCrc32(bytes);
            if (knowsPageChecksum(crc))
                break;
            rememberPageChecksum(crc);
            if (++failedTries == kVerifiedReadTries) {
                out.clear();
                logNonZero(qorinTraceScope, ERROR_TEDS_READ_CHECK);
                return ERROR_TEDS_READ_CHECK;
            }
            configurableSleep(kVerifiedReadPauseMs);
            bytes.clear();
        }
        out.push_back(std::move(bytes));
    }
    return 0;
}

int32_t TEDSHWAccessCommon::readEEPromData(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                           uint32_t options, memoryimage_t& out)
{
    QORIN_TRACE_SCOPE(3, " IfTEDSHWConnection connection = {},, memorydata_t memdata = {{...}},",
                      fmt::ptr(&connection));
    QORIN_LOG_FUNC_CALL();
    out.clear();
    for (uint32_t region = 0; region < data.getMemoryRegionCount(); ++region) {
        memorydata_t pages;
        const int32_t result = readMemRegion(connection, data, multiDrop, region, options, pages);
        if (result > 0)
            return result;
        logNonZero(qorinTraceScope, result);
        out.push_back(std::move(pages));
    }
    return 0;
}

int32_t TEDSHWAccessCommon::copyEEPromData(IfTEDSData& data, const memoryimage_t& image, uint32_t options) const
{
    QORIN_TRACE_SCOPE(3, "");
    const bool ds2430a = data.getTEDSType() == kChipDS2430A;
    int32_t result = 0;
    for (uint32_t region = 0; region < image.size(); ++region) {
        const std::string name = data.getMemoryRegionName(region);
        const bool dropChecksumByte = (options & kReadDropChecksumByte) != 0 && name == "EEPROM";
        rompagedata_t bytes;
        for (std::size_t page = 0; page < image[region].size(); ++page) {
            const rompagedata_t& pageBytes = image[region][page];
            // The DS2430A's EEPROM checksum byte also covers its application register.
            const bool coversRegister = ds2430a && region == 1 && page == 0;
            const bool checked = (options & kReadCheckPageSums) != 0 &&
                                 !(ds2430a && equalsIgnoringCase(name, "APPLICATIONREGISTER")) &&
                                 !(ds2430a && pageBytes.empty() && !coversRegister);
            if (checked) {
                uint8_t sum = byteSum(pageBytes);
                if (coversRegister)
                    sum = static_cast<uint8_t>(sum + byteSum(data.getMemoryData(0)));
                if (sum != 0) {
                    result = WARNING_TEDS_READ_CHECK;
                    logNonZero(qorinTraceScope, result);
                }
            }
            if (pageBytes.empty())
                continue;
            bytes.insert(bytes.end(), pageBytes.begin() + (dropChecksumByte ? 1 : 0), pageBytes.end());
        }
        data.setMemoryData(region, bytes);
    }
    return result;
}

} // namespace teds
