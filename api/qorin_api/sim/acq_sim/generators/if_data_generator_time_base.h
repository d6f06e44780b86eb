#pragma once

#include <cstdint>

namespace acq_sim {

// What a sample generator reads of its board's acquisition clock. Implemented by the
// per-board acquisition simulation, which owns the generators.
class IfDataGeneratorTimeBase {
public:
    virtual ~IfDataGeneratorTimeBase() = default;

    // Samples per second of the board.
    virtual uint32_t sampleRate() const = 0;
    // Acquisition start, microseconds of the monotonic clock.
    virtual uint64_t startTimeUs() const = 0;
    // Time of the first sample of the block now being generated, same clock.
    virtual uint64_t currentTimeUs() const = 0;
    // Running sample index of the board at the first sample of that block.
    virtual uint32_t sampleCounter() const = 0;
};

} // namespace acq_sim
