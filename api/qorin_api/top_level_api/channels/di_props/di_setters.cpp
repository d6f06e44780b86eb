#include "qorin_api/top_level_api/channels/di_props/di_setters.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/text_prop_frame.h"
#include "qorin_api/top_level_api/channels/di_props/di_channel_access.h"
#include "qorin_api/units/unit_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#define QN_DI_SETTER_TRACE()                                                                                           \
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo, ::uni::log::RecordItem {" BOARD_DI_CHANNEL_PROP DiChnProp = {...},"})

namespace di_setters_detail {

using namespace di_channel_access;

constexpr float kNotUsedFloat = static_cast<float>(kParamNotUsed);

using text_prop_frame::mapLimitResult;
using FloatCodes = text_prop_frame::PropCodes;
// DI properties lie in area 15.
constexpr FloatCodes kThresholdCodes = text_prop_frame::propCodes(15, 12);
constexpr FloatCodes kReTriggerCodes = text_prop_frame::propCodes(15, 13);
constexpr FloatCodes kFilterCodes = text_prop_frame::propCodes(15, 16);
static_assert(kThresholdCodes.toHigh() == ERROR_DI_THRESHOLD_TO_HIGH &&
              kReTriggerCodes.adjusted() == WARNING_DI_RETRIGGER_ADJUSTED &&
              kFilterCodes.notValid() == ERROR_DI_FILTER_NOT_VALID);

// Throws without the board manager; null for a board without a document.
Prop::Board* properties(int nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties();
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

int32_t setFloat(int nBoardNo, int nChannelNo, float BOARD_DI_CHANNEL_PROP::*field, const char* name, float value,
                 const FloatCodes& codes)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, name);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    float& target = storedChannel(nBoardNo, nChannelNo).*field;
    int result = ClampToProgLimits(&flag, &target, *node, value);
    if (result == kLimitNoRange)
        result = AdjustFloatToHigher(&flag, &target, value, *node);
    return mapLimitResult(result, codes);
}

// A listed direction that differs from the stored one is refused while the board acquires.
int32_t setDirection(int nBoardNo, int nChannelNo, uint32_t value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    BOARD_DI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    if (stored.Direction == kParamNotUsed)
        return WARNING_DI_DIRECTION_NOT_USED;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, "direction");
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    if (!listed(*node, value))
        return ERROR_DI_DIRECTION_NOT_VALID;
    if (static_cast<uint32_t>(stored.Direction) == value)
        return 0;
    if (deviceRecord(nBoardNo)->m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    stored.Direction = static_cast<int32_t>(value);
    changeFlag(nBoardNo, nChannelNo) = 1;
    return 0;
}

// The same for "Used", whose node is one of the channel, not of its mode. known false: the
// text named no value, refused once the node is found.
int32_t setUsed(int nBoardNo, int nChannelNo, uint8_t value, bool known)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node =
        prop_util::getChannelProperty(properties(nBoardNo), nChannelNo, PropChannelDIO, "Used");
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    if (!known || !listed(*node, value))
        return ERROR_DI_USED_NOT_VALID;
    BOARD_DI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    if (stored.used == value)
        return 0;
    if (deviceRecord(nBoardNo)->m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    stored.used = value;
    changeFlag(nBoardNo, nChannelNo) = 1;
    return 0;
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

// A value in the unit of the current mode's property `name`; the setter reports a missing one.
int32_t setFloatText(int nBoardNo, int nChannelNo, float BOARD_DI_CHANNEL_PROP::*field, const char* name,
                     const std::string& text, int32_t notUsed, int32_t notValid,
                     int32_t (*setter)(int32_t, int32_t, BOARD_DI_CHANNEL_PROP))
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (holdsNotUsed(storedChannel(nBoardNo, nChannelNo).*field))
        return notUsed;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, name);
    BOARD_DI_CHANNEL_PROP requested {};
    if (!text_prop_frame::floatFromText(text.c_str(), &StrToEnum_Di, &(requested.*field),
                                        node != nullptr ? prop_util::unitOf(*node) : UNIT_INVALID))
        return notValid;
    return setter(nBoardNo, nChannelNo, requested);
}

} // namespace di_setters_detail

using namespace di_setters_detail;

int32_t SetChannelPropDiUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    return setUsed(nBoardNo, nChannelNo, DiChnProp.used, true);
}

int32_t SetChannelPropDiDirection(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    return setDirection(nBoardNo, nChannelNo, static_cast<uint32_t>(DiChnProp.Direction));
}

int32_t SetChannelPropDiThreshold(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    return setFloat(nBoardNo, nChannelNo, &BOARD_DI_CHANNEL_PROP::Threshold, "threshold", DiChnProp.Threshold,
                    kThresholdCodes);
}

int32_t SetChannelPropDiReTrigger(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    const int32_t result = setFloat(nBoardNo, nChannelNo, &BOARD_DI_CHANNEL_PROP::ReTrigger, "retrigger",
                                    DiChnProp.ReTrigger, kReTriggerCodes);
    if (result != 0)
        return result;
    BOARD_DI_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    if (!(stored.ReTrigger > stored.Threshold))
        return 0;
    // The comparator needs the threshold above the retrigger level.
    stored.Threshold = 2.0F * stored.ReTrigger;
    BOARD_DI_CHANNEL_PROP raised {};
    raised.Threshold = stored.Threshold;
    (void)SetChannelPropDiThreshold(nBoardNo, nChannelNo, raised);
    return WARNING_DI_THRESHOLD_ADJUSTED;
}

int32_t SetChannelPropDiFilter(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    return setFloat(nBoardNo, nChannelNo, &BOARD_DI_CHANNEL_PROP::Filter, "filter", DiChnProp.Filter, kFilterCodes);
}

int32_t SetChannelPropDiSampleRateDivider(int32_t nBoardNo, int32_t nChannelNo, BOARD_DI_CHANNEL_PROP DiChnProp)
{
    QN_DI_SETTER_TRACE();
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = modeNode(nBoardNo, nChannelNo, "SampleRateDivider");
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
    loadDefault(*mode, "threshold", stored.Threshold);
    loadDefault(*mode, "retrigger", stored.ReTrigger);
    loadDefault(*mode, "direction", stored.Direction);
    loadDefault(*mode, "filter", stored.Filter);
    loadDefault(*mode, "SampleRateDivider", stored.sampleRateDivider);
    changeFlag(nBoardNo, nChannelNo) = 1;
    return 0;
}

int32_t SetChannelPropDiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    QN_DI_SETTER_TRACE();
    const uint32_t code = StrToEnum_Di(value.c_str(), kDiKindSwitch);
    return setUsed(nBoardNo, nChannelNo, static_cast<uint8_t>(code & 0xFFu), code != SYMBOL_PARAM_NOT_KNOWN);
}

int32_t SetChannelPropDiDirection_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    BOARD_DI_CHANNEL_PROP requested {};
    requested.Direction = static_cast<int32_t>(StrToEnum_Di(value.c_str(), kDiKindDirection) & 0xFFu);
    return SetChannelPropDiDirection(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropDiMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    BOARD_DI_CHANNEL_PROP requested {};
    requested.Mode = static_cast<int32_t>(StrToEnum_Di(value.c_str(), kDiKindMode));
    return SetChannelPropDiMode(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropDiThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return setFloatText(nBoardNo, nChannelNo, &BOARD_DI_CHANNEL_PROP::Threshold, "threshold", value,
                        WARNING_DI_THRESHOLD_NOT_USED, ERROR_DI_THRESHOLD_NOT_VALID, &SetChannelPropDiThreshold);
}

int32_t SetChannelPropDiReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return setFloatText(nBoardNo, nChannelNo, &BOARD_DI_CHANNEL_PROP::ReTrigger, "retrigger", value,
                        WARNING_DI_RETRIGGER_NOT_USED, ERROR_DI_RETRIGGER_NOT_VALID, &SetChannelPropDiReTrigger);
}

int32_t SetChannelPropDiFilter_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return setFloatText(nBoardNo, nChannelNo, &BOARD_DI_CHANNEL_PROP::Filter, "filter", value,
                        WARNING_DI_FILTER_NOT_USED, ERROR_DI_FILTER_NOT_VALID, &SetChannelPropDiFilter);
}

int32_t SetChannelPropDiSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (storedChannel(nBoardNo, nChannelNo).sampleRateDivider == kParamNotUsed)
        return WARNING_DI_SAMPLERATEDIVIDER_NOT_USED;
    BOARD_DI_CHANNEL_PROP requested {};
    if (!text_prop_frame::intFromText(value.c_str(), &StrToEnum_Di, &requested.sampleRateDivider))
        return ERROR_DI_SAMPLERATEDIVIDER_NOT_VALID;
    return SetChannelPropDiSampleRateDivider(nBoardNo, nChannelNo, requested);
}
