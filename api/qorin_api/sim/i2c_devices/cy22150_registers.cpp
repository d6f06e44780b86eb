/*
 * Stores the register values compactly and maps the scattered bus addresses to array positions,
 * guarding the values with a mutex of its own.
 */
#include "qorin_api/sim/i2c_devices/cy22150_registers.h"

#include "qorin_api/sim/i2c_devices/device_xml.h"

#include <stdexcept>

namespace qorin_api_sim::cy22150 {

// The position in kAddresses is also the position in values_, so 0x40 gives 4.
int Registers::indexOf(uint8_t address)
{
    for (int i = 0; i < kCount; ++i)
        if (kAddresses[i] == address)
            return i;
    throw std::runtime_error("Attempt to access invalid address " + alternateHexText(address));
}

uint8_t Registers::read(uint8_t address) const
{
    const int index = indexOf(address);
    std::lock_guard lock(mutex_);
    return values_[index];
}

void Registers::write(uint8_t address, uint8_t value)
{
    // Looked up before locking: the address table is constant, and a bad address throws with
    // nothing changed.
    const int index = indexOf(address);
    std::lock_guard lock(mutex_);
    values_[index] = value;
}

std::array<uint8_t, Registers::kCount> Registers::values() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

} // namespace qorin_api_sim::cy22150
