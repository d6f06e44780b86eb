#include "qorin_api/sim/acq_sim/generators/sample_generator_base.h"

#include <stdexcept>

namespace acq_sim {

namespace {
const ScanEntries& nonEmpty(const ScanEntries& entries)
{
    if (entries.empty())
        throw std::invalid_argument("A sample generator needs at least one scan entry");
    return entries;
}
} // namespace

SampleGeneratorBase::SampleGeneratorBase(const ScanEntries& entries, IfDataGeneratorTimeBase& timeBase)
    : entries_(nonEmpty(entries)), timeBase_(timeBase)
{
}

MeasurementBuffer::Cursor SampleGeneratorBase::firstEntryPosition(const MeasurementBuffer& buffer,
                                                                  const acq_common::ScanEntry& entry)
{
    MeasurementBuffer::Cursor position = buffer.writeCursor();
    position.advance(entry.Offset / 8);
    return position;
}

} // namespace acq_sim
