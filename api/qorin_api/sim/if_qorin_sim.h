#pragma once

namespace sim {

// Base of every register-level sub-simulation of a simulated board.
class IfQorinSim {
public:
    virtual ~IfQorinSim() = default;
};

} // namespace sim
