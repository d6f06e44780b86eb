#pragma once

// A 1-Wire chip with a fixed memory that the simulator preloads and inspects.

#include "qorin_api/sim/one_wire/memory_area.h"
#include "qorin_api/sim/one_wire/ow_base_device.h"

namespace qorin_api_sim::onewire {

template <std::size_t MemorySize>
class MemoryChip : public BaseDevice {
public:
    static constexpr std::size_t kMemorySize = MemorySize;

    std::size_t writeMemory(const uint8_t* source, std::size_t length, std::size_t offset)
    {
        return memory_.write(source, length, offset);
    }
    std::size_t readMemory(uint8_t* target, std::size_t length, std::size_t offset) const
    {
        return memory_.read(target, length, offset);
    }

protected:
    using BaseDevice::BaseDevice;

    ByteArea<MemorySize> memory_;
};

} // namespace qorin_api_sim::onewire
