#include "qorin_api/top_level_api/parameters/acq/acq_state.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include <array>

int GetAcqState(unsigned nBoardNo)
{
    QORIN_TRACE_ITEMS(4, uni::log::uintItem(" unsigned nBoardNo = %d,", nBoardNo));
    const int boardNo = static_cast<int>(nBoardNo);
    // Held for the call: a re-initialised board keeps the backend alive until we are done.
    const std::shared_ptr<qorin::IfStartStopAcq> backend =
        QorinBoardMgr::instance()->getBoard(boardNo)->getStartStopAcq();
    if (!backend)
        return -1;
    static constexpr std::array<int, 4> kStates = {0, 1, -1, 3};
    const auto state = static_cast<unsigned>(backend->getAcqState(boardNo));
    return state < kStates.size() ? kStates[state] : -1;
}
