#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace discret {

// The four digital outputs of the TIRVO I/O board, DIO channels 8 to 11: bits 8 to 11 of BAR 1
// register 0x40AC. Only channels stored as "output" or "inputoutput" change, unless forced.
class DiscretTirvo final : public IfDiscretAccess {
public:
    explicit DiscretTirvo(int board) : m_board_id(board) {}

    // 100000 addresses every channel; a channel addressed by number that may not drive gives
    // ERROR_DI_DIRECTION_NOT_VALID. The register is written back also when nothing changed;
    // a register that cannot be read is not written.
    int set(int chn) override;
    int clear(int chn, bool force) override;
    int setGroup(int, int) override;

private:
    int change(int chn, bool on, bool force);

    int m_board_id;
};

} // namespace discret
