/*
 * Applies a board's digital input settings as a whole: it takes the device record, picks the
 * updater for the board, writes the hardware, then records the channel configuration and returns
 * one merged result. The per-channel entry runs the same whole-board path.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_di.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_config.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/update_di_factory.h"
#include "qorin_api/units/result_merge.h"


int paramUpdateDI(int board)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", board);
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord();
    // No record and no DI channels both count as nothing to do, not as errors.
    if (record == nullptr || record->m_channel_counts.dio == 0)
        return ERR_NONE;
    // A board with DI channels but no updater cannot apply them: nothing is written.
    const auto updater = createUpdateDI(board);
    if (updater == nullptr) {
        QN_CMD_LOG_RESULT(ERR_BOARD_TYPE_NOT_VALID);
        return ERR_BOARD_TYPE_NOT_VALID;
    }
    // A failed hardware write does not end the update: the configuration step still runs, and
    // combineResult decides which code the caller gets.
    const int hardware = updater->updateHardware(board);
    QN_CMD_LOG_RESULT(hardware);
    const int config = updateChannelConfig(board, 2, updater->getChannelConfig(board), {0, 0});
    QN_CMD_LOG_RESULT(config);
    const int result = combineResult(hardware, config);
    QORIN_LOG_DEBUG("Done  int returnerror = {},", result);
    return result;
}

int paramUpdateChannelDI(int boardno, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int nChannelNo = {},", boardno, nChannelNo);
    const int result = paramUpdateDI(boardno);
    QN_CMD_LOG_RESULT(result);
    return combineResult(0, result);
}
