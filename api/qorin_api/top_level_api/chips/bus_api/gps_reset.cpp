#include "qorin_api/top_level_api/chips/bus_api/gps_reset.h"

#include "qorin_api/model/export_mutex/api_mutex.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/top_level_api/chips/bus_api/write_uart_prop.h"

int CmdSetResetGPS(int boardno, int cmdid, int notused)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int cmdid = {}, int notused = {},", boardno, cmdid, notused);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardno);
    const Prop::Property* reset = prop_util::getGroupSubProperty(board->getProperties(), "AcqProp", "Timing", "GPSReset");
    if (reset == nullptr)
        return ERROR_OPTIONGPS_NOT_VALID;
    std::vector<std::string> lines;
    for (const auto& element : reset->elements)
        lines.push_back(element.value.toString() + "\n\r");

    qorin::UartLock lock;
    int result = InternalOpenDmaUart(boardno);
    if (result != ERR_NONE) {
        QN_CMD_LOG_RESULT(result);
        return result;
    }
    result = InternalStartDmaUart(boardno, 0);
    if (result != ERR_NONE) {
        QN_CMD_LOG_RESULT(result);
    } else {
        result = sendGpsLines(boardno, lines);
        (void)InternalStopDmaUart(boardno, 0);
    }
    (void)InternalCloseDmaUart(boardno);
    return result;
}
