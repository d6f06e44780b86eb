/*
 * Compares the analog-input count, looked up through the board access on every call, with 8.
 */
#include "qorin_api/low_level_api/channel_layout/eight_channel_board.h"

#include "qorin_api/low_level_api/board_access/board_access.h"

namespace {

constexpr int kAnalogInputType = 0;

} // namespace

bool isEightChannelBoard(int board)
{
    return boardAccess().getDeviceParam(board, kAnalogInputType) == 8;
}
