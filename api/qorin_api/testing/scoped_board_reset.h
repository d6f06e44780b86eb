#pragma once

#include "qorin_api/top_level_api/services/cmd_functions/board_reset_seam.h"

namespace qn_testing {

// A reset that leaves the board as it is: for checks of what a board's initialisation leaves,
// which the reset at the close of the initialisation's access would overwrite.
inline int resetNothing(int, bool)
{
    return 0;
}

// Installs a board reset for its lifetime and puts the previous one back.
class ScopedBoardReset {
public:
    explicit ScopedBoardReset(qorin::board_reset::ResetBoardFunction reset)
        : previous_(qorin::board_reset::setResetBoard(reset))
    {
    }
    ~ScopedBoardReset() { qorin::board_reset::setResetBoard(previous_); }
    ScopedBoardReset(const ScopedBoardReset&) = delete;
    ScopedBoardReset& operator=(const ScopedBoardReset&) = delete;

private:
    qorin::board_reset::ResetBoardFunction previous_;
};

} // namespace qn_testing
