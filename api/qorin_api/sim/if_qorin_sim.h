#pragma once

#include "qorin_api/sim/sim_behaviour_item.h"

#include <vector>

namespace sim {

// Base of every register-level sub-simulation of a simulated board.
class IfQorinSim {
public:
    virtual ~IfQorinSim() = default;
    // Behaviour settings for a channel selector; most simulations have none.
    virtual void applySettings(int /*channel*/, const std::vector<SimBehaviourItem>& /*items*/) {}
};

} // namespace sim
