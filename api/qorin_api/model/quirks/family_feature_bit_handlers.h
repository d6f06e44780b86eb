#pragma once

// The feature-bit handlers of the board families whose feature bits do not fill the low half
// of the feature set. They sit beside the default handlers because the simulator and the
// board-type information choose handlers too, below the board families' plug-ins.

#include "qorin_api/model/quirks/feature_bit_handler.h"

namespace quirks {

// 7324 dLV boards (16 and 32 channels): register bits 0..3 become bits 8..11. getFeatureBits
// and setFeatureBits go through the virtual splitFeatureBits.
class FeatureBitHandler7324dLV : public IfFeatureBitHandler {
public:
    uint32_t getFeatureBits(uint32_t featureSet) const override;
    uint32_t setFeatureBits(uint32_t featureSet, uint32_t featureBits) const override;
    std::pair<uint32_t, uint32_t> splitFeatureBits(uint32_t featureSet) const override;
};

// 73XX multi-input boards: the field reads as bits 8..11, but only register bits 1..3 go in
// (bit 8 of the result is always clear).
class FeatureBitHandler73xxMulti : public FeatureBitHandler7324dLV {
public:
    uint32_t setFeatureBits(uint32_t featureSet, uint32_t featureBits) const override;
};

// 73XX power boards (both revisions) and 47XX analog-output boards: the feature bits are the
// low 8 bits of the feature set.
class FeatureBitHandler73xxPowerAnalogOut : public IfFeatureBitHandler {
public:
    uint32_t getFeatureBits(uint32_t featureSet) const override;
    uint32_t setFeatureBits(uint32_t featureSet, uint32_t featureBits) const override;
    std::pair<uint32_t, uint32_t> splitFeatureBits(uint32_t featureSet) const override;
};

} // namespace quirks
