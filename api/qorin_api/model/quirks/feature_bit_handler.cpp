#include "qorin_api/model/quirks/feature_bit_handler.h"

#include "qorin_api/model/quirks/family_feature_bit_handlers.h"

namespace quirks {

namespace {
constexpr uint32_t defaultFeatureField = 0xFFFF;
constexpr uint32_t softwareFeatureSetBoard = 0x0200000B;
constexpr uint32_t k7324dLV16 = 0x02000005;
constexpr uint32_t k7324dLV32 = 0x0200000E;
constexpr uint32_t k73xxMulti = 0x0200000C;
constexpr uint32_t k73xxPower = 0x02000009;
constexpr uint32_t k47xxAo = 0x0200000D;
constexpr uint32_t k73xxPowerV2 = 0x0200000F;
constexpr uint32_t k47xxAo8 = 0x02000014;
} // namespace

uint32_t FeatureBitHandlerDefault::getFeatureBits(uint32_t featureSet) const
{
    return featureSet & defaultFeatureField;
}

uint32_t FeatureBitHandlerDefault::setFeatureBits(uint32_t featureSet, uint32_t featureBits) const
{
    return (featureSet & ~defaultFeatureField) | (featureBits & defaultFeatureField);
}

std::pair<uint32_t, uint32_t> FeatureBitHandlerDefault::splitFeatureBits(uint32_t featureSet) const
{
    return {featureSet & ~defaultFeatureField, featureSet & defaultFeatureField};
}

uint32_t FeatureBitHandlerSoftware::getFeatureBits(uint32_t) const
{
    return 0;
}

uint32_t FeatureBitHandlerSoftware::setFeatureBits(uint32_t featureSet, uint32_t) const
{
    return featureSet;
}

std::pair<uint32_t, uint32_t> FeatureBitHandlerSoftware::splitFeatureBits(uint32_t featureSet) const
{
    return {featureSet, 0};
}

std::unique_ptr<IfFeatureBitHandler> createFeatureBitHandler(uint32_t boardTypeWord)
{
    if (boardTypeWord == softwareFeatureSetBoard)
        return std::make_unique<FeatureBitHandlerSoftware>();
    if (boardTypeWord == k7324dLV16 || boardTypeWord == k7324dLV32)
        return std::make_unique<FeatureBitHandler7324dLV>();
    if (boardTypeWord == k73xxMulti)
        return std::make_unique<FeatureBitHandler73xxMulti>();
    if (boardTypeWord == k73xxPower || boardTypeWord == k47xxAo || boardTypeWord == k73xxPowerV2 ||
        boardTypeWord == k47xxAo8)
        return std::make_unique<FeatureBitHandler73xxPowerAnalogOut>();
    return std::make_unique<FeatureBitHandlerDefault>();
}

} // namespace quirks
