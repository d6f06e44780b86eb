/*
 * Reads and replaces the feature bits embedded in a 32-bit feature set, leaving the other bits as
 * they were. One handler family keeps them in bits 8 to 11 and shifts on the way in and out; the
 * other uses the low byte unshifted.
 */
#include "qorin_api/model/quirks/family_feature_bit_handlers.h"

namespace quirks {

namespace {
constexpr uint32_t kFieldShift = 8;
constexpr uint32_t kField = 0xF00;
constexpr uint32_t kMultiInsertMask = 0xE00;
constexpr uint32_t kPowerAnalogOutField = 0xFF;
} // namespace

uint32_t FeatureBitHandler7324dLV::getFeatureBits(uint32_t featureSet) const
{
    return splitFeatureBits(featureSet).second;
}

uint32_t FeatureBitHandler7324dLV::setFeatureBits(uint32_t featureSet, uint32_t featureBits) const
{
    // The old field is cleared before the new bits go in: 0x1234 with feature bits 0x5 gives
    // 0x1034 | 0x500 = 0x1534.
    return splitFeatureBits(featureSet).first | ((featureBits << kFieldShift) & kField);
}

std::pair<uint32_t, uint32_t> FeatureBitHandler7324dLV::splitFeatureBits(uint32_t featureSet) const
{
    return {featureSet & ~kField, (featureSet & kField) >> kFieldShift};
}

uint32_t FeatureBitHandler73xxMulti::setFeatureBits(uint32_t featureSet, uint32_t featureBits) const
{
    // The split clears all four field bits, but the mask admits three: 0x1234 with 0xF gives
    // 0x1E34.
    return splitFeatureBits(featureSet).first | ((featureBits << kFieldShift) & kMultiInsertMask);
}

uint32_t FeatureBitHandler73xxPowerAnalogOut::getFeatureBits(uint32_t featureSet) const
{
    return featureSet & kPowerAnalogOutField;
}

uint32_t FeatureBitHandler73xxPowerAnalogOut::setFeatureBits(uint32_t featureSet, uint32_t featureBits) const
{
    return (featureSet & ~kPowerAnalogOutField) | (featureBits & kPowerAnalogOutField);
}

std::pair<uint32_t, uint32_t> FeatureBitHandler73xxPowerAnalogOut::splitFeatureBits(uint32_t featureSet) const
{
    return {featureSet & ~kPowerAnalogOutField, featureSet & kPowerAnalogOutField};
}

} // namespace quirks
