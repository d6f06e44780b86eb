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
// Replaced by the UART register simulation.
class QorinUARTSim : public PendingBoardSubSim {
public:
    void set(QorinBoardSim* board) { setBoard(board); }
    void reset() {}
};
// Replaced by the DIO bus register simulation.
class DioBusCon4RegisterSim : public IfQorinSim {
public:
    void attach(QorinBarSim& bars) { bars_ = &bars; }

private:
    QorinBarSim* bars_ = nullptr;
};

} // namespace sim
