#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sim {

// The simulated SPI faults of a CAN-FD channel.
enum class SimSpiFaultKind : uint8_t { None = 0, SpiTimeout = 1, SpiDisconnect = 2 };

// The names that a fault list uses, by kind.
inline constexpr std::array<std::string_view, 3> SimSpiBehaviourNames {"invalid", "spi_timeout", "spi_disconnect"};

// The kind of a fault name, compared exactly; None for any other name.
constexpr SimSpiFaultKind simSpiFaultKindOf(std::string_view name)
{
    for (uint8_t kind = 1; kind < SimSpiBehaviourNames.size(); ++kind) {
        if (name == SimSpiBehaviourNames[kind])
            return static_cast<SimSpiFaultKind>(kind);
    }
    return SimSpiFaultKind::None;
}

// One behaviour setting of a simulated board, taken from an attribute of its "SimBehaviour"
// element.
struct SimBehaviourItem {
    using enum SimSpiFaultKind;

    int32_t value = 0; // an integer, or 1 and 0 for a boolean
    SimSpiFaultKind kind = None;
};

} // namespace sim
