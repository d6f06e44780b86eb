/*
 * Writes a numbering word into each scan of a block, starting over with every call and keeping no
 * count between calls.
 */
#include "qorin_api/sim/acq_sim/generators/buffer_pos_sample_generator.h"

#include "qorin_api/sim/acq_sim/generators/sample_store.h"

namespace acq_sim {

BufferPosSampleGenerator::BufferPosSampleGenerator(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase)
    : SampleGeneratorBase(entries, timeBase)
{
}

void BufferPosSampleGenerator::generate(MeasurementBuffer& buffer, int32_t scans)
{
    if (!writable(buffer))
        return;
    MeasurementBuffer::Cursor position = firstEntryPosition(buffer, firstEntry());
    storeWord32(position, 0);
    for (int32_t k = 1; k < scans; ++k) {
        position.advance(buffer.scanSize());
        // k = 1 gives 0x02000000, k = 15 gives 0x10000000 and k = 16 wraps to 0x01000000, so 0
        // stands only in the first scan.
        storeWord32(position, static_cast<uint32_t>((k % 16) + 1) << 24);
    }
}

} // namespace acq_sim
