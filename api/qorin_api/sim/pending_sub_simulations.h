#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

namespace sim {

class QorinBarSim;
class QorinBoardSim;

// Stand-ins for the register sub-simulations of later issues: each binds to its board and
// registers nothing until its own simulation replaces it.
class PendingBoardSubSim : public IfQorinSim {
public:
    void setBoard(QorinBoardSim* board) { board_ = board; }
    void installRegisters() {}

protected:
    QorinBoardSim* board_ = nullptr;
};

// Replaced by the I2C master simulation.
class QorinI2CSim : public PendingBoardSubSim {
public:
    void attachBoard(QorinBoardSim* board) { setBoard(board); }
    void installBoardDevices() {}
};

} // namespace sim
