#pragma once

// The discrete outputs of the 47XX analog-output board, all in one register (BAR 1, 0x40AC).
// Only DI channels set to "output" or "inputoutput" are driven, unless a clear is forced.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>

namespace discret {

class DiscretQorinAO : public IfDiscretAccess {
public:
    explicit DiscretQorinAO(int board) : m_board_id(board) {}

    // Channel i at register bit i (0-11) or i + 4 (12-27); 100000 for every output-capable
    // channel. A single channel that is no output answers ERROR_DI_DIRECTION_NOT_VALID, one of
    // 28-63 ERR_DI_CHANNEL_NOT_VALID, both with the register kept as read; a failed read
    // answers ERR_GET_VALUE and writes nothing.
    int set(int chn) override;
    int clear(int chn, bool force) override;
    // Group 0 only: bits 0-11 of the value to register bits 0-11, bits 12-17 to bits 24-29, the
    // rest 0; the register is not read.
    int setGroup(int grp, int val) override;

private:
    int m_board_id;
};

} // namespace discret
