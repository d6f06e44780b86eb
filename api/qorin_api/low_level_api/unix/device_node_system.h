#pragma once

#include <cstdint>

// Opening, closing and requests of the kernel drivers' device nodes. The system calls by
// default; tests put an in-process driver in their place. Answers and errno as the calls.
class IfDeviceNodeSystem {
public:
    virtual ~IfDeviceNodeSystem() = default;
    virtual int open(const char* path, int flags) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
};

// Installs a replacement (null: the system calls again) and returns the previous one. Meant
// for start-up and tests, not for use while requests run.
IfDeviceNodeSystem* setDeviceNodeSystem(IfDeviceNodeSystem* system);
IfDeviceNodeSystem& deviceNodeSystem();
