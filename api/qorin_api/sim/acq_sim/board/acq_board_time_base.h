#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace acq_sim {

// Microseconds of a monotonic clock; production reads the system's, tests drive their own.
using MonotonicClock = std::function<uint64_t()>;

// The clock of one simulated acquisition, shared by every board of a synchronised group.
// Reading goes through a latch so that all boards of a group see one instant per pass.
// Every operation is locked: the boards of a group may pass from different threads.
class AcqBoardTimeBase {
public:
    // A null clock reads the system's monotonic clock. Latches at once.
    explicit AcqBoardTimeBase(MonotonicClock clock = {});

    void latch();
    uint64_t latchedTime() const;
    uint64_t startTime() const;
    uint64_t ticksPerSecond() const;
    void setStartTime(uint64_t time);
    // The live clock, not the latched one.
    uint64_t now() const;
    // Samples at that rate between the start and the live clock.
    uint64_t samplesSinceStart(uint64_t rate) const;
    // Time from the start to the live clock in units of 1/unitsPerSecond s, truncated and
    // computed as an exact fraction; 0 before the start. std::domain_error "bad rational: zero
    // denominator" for a clock without a tick rate.
    uint64_t elapsedTime(uint64_t unitsPerSecond) const;

private:
    MonotonicClock clock_;
    mutable std::mutex mutex_;
    uint64_t startTime_ = 0;
    uint64_t latchedTime_ = 0;
    uint64_t ticksPerSecond_ = 0;
};

} // namespace acq_sim
