#include "qorin_api/top_level_api/src/hardware_check_slots.h"

std::array<HardwareCheckSlot, kDeviceTableSize>& hardwareCheckSlots()
{
    static std::array<HardwareCheckSlot, kDeviceTableSize> slots;
    return slots;
}
