#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_setters.h"

#include "qorin_api/top_level_api/channels/cnt_props/counter_setter_frame.h"

using namespace counter_setter_frame;

#define QN_BD_CNT_SETTER(name, member, store, storeText)                                                               \
    QN_COUNTER_SETTER(BdCnt, kBoardCounter, BdCntChnProp, name, member, store, storeText)

QN_BD_CNT_SETTER(SourceA, kSourceA, setEnum, setEnumText)
QN_BD_CNT_SETTER(InvertedA, kInvertedA, setEnum, setEnumText)
QN_BD_CNT_SETTER(SourceB, kSourceB, setEnum, setEnumText)
QN_BD_CNT_SETTER(InvertedB, kInvertedB, setEnum, setEnumText)
QN_BD_CNT_SETTER(SourceZ, kSourceZ, setEnum, setEnumText)
QN_BD_CNT_SETTER(InvertedZ, kInvertedZ, setEnum, setEnumText)
QN_BD_CNT_SETTER(CountDown, kCountDown, setEnum, setEnumText)
QN_BD_CNT_SETTER(Reset, kReset, setEnum, setEnumText)
QN_BD_CNT_SETTER(RepeatLastVal, kRepeatLastValue, setEnum, setEnumText)
QN_BD_CNT_SETTER(EncoderMode, kEncoderMode, setEnum, setEnumText)
QN_BD_CNT_SETTER(EncoderReset, kEncoderReset, setEnum, setEnumText)
QN_BD_CNT_SETTER(ModeSub, kModeSub, setEnum, setEnumText)
QN_BD_CNT_SETTER(InputSub, kInputSub, setEnum, setEnumText)

QN_BD_CNT_SETTER(Used, kUsed, setUsedFlag, setEnumText)
QN_BD_CNT_SETTER(UsedSub, kUsedSub, setUsedFlag, setEnumText)

QN_BD_CNT_SETTER(FilterA, kFilterA, setFloat, setFloatText)
QN_BD_CNT_SETTER(FilterB, kFilterB, setFloat, setFloatText)
QN_BD_CNT_SETTER(FilterZ, kFilterZ, setFloat, setFloatText)
QN_BD_CNT_SETTER(HPFilterA, kHPFilterA, setFloat, setFloatText)

QN_COUNTER_LEVEL_SETTER(BdCnt, kBoardCounter, BdCntChnProp, Threshold, kThreshold, true)
QN_COUNTER_LEVEL_SETTER(BdCnt, kBoardCounter, BdCntChnProp, ReTrigger, kReTrigger, false)

QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, ThresholdA, Threshold_A, kItemThresholdA)
QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, ReTriggerA, ReTrigger_A, kItemReTriggerA)
QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, ThresholdB, Threshold_B, kItemThresholdB)
QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, ReTriggerB, ReTrigger_B, kItemReTriggerB)
QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, HPFilterB, HPFilter_Val_B, kItemHPFilterB)
QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, ThresholdZ, Threshold_Z, kItemThresholdZ)
QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, ReTriggerZ, ReTrigger_Z, kItemReTriggerZ)
QN_COUNTER_NOT_SETTABLE(BdCnt, kBoardCounter, HPFilterZ, HPFilter_Val_Z, kItemHPFilterZ)

int32_t SetChannelPropBdCntSupportTEDS_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string&)
{
    return checkAddress(kBoardCounter, nBoardNo, nChannelNo);
}

int32_t SetChannelPropBdCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return selectModeText(kBoardCounter, nBoardNo, nChannelNo, value, &SetChannelPropBdCntMode);
}

int32_t SetChannelPropBdCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp)
{
    return selectMode(kBoardCounter, nBoardNo, nChannelNo, BdCntChnProp, &SetChannelPropBdCntDefault);
}

int32_t SetChannelPropBdCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP BdCntChnProp)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP BdCntChnProp = {...},"});
    return loadModeDefaults(kBoardCounter, nBoardNo, nChannelNo, BdCntChnProp);
}
