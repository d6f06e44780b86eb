#include "qorin_api/top_level_api/channels/di_props/di_getters.h"

#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "qorin_api/top_level_api/channels/di_props/di_channel_access.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

#include <vector>

namespace di_getters_detail {

using namespace di_channel_access;

constexpr int32_t kAnyKind = static_cast<int32_t>(kDiKindAny);

int32_t wordText(int32_t nBoardNo, int32_t nChannelNo, int32_t value(const BOARD_DI_CHANNEL_PROP&), uint32_t kind,
                 std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    sval = EnumToStr_Di(value(storedChannel(nBoardNo, nChannelNo)), static_cast<int32_t>(kind));
    return 0;
}

int32_t numberText(int32_t nBoardNo, int32_t nChannelNo, float value(const BOARD_DI_CHANNEL_PROP&), std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    DiValueToText(sval, kAnyKind, value(storedChannel(nBoardNo, nChannelNo)));
    return 0;
}

} // namespace di_getters_detail

using namespace di_getters_detail;

void DiValueToText(std::string& out, int32_t context, float value)
{
    out = settingValueText(value, &EnumToStr_Di, context);
}

int32_t GetChannelPropDiMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return wordText(nBoardNo, nChannelNo, [](const BOARD_DI_CHANNEL_PROP& c) { return c.Mode; }, kDiKindMode, sval);
}

int32_t GetChannelPropDiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return wordText(nBoardNo, nChannelNo, [](const BOARD_DI_CHANNEL_PROP& c) { return int32_t {c.used}; },
                    kDiKindSwitch, sval);
}

int32_t GetChannelPropDiDirection_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return wordText(nBoardNo, nChannelNo, [](const BOARD_DI_CHANNEL_PROP& c) { return c.Direction; },
                    kDiKindDirection, sval);
}

int32_t GetChannelPropDiThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return numberText(nBoardNo, nChannelNo,
                      [](const BOARD_DI_CHANNEL_PROP& c) {
                          float threshold = 0.0F;
                          CheckThreshHold(&threshold, c.Threshold, c.ReTrigger);
                          return threshold;
                      },
                      sval);
}

int32_t GetChannelPropDiReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return numberText(nBoardNo, nChannelNo, [](const BOARD_DI_CHANNEL_PROP& c) { return c.ReTrigger; }, sval);
}

int32_t GetChannelPropDiFilter_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return numberText(nBoardNo, nChannelNo, [](const BOARD_DI_CHANNEL_PROP& c) { return c.Filter; }, sval);
}

int32_t GetChannelPropDiSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return numberText(nBoardNo, nChannelNo,
                      [](const BOARD_DI_CHANNEL_PROP& c) { return static_cast<float>(c.sampleRateDivider); }, sval);
}

int32_t GetChannelDIScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel, std::string& sval,
                                              int32_t version)
{
    return channelScanDescription(kScanDiscretType, board, channel, sval, version);
}

int32_t GetChannelDIScanDescriptor_Str(const TargetPart& board, const TargetPart& channel, const std::string&,
                                       std::string& sval)
{
    return GetChannelDIScanDescriptorGeneric_Str(board, channel, sval, 1);
}

int32_t GetChannelDIScanDescriptorV2_Str(const TargetPart& board, const TargetPart& channel, const std::string&,
                                         std::string& sval)
{
    return GetChannelDIScanDescriptorGeneric_Str(board, channel, sval, 2);
}

int32_t GetChannelDIScanDescriptorV3_Str(const TargetPart& board, const TargetPart& channel, const std::string&,
                                         std::string& sval)
{
    return GetChannelDIScanDescriptorGeneric_Str(board, channel, sval, 3);
}
