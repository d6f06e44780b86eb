#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

namespace param_update_can {

// The bus termination of the CAN board's channels: one bit per channel in the output port of
// the board's PCA9554A (device 3 on the board bus), 0 for termination on.
class QorinCan : public IfUpdateCan {
public:
    // 0, or the result of the failing port-expander access; a failed read writes nothing.
    int updateTermination(int board, int channel) override;
};

} // namespace param_update_can
