#pragma once

#include <cstdint>

// What `DrvHandle` holds while a driver device is closed: the invalid descriptor, so that no
// later request reaches a closed or reused one.
inline void* closedDeviceHandle()
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(-1));
}
