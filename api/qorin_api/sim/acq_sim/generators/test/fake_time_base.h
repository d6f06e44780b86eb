/*
 * Hands generators a clock made of plain fields: each override returns its field unchanged, so
 * time and sample counter stand still until a test assigns them.
 */
#pragma once

#include "qorin_api/sim/acq_sim/generators/if_data_generator_time_base.h"

namespace acq_sim_test {

// A clock the test sets by hand.
struct FakeTimeBase : acq_sim::IfDataGeneratorTimeBase {
    uint32_t rate = 10000;
    uint64_t startUs = 0;
    uint64_t currentUs = 0;
    uint32_t counter = 0;

    uint32_t sampleRate() const override { return rate; }
    uint64_t startTimeUs() const override { return startUs; }
    uint64_t currentTimeUs() const override { return currentUs; }
    uint32_t sampleCounter() const override { return counter; }
};

} // namespace acq_sim_test
