#include "qorin_api/top_level_api/channels/ai_props/ai_fir_cutoff_setters.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"

namespace ai_fir_cutoff_setters {

int32_t adjustResult(int adjusted)
{
    switch (adjusted) {
    case kLimitTooHigh:
        return ERROR_AI_FIRFILTER_VAL_TO_HIGH;
    case kLimitTooLow:
        return ERROR_AI_FIRFILTER_VAL_TO_LOW;
    case kLimitNoTarget:
        return ERROR_AI_FIRFILTER_VAL_NOT_VALID;
    case kLimitAdjusted:
        return WARNING_AI_FIRFILTER_VAL_ADJUSTED;
    case kLimitNotUsed:
        return WARNING_AI_FIRFILTER_VAL_NOT_USED;
    default:
        return adjusted;
    }
}

} // namespace ai_fir_cutoff_setters

int32_t adjustFirCutOff(const AiCall& call, const AiRow& row, int32_t result)
{
    if (result == 0)
        return 0;
    const Prop::Property* node = call.modeNode(row.nodeName());
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    float& stored = std::get<prop::Access<tagBOARD_AI_CHANNEL_PROP, float>>(row.member)(call.stored());
    return ai_fir_cutoff_setters::adjustResult(AdjustFloatToHigher(&call.changed(), &stored, stored, *node));
}
