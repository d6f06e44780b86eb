/*
 * Gets the box ready for TEDS work and creates the connections that carry it. prepareHardware
 * probes the bridge at the working rate, switches it from the factory rate if the probe fails,
 * probes again and then selects the sensor channel. Each probe or switch opens its own UART
 * session, which ends on return, so the next step can open the UART at another rate.
 */
#include "qorin_api/top_level_api/boards/KM43/tedshw_access_km43d.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/KM43/sc18im700_connection.h"
#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <vector>

namespace teds {
namespace {

constexpr uint32_t kProbeSettleUs = 1000;
constexpr uint8_t kDeviceResetBit = 0x10;
// Device reset of the first master, then a read of its status.
const std::vector<uint8_t> kResetFirstMaster = {'S', 0x30, 0x01, 0xF0, 'S', 0x31, 0x01, 'P'};

} // namespace

int TEDSHWAccess_KM43D::testBaudRate(int board, int baud)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int baud = {},", board, baud);
    std::unique_ptr<uart::ScopedUartAccess> session;
    if (const int opened = km43d::openBoxUart(board, static_cast<uint32_t>(baud), session); opened != 0)
        return opened;
    session->flushRx();
    if (session->write(kResetFirstMaster, kProbeSettleUs) != 0)
        return ERR_INTERNAL_ERROR;
    // A peer that keeps sending without the reset bit is no answering box.
    for (int n = 0; n < kResetAnswerLimit; ++n) {
        // A lost byte ends the probe at once, while bytes without the bit are skipped: 0x00
        // followed by 0x18 succeeds on the second, since 0x18 & 0x10 is not zero.
        const auto [read, byte] = session->readByte();
        if (read != 0)
            return ERROR_TEDS_NOT_FOUND;
        if ((byte & kDeviceResetBit) != 0)
            return 0;
    }
    return ERROR_TEDS_NOT_FOUND;
}

// The session runs at the old rate because the bridge still listens there when the message
// arrives. A return of 0 shows only that the message was written.
int TEDSHWAccess_KM43D::setBridgeBaudRate(int board, int currentBaud, int newBaud)
{
    std::unique_ptr<uart::ScopedUartAccess> session;
    if (const int opened = km43d::openBoxUart(board, static_cast<uint32_t>(currentBaud), session); opened != 0)
        return opened;
    return session->write(km43d::bridgeBaudMessage(static_cast<uint32_t>(newBaud)), kProbeSettleUs);
}

int32_t TEDSHWAccess_KM43D::prepareHardware(int boardno, int aichnno)
{
    if (testBaudRate(boardno, km43d::kBridgeBaud) != 0) {
        // Whether the switch was taken shows in the second test.
        setBridgeBaudRate(boardno, km43d::kFactoryBaud, km43d::kBridgeBaud);
        if (testBaudRate(boardno, km43d::kBridgeBaud) != 0)
            return ERROR_TEDS_NOT_FOUND;
    }
    // This connection is a temporary; the line it selects on the master is what counts.
    // createConnection selects nothing, so it relies on this step having run.
    return SC18IM700Connection(boardno, aichnno).selectSensorChannel(aichnno);
}

std::shared_ptr<IfTEDSHWConnection> TEDSHWAccess_KM43D::createConnection(int boardno, int aichnno)
{
    return std::make_shared<SC18IM700Connection>(boardno, aichnno);
}

} // namespace teds
