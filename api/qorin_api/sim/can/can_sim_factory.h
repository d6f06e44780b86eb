#pragma once

#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/sim/can/if_qorin_can_sim.h"

#include <memory>

namespace sim {

// The CAN simulator of a board type: SocketCAN on TAT_PELTRA, CAN-FD on TAT_CAN_FD, the
// classic controller on every other type.
std::shared_ptr<IfQorinCANSim> createCANSim(QorinBoardType type);

} // namespace sim
