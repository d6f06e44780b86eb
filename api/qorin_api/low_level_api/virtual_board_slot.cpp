#include "qorin_api/low_level_api/virtual_board_slot.h"

#include "qorin_api/low_level_api/device_table.h"

#include <atomic>

namespace {

thread_local bool slotOpen = false;

} // namespace

VirtualBoardSlot::VirtualBoardSlot() : previous_(slotOpen)
{
    slotOpen = true;
}

VirtualBoardSlot::~VirtualBoardSlot()
{
    slotOpen = previous_;
}

bool isVirtualBoardSlotOpen()
{
    return slotOpen;
}

int32_t visibleBoardCount()
{
    if (slotOpen)
        return kDeviceTableSize;
    return std::atomic_ref<int32_t>(deviceTable().count).load(std::memory_order_acquire);
}
