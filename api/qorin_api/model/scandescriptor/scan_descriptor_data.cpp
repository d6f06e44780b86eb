#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"

#include <array>

const char* scanDescriptorKindName(int kind)
{
    static constexpr std::array<const char*, 10> names = {
        "Analog",  "Counter", "Counter/Sub",  "Discret",      "BoardCounter",
        "BoardCounter/Sub", "Unknown", "Counter/SubA", "Counter/SubB", "Counter/SubZ"};
    if (kind < 0 || kind >= static_cast<int>(names.size()))
        return "Unknown";
    return names[static_cast<size_t>(kind)];
}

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
