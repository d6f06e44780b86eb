#include "qorin_api/top_level_api/channels/di_props/di_setters.h"

#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/di_property_names.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/channels/di_props/di_channel_access.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <algorithm>
#include <cstdint>

#define QN_DI_SETTER_TRACE()                                                                                           \
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo, ::uni::log::RecordItem {" BOARD_DI_CHANNEL_PROP DiChnProp = {...},"})

namespace di_setters_detail {

using namespace di_channel_access;

constexpr float kNotUsedFloat = static_cast<float>(kParamNotUsed);

using namespace channelpropdi;

// Throws without the board manager; null for a board without a document.
Prop::Board* properties(int nBoardNo)
{
    return PropCall(nBoardNo).document();
}

// The node of the channel's current mode.
const Prop::Property* modeNode(int nBoardNo, int nChannelNo, const char* name)
{
    const char* mode = GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, PropChannelDIO);
    return prop_util::getChannelModeProperty(properties(nBoardNo), nChannelNo, PropChannelDIO, mode, name);
}

bool listed(const Prop::Property& node, uint32_t value)
{
    return prop_util::findElementIndex(node.getElements(), ValueVariant(value)) >= 0;
}

void logInvalidKind(ValueVariant::Kind kind)
{
    QORIN_LOG_DEBUG("RUDAK: Invalid Conversion Type  uint32 vv.GetValueType() = 0x{:08X},",
                    static_cast<uint32_t>(kind));
}

// A float setting from the mode's default: a number as it is; a value with a unit leaves the
// setting; a missing default or another kind marks it unused.
void loadDefault(const PropertyMap& mode, const char* name, float& field)
{
    const ValueVariant value = prop_util::getDefaultValue(mode, name);
    switch (value.kind()) {
    case ValueVariant::DW:
    case ValueVariant::F: field = value.getF(); break;
    case ValueVariant::Scalar: break;
    case ValueVariant::None: field = kNotUsedFloat; break;
    default:
        logInvalidKind(value.kind());
        field = kNotUsedFloat;
    }
}

void loadDefault(const PropertyMap& mode, const char* name, int32_t& field)
{
    const ValueVariant value = prop_util::getDefaultValue(mode, name);
    switch (value.kind()) {
    case ValueVariant::DW:
    case ValueVariant::F: field = static_cast<int32_t>(value.toDW()); break;
    case ValueVariant::Scalar: break;
    case ValueVariant::None: field = kParamNotUsed; break;
    default:
        logInvalidKind(value.kind());
        field = kParamNotUsed;
    }
}

} // namespace di_setters_detail

using namespace di_setters_detail;

int32_t SetChannelPropDiSampleRateDivider(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, disampleratedivider);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    const int32_t divider = DiChnProp.sampleRateDivider;
    if (!listed(*node, static_cast<uint32_t>(divider)))
        return ERROR_DI_SAMPLERATEDIVIDER_NOT_VALID;
    BOARD_DI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    if (stored.sampleRateDivider != divider) {
        stored.sampleRateDivider = divider;
        changeFlag(nBoardNo, nChannelNo) = 1;
    }
    // The inputs share one divider.
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    const int count = std::clamp(record.m_channel_counts.dio, 0, kDiChannelBlocks);
    for (int channel = 0; channel < count; ++channel)
        record.m_di_channels[static_cast<size_t>(channel)].sampleRateDivider = divider;
    return 0;
}

int32_t SetChannelPropDiMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const char* mode = EnumToStr_Di(DiChnProp.Mode, static_cast<int32_t>(kDiKindMode));
    if (prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, PropChannelDIO, mode) == nullptr)
        return ERROR_DI_MODE_NOT_VALID;
    const int32_t previous = storedChannel(nBoardNo, nChannelNo).Mode;
    if (SetChannelPropDiDefault(nBoardNo, nChannelNo, DiChnProp) == 0 &&
        storedChannel(nBoardNo, nChannelNo).Mode != previous)
        changeFlag(nBoardNo, nChannelNo) = 1;
    return 0;
}

int32_t SetChannelPropDiDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    const char* name = EnumToStr_Di(DiChnProp.Mode, static_cast<int32_t>(kDiKindMode));
    const PropertyMap* mode =
        prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, PropChannelDIO, name);
    if (mode == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return -1;
    }
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    BOARD_DI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    stored.Mode = DiChnProp.Mode;
    loadDefault(*mode, dithreshold, stored.Threshold);
    loadDefault(*mode, diretrigger, stored.ReTrigger);
    loadDefault(*mode, didirection, stored.Direction);
    loadDefault(*mode, difilter, stored.Filter);
    loadDefault(*mode, disampleratedivider, stored.sampleRateDivider);
    changeFlag(nBoardNo, nChannelNo) = 1;
    return 0;
}

int32_t SetChannelPropDiMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    BOARD_DI_CHANNEL_PROP requested {};
    requested.Mode = static_cast<int32_t>(StrToEnum_Di(value.c_str(), kDiKindMode));
    return SetChannelPropDiMode(nBoardNo, nChannelNo, requested);
}
