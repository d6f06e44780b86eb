#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

QorinBoard& PropCall::board() const
{
    if (board_ == nullptr)
        board_ = QorinBoardMgr::instance()->getBoard(boardNo_);
    return *board_;
}

Prop::Board* PropCall::document() const
{
    return board().getProperties();
}
