#include "qorin_api/top_level_api/channels/teds_hw/snx_decoder.h"

#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"

#include <boost/variant/get.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <strings.h>

namespace {

constexpr uint32_t kMakerId = 83;
constexpr uint32_t kAdapterTemplateId = 30;
constexpr int32_t kVolt = 0x10000;
constexpr uint32_t kLastModel = 57;

// The adapter type by version number 1, 2 and any other.
struct ModelTypes {
    uint32_t model;
    int versionOne;
    int versionTwo;
    int otherVersion;
};

constexpr std::array<ModelTypes, 26> kModels {{
    {1, 2, 30, 1},     {2, 3, 31, 1},     {3, 4, 32, 1},     {4, 5, 6, 1},      {5, 7, 8, 1},
    {6, 9, 10, 1},     {7, 11, 11, 11},   {8, 12, 12, 12},   {10, 13, 14, 1},   {12, 16, 16, 16},
    {35, 17, 33, 1},   {36, 18, 34, 1},   {37, 19, 35, 1},   {38, 20, 36, 1},   {39, 21, 37, 1},
    {40, 22, 38, 1},   {41, 23, 39, 1},   {42, 24, 40, 1},   {46, 25, 25, 25},  {51, 26, 26, 26},
    {52, 27, 27, 27},  {53, 28, 29, 41},  {54, 41, 41, 41},  {55, 42, 42, 42},  {56, 43, 43, 43},
    {57, 44, 44, 44},
}};

constexpr uint32_t kChargeModel = 10;
constexpr uint32_t kChargeVersionThree = 3;
constexpr int kChargeVersionThreeType = 15;

} // namespace

int SNXDecoder::adapterTypeFromModel(const teds::TEDSDescription& description) const
{
    const uint32_t model = description.modelNumber;
    if (model == 0 || model > kLastModel)
        return 0;
    const auto* found = std::find_if(kModels.begin(), kModels.end(),
                                     [&](const ModelTypes& entry) { return entry.model == model; });
    if (found == kModels.end())
        return 1;
    switch (description.versionNumber) {
    case 1:
        return found->versionOne;
    case 2:
        return found->versionTwo;
    default:
        return model == kChargeModel && description.versionNumber == kChargeVersionThree ? kChargeVersionThreeType
                                                                                         : found->otherVersion;
    }
}

bool SNXDecoder::identifyAdapter(const std::shared_ptr<IfSNXData>& adapter,
                                 const teds::TEDSDescription& description) const
{
    if (description.manufacturerId != kMakerId) {
        adapter->setType(0);
        return false;
    }
    const int type = adapterTypeFromModel(description);
    adapter->setType(type);
    return type != 0;
}

bool SNXDecoder::decode(const std::shared_ptr<IfSNXData>& adapter, const std::vector<uint8_t>& image) const
{
    teds::TEDSDescription description;
    teds::printTEDS(QorinTEDSParserMgr::instance()->getParser(), image, nullptr, description);
    adapter->reset();
    if (description.templates.size() != 1 || description.templates.front().templateId() != kAdapterTemplateId)
        return false;
    if (!identifyAdapter(adapter, description))
        return false;
    adapter->setSerialNumber(fmt::format("{:08X}", description.serialNumber));
    if (adapter->getType() == 1)
        return true;

    const teds::TEDSTemplateInstance& instance = description.templates.front();
    if (instance.getTemplate() == nullptr) {
        adapter->reset();
        return false;
    }
    using ValueType = teds::TEDSTemplateInstance::Property::ValueType;
    for (const auto& property : instance.properties()) {
        const bool minimum = ::strcasecmp(property.name().c_str(), "minphysval") == 0;
        if (!minimum && ::strcasecmp(property.name().c_str(), "maxphysval") != 0)
            continue;
        if (property.type() != ValueType::Real) {
            adapter->reset();
            return false;
        }
        const Scalar value {static_cast<float>(boost::get<double>(property.value())), kVolt};
        if (minimum)
            adapter->setMinPhysVal(value);
        else
            adapter->setMaxPhysVal(value);
    }
    return true;
}
