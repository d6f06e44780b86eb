#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"
#include "uni/api_support/crc.h"

#include <fmt/format.h>

#include <algorithm>
#include <strings.h>

namespace teds {

namespace {

constexpr uint8_t kWriteScratchpadCommand = 0x0F;
constexpr uint8_t kReadScratchpadCommand = 0xAA;
constexpr uint8_t kCopyScratchpadCommand = 0x55;
constexpr uint8_t kWriteRegisterScratchpadCommand = 0x99;
constexpr uint8_t kCopyAndLockRegisterCommand = 0x5A;
constexpr uint8_t kValidationByte = 0xA5;
constexpr uint8_t kCopySucceeded = 0xAA;
constexpr uint8_t kCopyRefused = 0xFF;
constexpr uint32_t kCopyStatusWaitMs = 20;
constexpr std::size_t kApplicationRegisterSize = 8;

bool isRegion(const IfTEDSData& data, uint32_t region, const char* name)
{
    return ::strcasecmp(data.getMemoryRegionName(region).c_str(), name) == 0;
}

} // namespace

int32_t TEDSHWAccessCommon::writeScratchpad(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                            uint32_t region, uint32_t address, const uint8_t* bytes) const
{
    if (const int32_t result = addressDevice(connection, data, multiDrop); result != 0)
        return result;
    const uint32_t addressLength = data.getAddressLength(region);
    const uint32_t size = data.getScratchpadSize(region);
    if (const int32_t result = connection.writeByte(kWriteScratchpadCommand); result != 0)
        return result;
    if (const int32_t result = writeValueBytes(connection, address, addressLength); result != 0)
        return result;
    for (uint32_t n = 0; n < size; ++n)
        if (const int32_t result = connection.writeByte(bytes[n]); result != 0)
            return result;
    connection.checkLine();
    if (!data.hasWriteCRC(region))
        return 0;

    uint16_t crc = 0;
    uni::crc16Update(crc, kWriteScratchpadCommand);
    for (uint32_t n = 0; n < addressLength; ++n)
        uni::crc16Update(crc, static_cast<uint8_t>(n < 4 ? address >> (8 * n) : 0));
    uni::crc16UpdateBlock(crc, bytes, size);
    uint8_t low = 0;
    uint8_t high = 0;
    if (const int32_t result = connection.readByte(low); result != 0)
        return result;
    if (const int32_t result = connection.readByte(high); result != 0)
        return result;
    // The chip sends the CRC inverted.
    return (crc ^ (low | (high << 8))) == 0xFFFF ? 0 : ERROR_TEDS_CRC;
}

int32_t TEDSHWAccessCommon::readScratchpad(IfTEDSHWConnection& connection, const IfTEDSData& data, uint32_t region,
                                           rompagedata_t& header, rompagedata_t& bytes) const
{
    if (const int32_t result = connection.writeByte(kReadScratchpadCommand); result != 0)
        return result;
    header.clear();
    if (data.getTEDSType() == kChipDS2430A) {
        if (const int32_t result = connection.writeByte(0x00); result != 0)
            return result;
        header.push_back(kValidationByte);
        connection.checkLine();
    } else {
        connection.checkLine();
        for (uint32_t n = 0; n <= data.getAddressLength(region); ++n) {
            uint8_t byte = 0;
            if (const int32_t result = connection.readByte(byte); result > 0)
                return result;
            header.push_back(byte);
        }
    }
    bytes.assign(data.getScratchpadSize(region), 0);
    for (uint8_t& byte : bytes)
        if (const int32_t result = connection.readByte(byte); result > 0)
            return result;
    return 0;
}

int32_t TEDSHWAccessCommon::copyScratchpad(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                           const rompagedata_t& header) const
{
    if (const int32_t result = addressDevice(connection, data, multiDrop); result != 0)
        return result;
    int32_t written = connection.writeByte(kCopyScratchpadCommand);
    for (std::size_t n = 0; n < header.size() && written <= 0; ++n)
        written = connection.writeByte(header[n]);
    if (written > 0)
        return written;
    configurableSleep(kCopyStatusWaitMs);
    if (data.getTEDSType() == kChipDS2430A)
        return 0;
    uint8_t status = 0;
    if (const int32_t result = connection.readByte(status); result > 0)
        return result;
    if (status == kCopySucceeded)
        return written;
    return status == kCopyRefused ? ERROR_TEDS_WRITE_CHECK : ERROR_TEDS_COMMUNICATION;
}

int32_t TEDSHWAccessCommon::writeApplicationRegister(IfTEDSHWConnection& connection, const IfTEDSData& data,
                                                     int multiDrop, const rompagedata_t& page) const
{
    rompagedata_t bytes {kWriteRegisterScratchpadCommand, 0x00};
    bytes.insert(bytes.end(), page.begin(), page.begin() + std::min(page.size(), kApplicationRegisterSize));
    for (const uint8_t byte : bytes)
        if (const int32_t result = connection.writeByte(byte); result != 0)
            return result;
    if (const int32_t result = addressDevice(connection, data, multiDrop); result != 0)
        return result;
    if (const int32_t result = connection.writeByte(kCopyAndLockRegisterCommand); result != 0)
        return result;
    return connection.writeByte(kValidationByte);
}

int32_t TEDSHWAccessCommon::writeEEPRomPage(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                            uint32_t region, uint32_t page, const rompagedata_t& bytes) const
{
    QORIN_TRACE_SCOPE(3,
                      " IfTEDSHWConnection connection = {},, int regionidx = {}, int pageno = {}, rompagedata_t "
                      "pagedata = {{...}},",
                      fmt::ptr(&connection), region, page);
    QORIN_LOG_FUNC_CALL();
    const uint32_t pageSize = data.getPageSize(region);
    if (bytes.size() != pageSize) {
        logNonZero(qorinTraceScope, ERROR_TEDS_WRITE_CHECK);
        return ERROR_TEDS_WRITE_CHECK;
    }
    const uint32_t blockSize = data.getScratchpadSize(region);
    if (blockSize == 0)
        return 0;
    for (uint32_t offset = 0; offset + blockSize <= pageSize; offset += blockSize) {
        const uint8_t* block = bytes.data() + offset;
        const uint32_t address = page * pageSize + offset;
        if (const int32_t result = writeScratchpad(connection, data, multiDrop, region, address, block); result != 0) {
            logNonZero(qorinTraceScope, result);
            if (result > 0)
                return result;
        }
        rompagedata_t header;
        rompagedata_t readBack;
        int32_t result = addressDevice(connection, data, multiDrop);
        if (result == 0)
            result = readScratchpad(connection, data, region, header, readBack);
        logNonZero(qorinTraceScope, result);
        if (result > 0)
            return result;
        if (readBack.size() != blockSize || !std::equal(readBack.begin(), readBack.end(), block)) {
            logNonZero(qorinTraceScope, ERROR_TEDS_WRITE_CHECK);
            return ERROR_TEDS_WRITE_CHECK;
        }
        if (const int32_t copied = copyScratchpad(connection, data, multiDrop, header); copied != 0) {
            logNonZero(qorinTraceScope, copied);
            if (copied > 0)
                return copied;
        }
    }
    return 0;
}

int32_t TEDSHWAccessCommon::writeMemRegion(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                           uint32_t region, const memorydata_t& pages) const
{
    QORIN_TRACE_SCOPE(3,
                      " IfTEDSHWConnection connection = {},, int memregion_idx = {}, memorydata_t memdata = {{...}},",
                      fmt::ptr(&connection), region);
    QORIN_LOG_FUNC_CALL();
    const auto fail = [&](int32_t result) {
        logNonZero(qorinTraceScope, result);
        return result;
    };
    if (pages.size() != data.getPageCount(region))
        return fail(ERROR_TEDS_WRITE_CHECK);
    if (!data.isWriteable(region))
        return fail(ERROR_TEDS_WRITE_SUPPORT);
    const bool eeprom = isRegion(data, region, "EEPROM");
    const bool applicationRegister = isRegion(data, region, "APPLICATIONREGISTER");
    auto next = pages.begin();
    for (uint32_t page = data.getFirstPage(region); page < data.getEndPage(region) && next != pages.end();
         ++page, ++next) {
        int32_t result = 0;
        if (eeprom) {
            result = writeEEPRomPage(connection, data, multiDrop, region, page, *next);
        } else if (applicationRegister) {
            if (!isAppliationRegisterWritable(connection, data, multiDrop)) {
                logNonZero(qorinTraceScope, ERROR_TEDS_WRITE_LOCKED);
                continue;
            }
            result = addressDevice(connection, data, multiDrop);
            if (result == 0)
                result = writeApplicationRegister(connection, data, multiDrop, *next);
        }
        if (result > 0)
            return fail(result);
        logNonZero(qorinTraceScope, result);
    }
    return 0;
}

int32_t TEDSHWAccessCommon::writeEEPromData(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                            const memoryimage_t& image) const
{
    QORIN_TRACE_SCOPE(3, " IfTEDSHWConnection connection = {},, memorydata_t memdata = {{...}},",
                      fmt::ptr(&connection));
    QORIN_LOG_FUNC_CALL();
    if (image.size() != data.getMemoryRegionCount()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_WRITE_CHECK);
        return ERROR_TEDS_WRITE_CHECK;
    }
    for (uint32_t region = 0; region < image.size(); ++region) {
        if (!data.isWriteable(region))
            continue;
        const int32_t result = writeMemRegion(connection, data, multiDrop, region, image[region]);
        if (result > 0)
            return result;
        logNonZero(qorinTraceScope, result);
    }
    return 0;
}

} // namespace teds
