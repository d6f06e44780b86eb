#pragma once

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/driver_status.h"

#include <cstdint>

namespace qn_testing {

// A CAN-FD board's driver in place of the simulator that answers every request the same way,
// from any thread: the cores are ready, the time reference is 0, and the receive ring always
// holds `frames` frames from its start.
class SteadyCanFdDriver : public IfDeviceBackend {
public:
    explicit SteadyCanFdDriver(uint32_t frames)
        : frames_(frames), previous_(setDeviceBackend(DEV_BACKEND_SIMULATOR, this))
    {
    }
    ~SteadyCanFdDriver() override { setDeviceBackend(DEV_BACKEND_SIMULATOR, previous_); }
    SteadyCanFdDriver(const SteadyCanFdDriver&) = delete;
    SteadyCanFdDriver& operator=(const SteadyCanFdDriver&) = delete;

    uint32_t registerRead(void*, uint32_t, uint32_t offset, uint32_t* data) override
    {
        *data = offset == 0x0C10 || offset == 0x0C18 ? 0 : 1U << 16;
        return ApiSuccess;
    }
    uint32_t asyncRead(void*, int, uint32_t* start, uint32_t* count) override
    {
        *start = 0;
        *count = frames_;
        return ApiSuccess;
    }

private:
    uint32_t frames_;
    IfDeviceBackend* previous_;
};

} // namespace qn_testing
