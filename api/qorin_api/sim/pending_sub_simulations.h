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

// Replaced by the UART register simulation.
class QorinUARTSim : public PendingBoardSubSim {
public:
    void set(QorinBoardSim* board) { setBoard(board); }
    void reset() {}
};
// Replaced by the timing simulation.
class QorinTimingSim : public PendingBoardSubSim {
public:
    void attach(QorinBoardSim* board) { setBoard(board); }
};
// Replaced by the MCU simulation.
class QorinMCUSim : public PendingBoardSubSim {
public:
    void chooseModel() {}
};
// Replaced by the DIO bus register simulation.
class DioBusCon4RegisterSim : public IfQorinSim {
public:
    void attach(QorinBarSim& bars) { bars_ = &bars; }

private:
    QorinBarSim* bars_ = nullptr;
};
// Replaced by the AO amplitude generator parameter simulation.
class QorinAOAmpGenParameterSim : public PendingBoardSubSim {};
// Replaced by the filter coefficient register simulations.
class QorinIIRCoefficientsSim : public PendingBoardSubSim {};
class QorinFIRCoefficientsSim : public PendingBoardSubSim {};
// Replaced by the sub-configuration register simulation.
class QorinSubConfigRegSim : public PendingBoardSubSim {};

} // namespace sim
