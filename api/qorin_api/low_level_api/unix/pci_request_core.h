#pragma once

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/unix/device_node_system.h"
#include "qorin_api/low_level_api/unix/driver_request_args.h"

#include <climits>
#include <cstring>

// The common procedure of the request functions.
namespace pci_request {

inline DriverRequestArgs record(int32_t dataType)
{
    DriverRequestArgs args;
    std::memset(&args, 0, sizeof args);
    args.dataType = dataType;
    return args;
}

// Only the status is taken from the record when the call succeeded.
inline uint32_t send(int64_t handle, uint32_t nr, DriverRequestArgs& args)
{
    if (handle < 0 || handle > INT_MAX)
        return ApiIoctlError;
    if (deviceNodeSystem().ioctl(static_cast<int>(handle), driverRequestCode(nr), &args) != 0)
        return ApiIoctlError;
    return static_cast<uint32_t>(args.status);
}

inline uint32_t low(uint64_t value)
{
    return static_cast<uint32_t>(value);
}

inline uint32_t high(uint64_t value)
{
    return static_cast<uint32_t>(value >> 32);
}

inline uint64_t join(uint32_t lowWord, uint32_t highWord)
{
    return lowWord | (static_cast<uint64_t>(highWord) << 32);
}

template <class T, class V>
void put(T* target, V value)
{
    if (target != nullptr)
        *target = static_cast<T>(value);
}

} // namespace pci_request
