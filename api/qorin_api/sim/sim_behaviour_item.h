#pragma once

#include <cstdint>

namespace sim {

// One behaviour setting of a simulated board, taken from an attribute of its "SimBehaviour"
// element.
struct SimBehaviourItem {
    enum Kind : uint8_t { None = 0, SpiTimeout = 1, SpiDisconnect = 2 };

    int32_t value = 0; // an integer, or 1 and 0 for a boolean
    uint8_t kind = None;
};

} // namespace sim
