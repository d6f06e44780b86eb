/*
 * Has a board's AI channel updater recompute the effective delay compensation in a channel's
 * stored record, once the board is known to have both an updater and a sample rate.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/ai_delay_refresh.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int32_t RefreshEffectiveDelayCompensation(int nBoardNo, int nChannelNo)
{
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const auto backends = board->getBackends();
    const auto updater = backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
    if (updater == nullptr)
        return ERR_INTERNAL_ERROR;
    // Written as a negation so that a NaN rate also counts as no rate.
    if (!(board->getAnalogRate(0) > 0.0))
        return 0;
    return updater->updateEffectiveDelayCompensation(
        nChannelNo, deviceRecord(nBoardNo)->m_ai_channels[static_cast<size_t>(nChannelNo)]);
}
