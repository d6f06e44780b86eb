#pragma once

#include <cstdint>

namespace idled_board {

// A board's identification LED (top_level_api/idled/ and the board families). Stateless: the
// board number comes with every call. Colour 0 is off.
class IfIDLEDUpdate {
public:
    virtual ~IfIDLEDUpdate() = default;
    virtual int UpdateIDLed(int board, uint32_t ledcol) = 0;
};

} // namespace idled_board
