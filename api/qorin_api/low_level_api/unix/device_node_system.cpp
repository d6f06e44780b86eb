#include "qorin_api/low_level_api/unix/device_node_system.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace {

class SystemCalls : public IfDeviceNodeSystem {
public:
    int open(const char* path, int flags) override { return ::open(path, flags); }
    int close(int fd) override { return ::close(fd); }
    int ioctl(int fd, unsigned long request, void* argument) override { return ::ioctl(fd, request, argument); }
};

SystemCalls systemCalls;
std::atomic<IfDeviceNodeSystem*> installedSystem {&systemCalls};

} // namespace

IfDeviceNodeSystem* setDeviceNodeSystem(IfDeviceNodeSystem* system)
{
    return installedSystem.exchange(system != nullptr ? system : &systemCalls);
}

IfDeviceNodeSystem& deviceNodeSystem()
{
    return *installedSystem.load(std::memory_order_acquire);
}
