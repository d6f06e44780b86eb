#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace paramupdateai {

// The ADC enable register of the TIRVO I/O board (BAR 1 0x8C): the low 16 bits of the used
// channels' mask, two bits per channel.
class UpdateAdcEnTirvoUpdater final : public IfUpdateAdcEn {
public:
    explicit UpdateAdcEnTirvoUpdater(int board) : board_(board) {}
    // ERR_BOARD_NOT_FOUND without a device record; ERR_INTERNAL_ERROR for a refused write.
    int updateAdcEn() override;

private:
    int board_;
};

} // namespace paramupdateai
