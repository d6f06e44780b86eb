#pragma once

// An update of a board beside the same register and I2C accesses replayed straight into the
// device layer: the two benchmark bodies, so that the ratio of their times is what the updater
// costs above its transfers.

#include <benchmark/benchmark.h>

#include <vector>

#include "qorin_api/low_level_api/device_functions.h"
#include "write_recording_backend.h"

namespace qn_bench {

// The accesses one run of `update` makes, in order.
template <class Update>
std::vector<DeviceAccess> recordAccesses(Update&& update)
{
    WriteRecordingBackend recorder(DevGetBackendMode());
    update();
    return recorder.accesses;
}

inline void countTransfers(benchmark::State& state, const std::vector<DeviceAccess>& accesses)
{
    state.counters["accesses_per_update"] = static_cast<double>(accesses.size());
    state.counters["i2c_transactions"] = static_cast<double>(i2cTransactions(accesses));
    state.counters["i2c_bytes"] = static_cast<double>(i2cBytes(accesses));
}

// `update` on every iteration.
template <class Update>
void benchUpdate(benchmark::State& state, Update&& update)
{
    countTransfers(state, recordAccesses(update));
    for (auto _ : state)
        update();
}

// The accesses of one run of `update` replayed on every iteration.
template <class Update>
void benchReplay(benchmark::State& state, Update&& update)
{
    const std::vector<DeviceAccess> accesses = recordAccesses(update);
    countTransfers(state, accesses);
    for (auto _ : state)
        replayAccesses(accesses);
}

} // namespace qn_bench
