/*
 * Reads channel 0 of the board's counter block from the device table once the number check has
 * passed: a Threshold of 3 with a ReTrigger of 5 yields 10.
 */
#include "qorin_api/top_level_api/services/board_info/board_features.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/board_info/board_number.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int boardCntEffectiveThreshold(int nBoardNo, float& out)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const QorinCounterChannelBlock& channel = deviceRecord(nBoardNo)->m_board_counters[0];
    out = channel.Threshold > channel.ReTrigger ? channel.Threshold : 2.0F * channel.ReTrigger;
    return 0;
}
