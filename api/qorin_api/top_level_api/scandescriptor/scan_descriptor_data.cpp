#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_data.h"

bool ScanDescriptorData::isValid() const
{
    if (name_.empty() || kind_ == InvalidKind)
        return false;
    return size_ != 0 || !children_.empty();
}

uint32_t ScanDescriptorData::getBitMask() const
{
    const uint64_t ones = (uint64_t {1} << (size_ % 64)) - 1;
    return static_cast<uint32_t>(ones) << (offset_ % 32);
}
