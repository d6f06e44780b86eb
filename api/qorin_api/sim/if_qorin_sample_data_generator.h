#pragma once

#include "qorin_api/sim/acq_sim/generators/if_sample_data_generator.h"

#include <cstdint>

namespace sim {

// A generator that echoes what the application did to a simulated board: connected to that
// board right after its creation.
class IfQorinSampleDataGenerator : public virtual acq_sim::IfSampleDataGenerator {
public:
    // std::runtime_error "Singleton not instantiated" without the simulated system.
    virtual bool attachToBoard(int32_t boardNumber) = 0;
};

} // namespace sim
