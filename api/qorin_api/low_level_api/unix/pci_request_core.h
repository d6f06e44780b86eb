#pragma once

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/unix/device_node_system.h"
#include "qorin_api/low_level_api/unix/driver_request_args.h"

#include <climits>
#include <cstdio>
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

// The request forms both drivers share: a counter read or set (+8 buffer select, +12 value), a
// buffer description set or read (+28 buffer select, the geometry) and a blocking counter wait.
inline uint32_t counterGet(int64_t handle, uint32_t nr, int32_t bufferSelect, uint32_t* value)
{
    DriverRequestArgs args = record(kDataCounters);
    args.payload.counters.bufferSelect = bufferSelect;
    const uint32_t status = send(handle, nr, args);
    if (status == ApiSuccess)
        put(value, args.payload.counters.value);
    return status;
}

inline uint32_t counterSet(int64_t handle, uint32_t nr, int32_t bufferSelect, uint32_t value)
{
    DriverRequestArgs args = record(kDataCounters);
    args.payload.counters.bufferSelect = bufferSelect;
    args.payload.counters.value = value;
    return send(handle, nr, args);
}

inline uint32_t bufferInit(int64_t handle, uint32_t nr, int32_t bufferSelect, uint64_t buffer, uint32_t scanSize,
                           uint32_t blockSize, uint32_t blockCount)
{
    DriverRequestArgs args = record(kDataSyncBuffer);
    args.payload.syncBuffer = {low(buffer), high(buffer), scanSize, blockSize, blockCount, bufferSelect};
    return send(handle, nr, args);
}

inline uint32_t bufferDescription(int64_t handle, uint32_t nr, int32_t bufferSelect, uint64_t* buffer,
                                  uint32_t* scanSize, uint32_t* blockSize, uint32_t* blockCount)
{
    DriverRequestArgs args = record(kDataSyncBuffer);
    args.payload.syncBuffer.bufferSelect = bufferSelect;
    const uint32_t status = send(handle, nr, args);
    if (status == ApiSuccess) {
        const auto& b = args.payload.syncBuffer;
        put(buffer, join(b.addressLow, b.addressHigh));
        put(scanSize, b.scanSize);
        put(blockSize, b.blockSize);
        put(blockCount, b.blockCount);
    }
    return status;
}

// An interrupted wait (the driver's `interrupted` status) is reported on standard error with
// `diagnostic`, whether or not the call itself failed.
inline uint32_t waitCounter(int64_t handle, uint32_t nr, int32_t bufferSelect, uint32_t* value, uint32_t interrupted,
                            const char* diagnostic)
{
    DriverRequestArgs args = record(kDataCounters);
    args.payload.counters.bufferSelect = bufferSelect;
    const bool callFailed = handle < 0 || handle > INT_MAX ||
                            deviceNodeSystem().ioctl(static_cast<int>(handle), driverRequestCode(nr), &args) != 0;
    if (static_cast<uint32_t>(args.status) == interrupted) {
        std::perror(diagnostic);
        return callFailed ? ApiIoctlError : interrupted;
    }
    if (callFailed)
        return ApiIoctlError;
    if (static_cast<uint32_t>(args.status) == ApiSuccess)
        put(value, args.payload.counters.value);
    return static_cast<uint32_t>(args.status);
}

} // namespace pci_request
