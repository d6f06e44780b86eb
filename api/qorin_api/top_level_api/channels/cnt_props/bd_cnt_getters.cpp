#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_getters.h"

#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_getter_frame.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

using cnt_channel_access::kBoardCounter;

#define QN_BD_CNT_WORD_GETTER(name, field, category)                                                                   \
    QN_COUNTER_WORD_GETTER(BdCnt, kBoardCounter, name, field, category)

QN_BD_CNT_WORD_GETTER(Used, used, 22)
QN_BD_CNT_WORD_GETTER(UsedSub, subCounterUsed, 22)
QN_BD_CNT_WORD_GETTER(Mode, Mode, 1)
QN_BD_CNT_WORD_GETTER(SourceA, Source_A, 2)
QN_BD_CNT_WORD_GETTER(InvertedA, Inverted_A, 3)
QN_BD_CNT_WORD_GETTER(SourceB, Source_B, 2)
QN_BD_CNT_WORD_GETTER(InvertedB, Inverted_B, 3)
QN_BD_CNT_WORD_GETTER(SourceZ, Source_Z, 2)
QN_BD_CNT_WORD_GETTER(InvertedZ, Inverted_Z, 3)
QN_BD_CNT_WORD_GETTER(CountDown, CountDown, 6)
QN_BD_CNT_WORD_GETTER(Reset, Reset, 7)
QN_BD_CNT_WORD_GETTER(RepeatLastVal, RepeatLastValue, 16)
QN_BD_CNT_WORD_GETTER(EncoderMode, EncoderMode, 17)
QN_BD_CNT_WORD_GETTER(EncoderReset, EncoderReset, 18)
QN_BD_CNT_WORD_GETTER(ModeSub, Mode_Sub, 19)
QN_BD_CNT_WORD_GETTER(InputSub, Source_Sub, 20)
QN_BD_CNT_WORD_GETTER(SupportTEDS, SupportTEDS, 21)

#define QN_BD_CNT_NUMBER_GETTER(name, field) QN_COUNTER_NUMBER_GETTER(BdCnt, kBoardCounter, name, field)

QN_BD_CNT_NUMBER_GETTER(ReTrigger, ReTrigger)
QN_BD_CNT_NUMBER_GETTER(FilterA, Filter_A)
QN_BD_CNT_NUMBER_GETTER(ThresholdA, Threshold_A)
QN_BD_CNT_NUMBER_GETTER(ReTriggerA, ReTrigger_A)
QN_BD_CNT_NUMBER_GETTER(HPFilterA, HPFilter_Val_A)
QN_BD_CNT_NUMBER_GETTER(FilterB, Filter_B)
QN_BD_CNT_NUMBER_GETTER(ThresholdB, Threshold_B)
QN_BD_CNT_NUMBER_GETTER(ReTriggerB, ReTrigger_B)
QN_BD_CNT_NUMBER_GETTER(HPFilterB, HPFilter_Val_B)
QN_BD_CNT_NUMBER_GETTER(FilterZ, Filter_Z)
QN_BD_CNT_NUMBER_GETTER(ThresholdZ, Threshold_Z)
QN_BD_CNT_NUMBER_GETTER(ReTriggerZ, ReTrigger_Z)
QN_BD_CNT_NUMBER_GETTER(HPFilterZ, HPFilter_Val_Z)

// The effective threshold; a board counter's levels are never bound to an analog input.
int32_t GetChannelPropBdCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return counter_getter_frame::levelText(kBoardCounter, nBoardNo, nChannelNo, sval,
                                           [](const BOARD_CNT_CHANNEL_PROP& stored) {
                                               float effective = 0.0F;
                                               CheckThreshHold(&effective, stored.Threshold, stored.ReTrigger);
                                               return effective;
                                           });
}

int32_t GetChannelBdCntScanDescriptorGeneric_Str(const TargetPart& board, const TargetPart& channel,
                                                 std::string& sval, int32_t version)
{
    if (board.nNo == TARGET_BOARD_ALL || channel.nNo == TARGET_INDEX_GROUP)
        return ERR_TARGET_UNKNOWN;
    // Only channel 0 is served; a selection reaching further fails as a whole.
    const QorinChannelCounts* counts = deviceChannelCounts(board.nNo);
    const int32_t count = counts != nullptr ? counts->boardCnt : 0;
    const int32_t last = channel.nNo == TARGET_INDEX_ALL ? count - 1 : (channel.nNo < count ? channel.nNo : 0);
    if (last > 0)
        return ERR_BOARDCNT_CHANNEL_NOT_VALID;
    return channelScanDescription(kScanBoardCntType, board, channel, sval, version);
}

std::string FormatBdCntPropValue(int32_t categoryMask, float value)
{
    return settingValueText(value, &EnumToStr_BdCnt, categoryMask);
}
