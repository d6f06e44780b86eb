#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_can {

// The termination relay of the 7324 dV board's CAN channel: bit 20 (0 = on) of the board's
// TCA6424 at 0x44, which the analog-input updater writes as the OR of the AI channels' image
// words. The bit goes into every word, so the next analog update keeps it, and the image is
// written at once.
class Qorin7324dV : public IfUpdateCan {
public:
    // ERR_CAN_CHANNEL_NOT_VALID, nothing written, outside channels 0-3; else the expander
    // write's result. The words take the bit also when the write fails. "Singleton not
    // instantiated" without the board manager.
    int updateTermination(int boardno, int channelno) override;
};

} // namespace param_update_can
