#include "qorin_api/sim/acq_sim/generators/sample_store.h"

namespace acq_sim {

AnalogSampleStore::AnalogSampleStore(uint32_t dataSize, uint64_t mask)
    : kind_(Kind::Nothing), mask_(static_cast<uint32_t>(mask))
{
    const uint32_t bytes = (dataSize + 7) / 8;
    if (dataSize <= 16)
        kind_ = bytes >= 2 ? Kind::Masked16 : (bytes == 1 ? Kind::LowBytes1 : Kind::Nothing);
    else
        kind_ = bytes >= 4 ? Kind::Masked32 : Kind::LowBytes3;
}

AnalogWidth analogWidth(uint32_t dataSize)
{
    if (dataSize == 16)
        return {0x7FFF, 0xFFFF};
    if (dataSize == 24)
        return {0x7FFFFF, 0xFFFFFFFF};
    return {0x7FFFFFFF, 0xFFFFFFFF};
}

} // namespace acq_sim
