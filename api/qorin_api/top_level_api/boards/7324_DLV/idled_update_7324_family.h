#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <optional>

namespace idled_board {

// The two LED elements on outputs 22 and 23 of the board's TCA6424 (address 0x44, I2C channel
// word 0x10000), lit by a low output.
class IDLEDUpdate_7324_Family final : public IfIDLEDUpdate {
public:
    // The LED bits of state 0-3: (3 - ledcol) << 22; none for another state.
    static std::optional<uint32_t> getRegisterValue(uint32_t ledcol);
    // Replaces bits 22-23 of the expander's outputs; the other outputs keep what they hold.
    int UpdateIDLed(int boardno, uint32_t ledcol) override;
};

} // namespace idled_board
