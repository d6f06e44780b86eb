#pragma once

// The stream-data enable of the 47XX analog-output board: two bits per used output channel in
// mode "StreamOutput" (channels 0-15), chosen by the board's "ResolutionAO".

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdateai {

class UpdateStreamDataEn_47xx_AO_Reg : public IfUpdateStreamDataEn {
public:
    explicit UpdateStreamDataEn_47xx_AO_Reg(int board) : board_(board) {}

    // Writes REG_STREAM_DATA_EN, also 0. ERR_BOARD_NOT_FOUND without a device record (no
    // register access), ERR_INTERNAL_ERROR when the write is not confirmed; "Singleton not
    // instantiated" without the board manager.
    int updateStreamDataEn() override;

private:
    int board_;
};

} // namespace paramupdateai
