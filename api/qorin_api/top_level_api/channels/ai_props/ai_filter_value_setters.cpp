#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_nodes.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/ai_delay_refresh.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/units/scalar_text.h"

#include <cstdio>
#include <optional>

namespace ai_filter_value_setters {

constexpr float kAutoFloat = 2147480576.0F;
constexpr float kOffFloat = 2147480064.0F;

bool isSpecial(float value)
{
    return value == kAutoFloat || value == kOffFloat || value == ai_channel_access::kNotUsedFloat;
}

const Prop::Property* filterModeProperty(int nBoardNo, int nChannelNo, const char* name)
{
    Prop::Board* properties = PropCall(nBoardNo, nChannelNo).document();
    return prop_util::getChannelModeProperty(properties, nChannelNo, PropChannelAI,
                                             ai_channel_access::modeName(nBoardNo, nChannelNo), name);
}

// The codes of one filter value for the small results of the clamp and the adjusters.
struct FilterCodes {
    int32_t tooHigh;
    int32_t tooLow;
    int32_t adjusted; // warning
    int32_t notUsed;  // warning
};

int32_t mapLimitResult(int result, const FilterCodes& codes)
{
    switch (result) {
    case kLimitOk:
        return 0;
    case kLimitTooHigh:
        return codes.tooHigh;
    case kLimitTooLow:
        return codes.tooLow;
    case kLimitAdjusted:
        return codes.adjusted;
    case kLimitNotUsed:
        return codes.notUsed;
    default:
        return result;
    }
}

constexpr FilterCodes kLowPass {ERROR_AI_LPFILTER_VAL_TO_HIGH, ERROR_AI_LPFILTER_VAL_TO_LOW,
                                WARNING_AI_LPFILTER_VAL_ADJUSTED, WARNING_AI_LPFILTER_VAL_NOT_USED};
constexpr FilterCodes kHighPass {ERROR_AI_HPFILTER_VAL_TO_HIGH, ERROR_AI_HPFILTER_VAL_TO_LOW,
                                 WARNING_AI_HPFILTER_VAL_ADJUSTED, WARNING_AI_HPFILTER_VAL_NOT_USED};
constexpr FilterCodes kHighPassIir {ERROR_AI_HPIIRFILTER_VAL_TO_HIGH, ERROR_AI_HPIIRFILTER_VAL_TO_LOW,
                                    WARNING_AI_HPIIRFILTER_VAL_ADJUSTED, WARNING_AI_HPIIRFILTER_VAL_NOT_USED};
constexpr FilterCodes kIir {ERROR_AI_IIRFILTER_VAL_TO_HIGH, ERROR_AI_IIRFILTER_VAL_TO_LOW,
                            WARNING_AI_IIRFILTER_VAL_ADJUSTED, WARNING_AI_IIRFILTER_VAL_NOT_USED};

} // namespace ai_filter_value_setters

bool readAiFilterValue(const std::string& text, int32_t unit, float* out)
{
    const auto code = static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kAiKindAny));
    if (code != SYMBOL_PARAM_NOT_KNOWN) {
        *out = static_cast<float>(code);
        return true;
    }
    const std::optional<float> number = parseNumberIn(text.c_str(), unit);
    if (!number)
        return false;
    *out = *number;
    return true;
}

int32_t SetChannelPropAiLPFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_filter_value_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    if (stored.lpfilter_type == SYMBOL_PARAM_NOT_USED)
        return WARNING_AI_LPFILTER_VAL_NOT_USED;
    const Prop::Property* node = filterModeProperty(nBoardNo, nChannelNo, channelpropai::ailpfilter_val);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    const float x = AiChnProp.lpfilter_val;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    if (isSpecial(x)) {
        if (!isListed(*node, x))
            return ERROR_AI_LPFILTER_VAL_NOT_VALID;
        stored.lpfilter_val = x;
        flag = 1;
        return 0;
    }
    const int clamped = ClampToProgLimits(&flag, &stored.lpfilter_val, *node, x);
    if (clamped != kLimitNoRange)
        return mapLimitResult(clamped, kLowPass);
    return mapLimitResult(AdjustFloatToHigher(&flag, &stored.lpfilter_val, x, *node), kLowPass);
}

int32_t SetChannelPropAiHPFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_filter_value_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    Prop::Property node;
    prop_util::getAIChannelModeProperty(node, PropCall(nBoardNo, nChannelNo).document(),
                                        nChannelNo, PropChannelAI, modeName(nBoardNo, nChannelNo), &AiChnProp,
                                        channelpropai::aihpfilter_val);
    if (node.isEmpty()) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    float& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo).hpfilter_val;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    const float x = AiChnProp.hpfilter_val;
    const int clamped = ClampToProgLimits(&flag, &stored, node, x);
    if (clamped != kLimitNoRange)
        return mapLimitResult(clamped, kHighPass);
    return mapLimitResult(AdjustFloatToLower(&flag, &stored, x, node, 0U), kHighPass);
}

int32_t SetChannelPropAiIIRFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_filter_value_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = filterModeProperty(nBoardNo, nChannelNo, channelpropai::aiiirfilter_val);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    float& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo).iirfilter_val;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    const float x = AiChnProp.iirfilter_val;
    if (isSpecial(x) || isListed(*node, x)) {
        stored = x;
        flag = 1;
        RefreshEffectiveDelayCompensation(nBoardNo, nChannelNo);
        return 0;
    }
    const int clamped = ClampToProgLimits(&flag, &stored, *node, x);
    if (clamped != kLimitNoRange) {
        if (clamped == kLimitOk)
            RefreshEffectiveDelayCompensation(nBoardNo, nChannelNo);
        return mapLimitResult(clamped, kIir);
    }
    const int adjusted = AdjustFloatToHigher(&flag, &stored, x, *node);
    RefreshEffectiveDelayCompensation(nBoardNo, nChannelNo);
    return mapLimitResult(adjusted, kIir);
}
int32_t SetChannelPropAiHPIIRFilterVal(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_filter_value_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property node = findPropertyGenericDependentNode(nBoardNo, nChannelNo,
                                                                 channelpropai::aihpiirfilter_val);
    if (node.isEmpty()) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    float& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo).hpiirfilter_val;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    const float x = AiChnProp.hpiirfilter_val;
    if (isSpecial(x) || isListed(node, x)) {
        flag = 1;
        stored = x;
        return 0;
    }
    const auto mapped = [](int result) {
        return result == kLimitNoTarget ? ERROR_AI_HPIIRFILTER_VAL_NOT_VALID : mapLimitResult(result, kHighPassIir);
    };
    const int clamped = ClampToProgLimits(&flag, &stored, node, x);
    if (clamped != kLimitNoRange)
        return mapped(clamped);
    return mapped(AdjustFloatToLower(&flag, &stored, x, node, 0U));
}

int32_t SetChannelPropAiDelayCompensation(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_filter_value_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = filterModeProperty(nBoardNo, nChannelNo, channelpropai::aidelaycompensation);
    if (node == nullptr) {
        QORIN_LOG_ERROR("DelayCompensation not found");
        return ERR_INTERNAL_ERROR;
    }
    Scalar& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo).delaycompensation;
    if (stored.value == kNotUsedFloat)
        return WARNING_AI_DELAYCOMPENSATION_NOT_USED;
    // Compared with the node's numbers, and kept, in the node's unit.
    const int32_t unit = getPropertyUnitCode(node);
    if (!Scalar {0.0F, unit}.isValid() || !AiChnProp.delaycompensation.hasKind(unit))
        return ERROR_AI_DELAYCOMPENSATION_NOT_VALID;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    const Scalar x = AiChnProp.delaycompensation.convertTo(unit);
    float scratch = 0.0F;
    const int clamped = isListed(*node, x.value) ? kLimitOk : ClampToProgLimits(&flag, &scratch, *node, x.value);
    if (clamped == kLimitTooHigh)
        return ERROR_AI_DELAYCOMPENSATION_TOO_HIGH;
    if (clamped == kLimitTooLow)
        return ERROR_AI_DELAYCOMPENSATION_TOO_LOW;
    // Listed, within the limits, or a property without either: the value as requested.
    stored = x;
    flag = 1;
    RefreshEffectiveDelayCompensation(nBoardNo, nChannelNo);
    return 0;
}
