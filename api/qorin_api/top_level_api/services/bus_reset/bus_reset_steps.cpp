/*
 * Closes a board's buses and sends the GPS start-up lines for the board reset. Both functions hold
 * the lock of a bus while they call the Internal functions on it, and both ask for the board's
 * state or equipment first, so a board that lacks something is passed over. The first folds its
 * step results into one; the second opens the UART only for its own lines and closes it again.
 */
#include "qorin_api/top_level_api/services/bus_reset/bus_reset_steps.h"

#include "qorin_api/model/export_mutex/api_mutex.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_can.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/top_level_api/chips/bus_api/write_uart_prop.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/units/result_merge.h"

namespace bus_reset_steps {

constexpr int kCmdUpdateParamUart = 0x52;

} // namespace bus_reset_steps

int closeBoardBuses(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    int total = ERR_NONE;
    {
        // The braces end the CAN locks before the UART lock is taken, so the two are never held
        // together here.
        qorin::AllCanLocks canLocks;
        const auto can = board->getCANBackendIf();
        if (can->isStarted()) {
            const int stopped = InternalStopCAN(nBoardNo, -1);
            QN_CMD_LOG_RESULT(stopped);
            total = combineResult(total, stopped);
        }
        // Asked separately from isStarted, so a channel set that is open but not started is closed
        // too, and a failed stop does not prevent the close.
        if (can->isOpen())
            (void)InternalCloseCAN(nBoardNo);
    }
    qorin::UartLock uartLock;
    const auto uart = board->getUartBackend();
    if (uart == nullptr)
        return total;
    if (uart->isStarted()) {
        const int stopped = InternalStopDmaUart(nBoardNo, 0);
        QN_CMD_LOG_RESULT(stopped);
        total = combineResult(total, stopped);
    }
    // Closing is tried even when the stop failed; both results then go into total.
    if (uart->isOpen()) {
        const int closed = InternalCloseDmaUart(nBoardNo);
        QN_CMD_LOG_RESULT(closed);
        total = combineResult(total, closed);
    }
    return total;
}

int InitGPSReceiver(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    // The record is tested before the board is used, so a number without a record answers 0 like a
    // board without UART channels.
    if (record == nullptr || record->m_channel_counts.uart == 0)
        return ERR_NONE;
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const Prop::Property* init =
        prop_util::getGroupSubProperty(board->getProperties(), "AcqProp", "Timing", "GPSReceiverInit");
    if (init == nullptr)
        return ERR_NONE;
    const auto backends = board->getBackends();
    const auto gps = backends != nullptr ? backends->getGpsHWAccess() : nullptr;
    if (gps == nullptr)
        return ERR_INTERNAL_ERROR;
    // The reset runs under the global API mutex.
    (void)InternalSetParam_i32(nBoardNo, bus_reset_steps::kCmdUpdateParamUart, 0, true);

    // Stays empty on a simulated board, which still goes through open, start, stop and close
    // below, only without lines to send.
    std::vector<std::string> lines;
    if (!isSimulatedBoard(nBoardNo)) {
        for (const auto& element : init->elements)
            lines.push_back(gps->getFramedCommand(element.value.toString()));
    }
    // Held from the open to the close, so no other holder of the UART lock can come between the
    // lines.
    qorin::UartLock lock;
    const int opened = InternalOpenDmaUart(nBoardNo);
    if (opened != ERR_NONE) {
        QN_CMD_LOG_RESULT(opened);
        return opened;
    }
    // Whatever is not ERR_NONE ends the set-up. The UART is already open at this point, so this
    // path has to close it, unlike a failed open.
    const int started = InternalStartDmaUart(nBoardNo, 0);
    if (started != ERR_NONE) {
        QN_CMD_LOG_RESULT(started);
        (void)InternalCloseDmaUart(nBoardNo);
        return started;
    }
    // Kept while the UART is stopped and closed, which happens whether or not the lines were sent;
    // the results of those two steps are dropped.
    const int result = sendGpsLines(nBoardNo, lines);
    (void)InternalStopDmaUart(nBoardNo, 0);
    (void)InternalCloseDmaUart(nBoardNo);
    return result;
}
