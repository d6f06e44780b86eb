#include "qorin_api/low_level_api/device_backend.h"

#include "qorin_api/low_level_api/tirvo/tirvo_device_backend.h"
#include "qorin_api/low_level_api/unix/pci_device_backend.h"

#include <array>
#include <atomic>

namespace {

// Stands in for a mode without a backend.
IfDeviceBackend& idleBackend()
{
    static IfDeviceBackend backend;
    return backend;
}

IfDeviceBackend* builtInBackend(int mode)
{
    if (mode == DEV_BACKEND_PCI)
        return &pciDeviceBackend();
    return mode == DEV_BACKEND_TIRVO ? &tirvoDeviceBackend() : nullptr;
}

constexpr int kBackendModes = 3;

std::array<std::atomic<IfDeviceBackend*>, kBackendModes>& installedBackends()
{
    static std::array<std::atomic<IfDeviceBackend*>, kBackendModes> backends {
        builtInBackend(DEV_BACKEND_SIMULATOR), builtInBackend(DEV_BACKEND_PCI), builtInBackend(DEV_BACKEND_TIRVO)};
    return backends;
}

bool isBackendMode(int mode)
{
    return mode >= 0 && mode < kBackendModes;
}

std::atomic<int> backendMode {DEV_BACKEND_PCI};

} // namespace

IfDeviceBackend* setDeviceBackend(int mode, IfDeviceBackend* backend)
{
    if (!isBackendMode(mode))
        return nullptr;
    return installedBackends()[mode].exchange(backend != nullptr ? backend : builtInBackend(mode));
}

IfDeviceBackend& deviceBackend(int mode)
{
    IfDeviceBackend* backend = isBackendMode(mode) ? installedBackends()[mode].load(std::memory_order_acquire) : nullptr;
    return backend != nullptr ? *backend : idleBackend();
}

void DevSetBackendMode(int mode)
{
    if (backendMode.load(std::memory_order_relaxed) != mode)
        backendMode.store(mode, std::memory_order_relaxed);
}

int DevGetBackendMode()
{
    return backendMode.load(std::memory_order_relaxed);
}

void* virtualBoardHandle()
{
    static char marker = 0;
    return &marker;
}

IfDeviceBackend& deviceBackendFor(void* hDevice)
{
    return deviceBackend(hDevice == virtualBoardHandle() ? DEV_BACKEND_SIMULATOR : DevGetBackendMode());
}
