#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>

namespace teds {

namespace {

constexpr uint8_t kChannelAccessCommand = 0xF5;
constexpr uint8_t kChannelControl1 = 0xDC;
constexpr uint8_t kChannelControl2 = 0xFF;
constexpr uint8_t kWriteStatusCommand = 0x55;
constexpr uint32_t kStatusAddress = 0x0007;
constexpr uint8_t kStatusBase = 0x1F;
constexpr uint8_t kPioA = 0x20;
constexpr uint8_t kPioB = 0x40;

} // namespace

int32_t TEDSHWAccessCommon::readIOPorts(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                        IOPortsData& ports) const
{
    QORIN_TRACE_SCOPE(3, " IfTEDSHWConnection connection = {},, IOPortsData ports = {{...}},", fmt::ptr(&connection));
    QORIN_LOG_FUNC_CALL();
    const auto step = [&](int32_t result) {
        logNonZero(qorinTraceScope, result);
        return result > 0;
    };
    if (!data.hasIOPorts()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
        return ERROR_TEDS_NOT_SUPPORTED;
    }
    if (const int32_t result = addressDevice(connection, data, multiDrop); step(result))
        return result;
    if (const int32_t result = connection.writeByte(kChannelAccessCommand); step(result)) {
        connection.resetLine();
        return result;
    }
    if (const int32_t result = writeTwoBytes(connection, kChannelControl1, kChannelControl2); step(result))
        return result;
    connection.checkLine();
    uint8_t info = 0;
    if (const int32_t result = connection.readByte(info); step(result))
        return result;
    ports.ChannelA = info & 0x01;
    ports.ChannelB = (info >> 1) & 0x01;
    return 0;
}

int32_t TEDSHWAccessCommon::writeIOPorts(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                         const IOPortsData& ports) const
{
    QORIN_TRACE_SCOPE(3, " IfTEDSHWConnection connection = {},, IOPortsData ports = {{...}},", fmt::ptr(&connection));
    QORIN_LOG_FUNC_CALL();
    const auto step = [&](int32_t result) {
        logNonZero(qorinTraceScope, result);
        return result > 0;
    };
    if (!data.hasIOPorts())
        return 0;
    const uint8_t wanted = (ports.ChannelA != 0 ? kPioA : 0) | (ports.ChannelB != 0 ? kPioB : 0);
    if (const int32_t result = addressDevice(connection, data, multiDrop); step(result))
        return result;
    if (const int32_t result = connection.writeByte(kWriteStatusCommand); step(result)) {
        connection.resetLine();
        return result;
    }
    if (const int32_t result = writeValueBytes(connection, kStatusAddress, 2); step(result))
        return result;
    if (const int32_t result = connection.writeByte(kStatusBase | wanted); step(result))
        return result;
    connection.checkLine();
    uint8_t crc = 0;
    for (int n = 0; n < 2; ++n)
        if (const int32_t result = connection.readByte(crc); result != 0) {
            logNonZero(qorinTraceScope, result);
            return result;
        }
    if (const int32_t result = connection.writeByte(0xFF); step(result))
        return result;
    connection.checkLine();
    uint8_t status = 0;
    if (const int32_t result = connection.readByte(status); step(result))
        return result;
    return (status & (kPioA | kPioB)) == wanted ? 0 : ERR_INTERNAL_ERROR;
}

int32_t TEDSHWAccessCommon::writeIOPorts(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, IOPortsData ports)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    int32_t result = prepareHardware(boardno, aichnno);
    if (result == 0) {
        const std::shared_ptr<IfTEDSHWConnection> connection = createConnection(boardno, aichnno);
        result = writeIOPorts(*connection, *data, kMatchRom, ports);
    }
    logNonZero(qorinTraceScope, result);
    restoreHardware(boardno, aichnno);
    return result;
}

} // namespace teds
