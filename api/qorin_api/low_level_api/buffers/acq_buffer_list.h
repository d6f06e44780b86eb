#pragma once

#include "qorin_api/low_level_api/buffers/acq_buffer.h"

#include <cstdint>
#include <memory>
#include <vector>

using AcqBufferList = std::vector<std::shared_ptr<IfAcqBuffer>>;

// The acquisition buffers a board gets when its object is built, indexed by buffer select:
// two empty AcqBuffers, except for a second-family board on hardware, which gets one view of
// its driver's buffer, or none when the driver reports no buffer size or refuses the mapping.
AcqBufferList makeAcqBuffers(void* handle, int32_t baseModel, bool simulated);
