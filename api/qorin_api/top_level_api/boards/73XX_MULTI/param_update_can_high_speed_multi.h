#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_can {

// The termination relay of the high-speed multi-input board's one CAN channel: bit 7 of AI
// channel 0's second TCA6408 (1 = on), the other bits kept as the chip holds them.
class QorinHighSpeedMulti : public IfUpdateCan {
public:
    // ERR_CAN_CHANNEL_NOT_VALID, with no I2C traffic, for a channel other than 0; else the
    // expander update's result. "Singleton not instantiated" without the board manager.
    int updateTermination(int board_no, int channel_no) override;
};

} // namespace param_update_can
