#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/one_wire_crc.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace teds {

namespace {

constexpr uint8_t kSkipRomCommand = 0xCC;
constexpr uint8_t kMatchRomCommand = 0x55;
constexpr uint8_t kReadRomCommand = 0x33;
constexpr uint8_t kBridgeConfiguration = 0xA5;
constexpr std::size_t kRomLength = 8;

struct FamilyChip {
    uint8_t family;
    TEDSChipType type;
};

constexpr std::array<FamilyChip, 6> kFamilies {{
    {0x2D, kChipDS2431},
    {0x23, kChipDS2433},
    {0x14, kChipDS2430A},
    {0x43, kChipDS28EC20},
    {0x33, kChipDS2432},
    {0x12, kChipDS2406},
}};

} // namespace

TEDSChipType chipTypeOfFamily(uint8_t familyCode)
{
    for (const FamilyChip& entry : kFamilies)
        if (entry.family == familyCode)
            return entry.type;
    return kChipUnsupported;
}

uint64_t serialNumberOfROM(const rompagedata_t& code)
{
    uint64_t serial = 0;
    const std::size_t end = std::min<std::size_t>(code.size(), 7);
    for (std::size_t n = end; n > 1; --n)
        serial = (serial << 8) | code[n - 1];
    return serial;
}

int32_t TEDSHWAccessCommon::decodeROM(const rompagedata_t& code, IfTEDSData& data) const
{
    if (code.empty())
        return ERR_INTERNAL_ERROR;
    data.setTEDSType(chipTypeOfFamily(code[0]));
    data.setSerialNumber(serialNumberOfROM(code));
    data.setROMCode(code);
    return 0;
}

uint8_t TEDSHWAccessCommon::crc8(const rompagedata_t& bytes, std::size_t start, std::size_t count)
{
    if (start >= bytes.size())
        return 0;
    return oneWireCrc8(bytes.data() + start, std::min(count, bytes.size() - start));
}

bool TEDSHWAccessCommon::matchesROMCode(const IfTEDSData& data, const rompagedata_t& code) const
{
    const TEDSChipType type = code.empty() ? kChipUnsupported : chipTypeOfFamily(code[0]);
    if (data.getTEDSType() != kChipNone && data.getTEDSType() != type)
        return false;
    return data.getSerialNumber() == serialNumberOfROM(code);
}

int32_t TEDSHWAccessCommon::addressDevice(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop) const
{
    if (const int32_t reset = connection.resetLine(); reset > 0)
        return reset;
    int32_t result = 0;
    if (multiDrop == kSkipRom) {
        result = connection.writeByte(kSkipRomCommand);
    } else if (multiDrop == kMatchRom) {
        result = connection.writeByte(kMatchRomCommand);
        if (result <= 0)
            for (const uint8_t byte : data.getROMCode()) {
                result = connection.writeByte(byte);
                if (result > 0)
                    break;
            }
    } else {
        return ERR_INTERNAL_ERROR;
    }
    if (result > 0) {
        connection.resetLine();
        return ERROR_TEDS_COMMUNICATION;
    }
    return result;
}

int32_t TEDSHWAccessCommon::writeValueBytes(IfTEDSHWConnection& connection, uint32_t value, uint32_t count) const
{
    for (uint32_t n = 0; n < count; ++n) {
        const int32_t result = connection.writeByte(static_cast<uint8_t>(n < 4 ? value >> (8 * n) : 0));
        if (result != 0) {
            connection.resetLine();
            return result;
        }
    }
    return 0;
}

int32_t TEDSHWAccessCommon::writeTwoBytes(IfTEDSHWConnection& connection, uint8_t first, uint8_t second) const
{
    return writeValueBytes(connection, first | (static_cast<uint32_t>(second) << 8), 2);
}

int32_t TEDSHWAccessCommon::searchLineAndConfigure(IfTEDSHWConnection& connection, std::vector<rompagedata_t>& codes)
{
    codes = searchLine(connection);
    return connection.selectChannel(kBridgeConfiguration);
}

int32_t TEDSHWAccessCommon::readROMCode(const std::shared_ptr<IfTEDSHWConnection>& connection, rompagedata_t& code) const
{
    QORIN_TRACE_SCOPE(3, " IfTEDSHWConnection connection = {},, rompagedata_t romcode_vec = {{...}},",
                      fmt::ptr(connection.get()));
    QORIN_LOG_FUNC_CALL();
    code.clear();
    const int32_t reset = connection->resetLine();
    logNonZero(qorinTraceScope, reset);
    if (reset > 0)
        return reset;

    switch (connection->detect1WNodeDevice()) {
    case 2:
        break;
    case 3:
        logNonZero(qorinTraceScope, ERROR_TEDS_SHORT_WIRE);
        return ERROR_TEDS_SHORT_WIRE;
    case 1:
        logNonZero(qorinTraceScope, WARNING_TEDS_NOT_FOUND);
        return WARNING_TEDS_NOT_FOUND;
    case 0:
        logNonZero(qorinTraceScope, ERROR_TEDS_COMMUNICATION);
        return ERROR_TEDS_COMMUNICATION;
    default:
        return ERR_INTERNAL_ERROR;
    }

    if (const int32_t result = connection->selectChannel(kBridgeConfiguration); result != 0) {
        logNonZero(qorinTraceScope, result);
        return result;
    }
    if (const int32_t result = connection->writeByte(kReadRomCommand); result != 0) {
        logNonZero(qorinTraceScope, result);
        return result;
    }
    connection->checkLine();

    rompagedata_t received(kRomLength + 1, 0);
    for (uint8_t& byte : received)
        if (const int32_t result = connection->readByte(byte); result != 0) {
            logNonZero(qorinTraceScope, result);
            return result;
        }

    const int32_t second = connection->resetLine();
    logNonZero(qorinTraceScope, second);
    if (second > 0) {
        logNonZero(qorinTraceScope, ERROR_TEDS_NOT_FOUND);
        return ERROR_TEDS_NOT_FOUND;
    }

    // A spurious first byte shifts the code by one; the first window wins when both are valid.
    for (std::size_t start = 0; start <= 1; ++start)
        if (checkCrc8(received, start, kRomLength)) {
            QORIN_LOG_DEBUG("Accepting romcode[{}]..[{}]", start, start + kRomLength - 1);
            code.assign(received.begin() + static_cast<std::ptrdiff_t>(start),
                        received.begin() + static_cast<std::ptrdiff_t>(start + kRomLength));
            return 0;
        }
    QORIN_LOG_DEBUG("ROMCode - CRC - Error");
    logNonZero(qorinTraceScope, ERROR_TEDS_CRC);
    return ERROR_TEDS_CRC;
}

} // namespace teds
