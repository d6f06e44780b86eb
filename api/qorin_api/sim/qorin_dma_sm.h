#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <cstdint>

namespace sim {

// DMA state of a simulated board's acquisition buffer 0. Every operation answers a driver
// status; a state outside the table is left alone and answers 512.
class QorinDmaSM : public IfQorinSim {
public:
    enum State : int32_t {
        Init = 0,
        Configuring = 1,
        Allocated = 2,
        RunningUsermem = 3,
        RunningKernelmem = 4,
        Overflow = 5,
    };

    uint32_t configure();
    uint32_t open();
    uint32_t start();
    uint32_t close();
    uint32_t overflow();
    void reset();

    int32_t getState() const { return state_; }
    void setState(int32_t state) { state_ = state; }
    const char* stateName() const;

private:
    bool isKnownState() const { return state_ >= Init && state_ <= Overflow; }

    int32_t state_ = Init;
};

} // namespace sim
