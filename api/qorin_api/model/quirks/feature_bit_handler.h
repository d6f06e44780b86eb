#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace quirks {

// Knows where the FPGA-reported feature bits sit inside a board's 32-bit feature set, for
// one group of board types.
class IfFeatureBitHandler {
public:
    virtual ~IfFeatureBitHandler() = default;
    // The feature bits, right-aligned.
    virtual uint32_t getFeatureBits(uint32_t featureSet) const = 0;
    // The feature set with its feature-bit field replaced by featureBits.
    virtual uint32_t setFeatureBits(uint32_t featureSet, uint32_t featureBits) const = 0;
    // (feature set with the field cleared, feature bits right-aligned).
    virtual std::pair<uint32_t, uint32_t> splitFeatureBits(uint32_t featureSet) const = 0;
};

// Feature bits in bits 0-15.
class FeatureBitHandlerDefault : public IfFeatureBitHandler {
public:
    uint32_t getFeatureBits(uint32_t featureSet) const override;
    uint32_t setFeatureBits(uint32_t featureSet, uint32_t featureBits) const override;
    std::pair<uint32_t, uint32_t> splitFeatureBits(uint32_t featureSet) const override;
};

// No feature bits in the feature set at all.
class FeatureBitHandlerSoftware : public IfFeatureBitHandler {
public:
    uint32_t getFeatureBits(uint32_t featureSet) const override;
    uint32_t setFeatureBits(uint32_t featureSet, uint32_t featureBits) const override;
    std::pair<uint32_t, uint32_t> splitFeatureBits(uint32_t featureSet) const override;
};

// The handler of a board type word (BAR 1 register 0): the Software handler, the 7324 dLV and
// 73XX multi handlers of family_feature_bit_handlers.h, else Default. The 73XX power and
// analog-output handler comes with those families; until then their type words get Default.
std::unique_ptr<IfFeatureBitHandler> createFeatureBitHandler(uint32_t boardTypeWord);

} // namespace quirks
