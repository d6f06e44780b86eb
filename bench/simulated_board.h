#pragma once

// Board 0 of a new simulated system, opened and reached through the device functions in
// backend mode 0 with the handle 1.

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <cstdint>

namespace bench_sim {

inline sim::QorinSystemSim* openOneSimulatedBoard(qn_testing::ScopedDeviceTable& table)
{
    sim::QorinSystemSim* system = sim::QorinSystemSim::CreateInstance();
    system->setupBoards(1);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);
    system->deviceOpen(0);
    deviceTable().count = 1;
    table.record(0).DrvHandle = reinterpret_cast<void*>(uintptr_t {1});
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    return system;
}

} // namespace bench_sim
