#include "qorin_api/top_level_api/channels/cnt_props/cnt_getters.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_getter_frame.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

using cnt_channel_access::kCounter;
using CntSettings = BOARD_CNT_CHANNEL_PROP;

#define QN_CNT_WORD_GETTER(name, field, category) QN_COUNTER_WORD_GETTER(Cnt, kCounter, name, field, category)

QN_CNT_WORD_GETTER(Used, used, 22)
QN_CNT_WORD_GETTER(UsedSub, subCounterUsed, 22)
QN_CNT_WORD_GETTER(Mode, Mode, 1)
QN_CNT_WORD_GETTER(SourceA, Source_A, 2)
QN_CNT_WORD_GETTER(InvertedA, Inverted_A, 3)
QN_CNT_WORD_GETTER(SourceB, Source_B, 2)
QN_CNT_WORD_GETTER(InvertedB, Inverted_B, 3)
QN_CNT_WORD_GETTER(SourceZ, Source_Z, 2)
QN_CNT_WORD_GETTER(InvertedZ, Inverted_Z, 3)
QN_CNT_WORD_GETTER(CountDown, CountDown, 6)
QN_CNT_WORD_GETTER(Reset, Reset, 7)
QN_CNT_WORD_GETTER(RepeatLastVal, RepeatLastValue, 16)
QN_CNT_WORD_GETTER(EncoderMode, EncoderMode, 17)
QN_CNT_WORD_GETTER(EncoderReset, EncoderReset, 18)
QN_CNT_WORD_GETTER(ModeSub, Mode_Sub, 19)
QN_CNT_WORD_GETTER(InputSub, Source_Sub, 20)

#define QN_CNT_NUMBER_GETTER(name, field) QN_COUNTER_NUMBER_GETTER(Cnt, kCounter, name, field)

QN_CNT_NUMBER_GETTER(FilterA, Filter_A)
QN_CNT_NUMBER_GETTER(ThresholdA, Threshold_A)
QN_CNT_NUMBER_GETTER(ReTriggerA, ReTrigger_A)
QN_CNT_NUMBER_GETTER(HPFilterA, HPFilter_Val_A)
QN_CNT_NUMBER_GETTER(FilterB, Filter_B)
QN_CNT_NUMBER_GETTER(ThresholdB, Threshold_B)
QN_CNT_NUMBER_GETTER(ReTriggerB, ReTrigger_B)
QN_CNT_NUMBER_GETTER(HPFilterB, HPFilter_Val_B)
QN_CNT_NUMBER_GETTER(FilterZ, Filter_Z)
QN_CNT_NUMBER_GETTER(ThresholdZ, Threshold_Z)
QN_CNT_NUMBER_GETTER(ReTriggerZ, ReTrigger_Z)
QN_CNT_NUMBER_GETTER(HPFilterZ, HPFilter_Val_Z)

int32_t GetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return counter_getter_frame::levelText(kCounter, nBoardNo, nChannelNo, sval, [&](const CntSettings& stored) {
        float checked = 0.0F;
        CheckThreshHold(&checked, stored.Threshold, stored.ReTrigger);
        float limited = checked;
        (void)CheckThresholdExtDep(nBoardNo, nChannelNo, &limited, checked);
        return limited;
    });
}

int32_t GetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return counter_getter_frame::levelText(kCounter, nBoardNo, nChannelNo, sval, [&](const CntSettings& stored) {
        float limited = stored.ReTrigger;
        (void)CheckRetriggerExtDep(nBoardNo, nChannelNo, &limited, stored.Threshold, stored.ReTrigger);
        return limited;
    });
}

int32_t GetChannelPropCntSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return counter_getter_frame::levelText(kCounter, nBoardNo, nChannelNo, sval, [](const CntSettings& stored) {
        return static_cast<float>(static_cast<uint32_t>(stored.sampleRateDivider));
    });
}

int32_t GetChannelCntScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel, std::string& sval,
                                               int32_t version)
{
    return channelScanDescription(kScanCntType, board, channel, sval, version);
}
