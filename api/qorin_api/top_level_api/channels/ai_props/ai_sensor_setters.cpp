#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_setters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_update.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/units/scalar_text.h"

namespace ai_sensor_setters {

Prop::Board* sensorBoardProperties(int nBoardNo)
{
    return PropCall(nBoardNo).document();
}

} // namespace ai_sensor_setters

bool readScalarText(const std::string& text, bool offAuto, Scalar* out)
{
    const auto code = static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kAiKindAny));
    if (code == SYMBOL_OFF || code == SYMBOL_AUTO) {
        *out = {static_cast<float>(code), UNIT_PLAIN};
        return offAuto;
    }
    if (code != SYMBOL_PARAM_NOT_KNOWN)
        return false;
    *out = parseScalar(text.c_str(), nullptr);
    return out->isValid();
}

int32_t SetChannelPropAiSensorRes0(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_sensor_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = prop_util::getChannelModeProperty(sensorBoardProperties(nBoardNo), nChannelNo,
                                                                  PropChannelAI, modeName(nBoardNo, nChannelNo),
                                                                  channelpropai::aisensorres0);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    const Scalar requested = AiChnProp.SensorRes0;
    if (requested.value == kNotUsedFloat)
        return WARNING_AI_SENSORRES0_NOT_USED;
    Scalar& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo).SensorRes0;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    if (isListed(*node, requested.value)) {
        stored = requested;
        flag = 1;
        return 0;
    }
    float scratch = 0.0F;
    switch (ClampToProgLimits(&flag, &scratch, *node, requested.value)) {
    case kLimitOk:
        stored = requested;
        return 0;
    case kLimitTooHigh:
        return ERROR_AI_SENSORRES0_TO_HIGH;
    case kLimitTooLow:
        return ERROR_AI_SENSORRES0_TO_LOW;
    default:
        break;
    }
    uint8_t adjusted = 0;
    const int result = AdjustFloatToHigher(&adjusted, &scratch, requested.value, *node);
    if (result == kLimitTooHigh)
        return ERROR_AI_SENSORRES0_TO_HIGH;
    if (result == kLimitTooLow)
        return ERROR_AI_SENSORRES0_TO_LOW;
    if (result != kLimitOk && result != kLimitAdjusted)
        return result;
    stored = {scratch, requested.unit};
    flag = 1;
    return result == kLimitAdjusted ? WARNING_AI_SENSORRES0_ADJUSTED : 0;
}

int32_t SetChannelPropAiShuntTarget(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_sensor_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    if (static_cast<int64_t>(stored.ShuntTarget.value) == ai_channel_access::kNotUsedCode)
        return WARNING_AI_SHUNTTARGET_NOT_USED;
    QorinBoard* board = &PropCall(nBoardNo, nChannelNo).board();
    const char* mode = modeName(nBoardNo, nChannelNo);
    const PropertyMap* modeProperties =
        prop_util::getChannelModeProperties(board->getProperties(), nChannelNo, PropChannelAI, mode);
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return ERR_INTERNAL_ERROR;
    }
    const std::string unit = ai_channel_access::unitText(ai_channel_access::shuntTargetUnit(stored.ExcitationUnit));
    if (ai_channel_access::propertyNameWithUnit(*modeProperties, channelpropai::aishunttarget, unit).empty()) {
        QORIN_LOG_ERROR("Shunt target props not found");
        return ERR_INTERNAL_ERROR;
    }
    if (!(stored.ShuntTarget != AiChnProp.ShuntTarget))
        return 0;
    stored.ShuntTarget = AiChnProp.ShuntTarget;
    changeFlag(nBoardNo, nChannelNo) = 1;
    return updateChannelShunt(qorinTraceScope, *board, stored);
}

int32_t SetChannelPropAiShuntTarget_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_sensor_setters;
    using namespace ai_channel_access;
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    if (static_cast<int64_t>(stored.ShuntTarget.value) == ai_channel_access::kNotUsedCode)
        return WARNING_AI_SHUNTTARGET_NOT_USED;
    tagBOARD_AI_CHANNEL_PROP requested;
    if (!readScalarText(value, false, &requested.ShuntTarget) ||
        requested.ShuntTarget.unit != ai_channel_access::shuntTargetUnit(stored.ExcitationUnit))
        return ERROR_AI_SHUNTTARGET_NOT_VALID;
    return SetChannelPropAiShuntTarget(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropAiSensorSupply(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_sensor_setters;
    using namespace ai_channel_access;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    const Scalar requested = AiChnProp.SensorSupply;
    const Prop::Property node = prop_util::getChannelModePropertyWithUnit(
        sensorBoardProperties(nBoardNo), nChannelNo, PropChannelAI, modeName(nBoardNo,
                                                                             nChannelNo), channelpropai::aisensorsupply,
        requested.unit);
    const ValueVariant* unitName = prop_util::getAttribute(&node, "Unit");
    if (unitName == nullptr)
        return ERROR_AI_SENSORSUPPLY_NOT_VALID;
    const int32_t unit = unitCodeFromName(unitName->toString());
    const Scalar converted = requested.convertTo(unit);
    if (!converted.isValid())
        return ERROR_AI_SENSORSUPPLY_NOT_VALID;
    Scalar& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo).SensorSupply;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    if (isListed(node, converted.value)) {
        stored = {converted.value, unit};
        flag = 1;
        return 0;
    }
    float scratch = 0.0F;
    switch (ClampToProgLimits(&flag, &scratch, node, converted.value)) {
    case kLimitOk:
        stored = converted;
        return 0;
    case kLimitTooHigh:
    case kLimitTooLow:
        stored = {scratch, unit};
        return WARNING_AI_SENSORSUPPLY_ADJUSTED;
    default:
        break;
    }
    uint8_t adjusted = 0;
    const int result = AdjustFloatToLower(&adjusted, &scratch, converted.value, node, 1U);
    if (result == kLimitTooHigh)
        return ERROR_AI_SENSORSUPPLY_TO_HIGH;
    if (result == kLimitTooLow)
        return ERROR_AI_SENSORSUPPLY_TO_LOW;
    if (result != kLimitOk && result != kLimitAdjusted)
        return result;
    stored = {scratch, unit};
    flag = 1;
    return result == kLimitAdjusted ? WARNING_AI_SENSORSUPPLY_ADJUSTED : 0;
}
