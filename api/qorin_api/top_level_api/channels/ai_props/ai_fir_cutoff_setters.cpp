#include "qorin_api/top_level_api/channels/ai_props/ai_fir_cutoff_setters.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"

#include <array>

namespace ai_fir_cutoff_setters {

using namespace ai_channel_access;

using CutOffs = std::array<float, kFirFilterStages>;

constexpr int32_t kFirErrorBase = 124810;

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

template <CutOffs tagBOARD_AI_CHANNEL_PROP::*Band, size_t Stage>
int32_t setCutOff(int32_t nBoardNo, int32_t nChannelNo, const char* name, const std::string& text)
{
    float x = 0.0F;
    if (!readAiFilterValue(text, kHertzUnit, &x))
        return ERROR_AI_FIRFILTER_VAL_NOT_VALID;
    float& stored = (storedChannel(nBoardNo, nChannelNo).*Band)[Stage];
    if (setChannelPropGenericDependentNode(nBoardNo, nChannelNo, name, &x, &stored, kFirErrorBase) == 0)
        return 0;
    // Whatever the engine left stored (a clamped value, or the old one) moves to an allowed value.
    const Prop::Property* node =
        prop_util::getChannelModeProperty(QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties(), nChannelNo,
                                          PropChannelAI, modeName(nBoardNo, nChannelNo), name);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    return adjustResult(AdjustFloatToHigher(&changeFlag(nBoardNo, nChannelNo), &stored, stored, *node));
}

constexpr auto kLow = &tagBOARD_AI_CHANNEL_PROP::firfilter_lowcutofffreq;
constexpr auto kHigh = &tagBOARD_AI_CHANNEL_PROP::firfilter_highcutofffreq;

} // namespace ai_fir_cutoff_setters

int32_t SetChannelPropAiFIRLowCutOffFreq0_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_fir_cutoff_setters;
    return setCutOff<kLow, 0>(nBoardNo, nChannelNo, "firfilter_lowcutofffreq_0", value);
}

int32_t SetChannelPropAiFIRLowCutOffFreq1_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_fir_cutoff_setters;
    return setCutOff<kLow, 1>(nBoardNo, nChannelNo, "firfilter_lowcutofffreq_1", value);
}

int32_t SetChannelPropAiFIRLowCutOffFreq2_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_fir_cutoff_setters;
    return setCutOff<kLow, 2>(nBoardNo, nChannelNo, "firfilter_lowcutofffreq_2", value);
}

int32_t SetChannelPropAiFIRHighCutOffFreq0_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_fir_cutoff_setters;
    return setCutOff<kHigh, 0>(nBoardNo, nChannelNo, "firfilter_highcutofffreq_0", value);
}

int32_t SetChannelPropAiFIRHighCutOffFreq1_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_fir_cutoff_setters;
    return setCutOff<kHigh, 1>(nBoardNo, nChannelNo, "firfilter_highcutofffreq_1", value);
}

int32_t SetChannelPropAiFIRHighCutOffFreq2_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    using namespace ai_fir_cutoff_setters;
    return setCutOff<kHigh, 2>(nBoardNo, nChannelNo, "firfilter_highcutofffreq_2", value);
}
