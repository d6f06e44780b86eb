#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_can {

// The termination updater of the CAN-FD board: the CAN-FD backend writes a channel's
// termination itself when it configures the channel, so there is nothing to do here.
class QorinCanFD : public IfUpdateCan {
public:
    int updateTermination(int, int) override { return 0; }
};

} // namespace param_update_can
