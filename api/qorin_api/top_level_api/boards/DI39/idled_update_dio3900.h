#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <array>
#include <cstdint>

namespace idled_board {

// The DIO3900's identification LED: bits 6 and 7 of the output register of the PCA9554A at
// device index 2 on the board bus, written whole.
class IDLEDUpdate_DIO3900 final : public IfIDLEDUpdate {
public:
    // The output register of colours 0 to 3.
    static constexpr std::array<uint8_t, 4> kOutputs = {0xC0, 0x80, 0x40, 0x00};

    // ERR_IDLEDBOARD_COLOR_SUPPORTED above colour 3, with no bus access; a failed channel
    // selection skips the expander write.
    int UpdateIDLed(int boardno, uint32_t ledcol) override;
};

} // namespace idled_board
