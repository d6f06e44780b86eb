#include "qorin_api/low_level_api/unix/pci_device_node.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/unix/device_node_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int64_t PciOpenDevice(int32_t deviceNo, char* pathOut, size_t pathOutLen)
{
    char path[kDevicePathSize];
    std::snprintf(path, sizeof path, "/dev/qorin%d", deviceNo);
    if (pathOut != nullptr && pathOutLen >= kDevicePathSize)
        std::strncpy(pathOut, path, pathOutLen);
    return deviceNodeSystem().open(path, O_RDWR | O_CLOEXEC);
}

int64_t PciOpenDeviceNode(int32_t deviceNo)
{
    return PciOpenDevice(deviceNo, nullptr, 0);
}

void PciCloseDevice(int64_t handle)
{
    if (handle != -1)
        deviceNodeSystem().close(static_cast<int>(handle));
}

bool PciIsValidHandle(int64_t handle)
{
    return handle != -1;
}

const char* PciErrorText(char* buffer, size_t size)
{
    // The GNU strerror_r may answer a static text instead of filling the buffer.
    return strerror_r(errno, buffer, size);
}

void* PciAllocPageAligned(size_t size)
{
    void* memory = nullptr;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return ::posix_memalign(&memory, pageSize > 0 ? static_cast<size_t>(pageSize) : 4096, size) == 0 ? memory : nullptr;
}

void PciFreePageAligned(void* memory)
{
    std::free(memory);
}
