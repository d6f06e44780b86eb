/*
 * Checks whether a select's stream is usable; resetAll keeps the buffers and their enable flags,
 * clear drops both.
 */
#include "qorin_api/low_level_api/board/acq_buffer_set.h"

bool AcqBufferSet::applyChannel(int select) const
{
    if (!isEnabled(select))
        return false;
    return at(static_cast<size_t>(select))->data() != nullptr;
}

void AcqBufferSet::resetAll()
{
    for (const auto& buffer : buffers_)
        buffer->reset();
}

void AcqBufferSet::clear()
{
    buffers_.clear();
    enabled_ = {};
}
