#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <cstdint>

namespace sim {

class QorinBarSim;

// The handshake of the DIO bus register BAR 1 0x40B0: a write reads back with bit 0 inverted.
class DioBusCon4RegisterSim : public IfQorinSim {
public:
    static constexpr uint32_t busRegister = 0x40B0;

    // Hooks the register when BAR 1 reaches it; the first observer there.
    void attach(QorinBarSim& bars);
    void onBusWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
};

} // namespace sim
