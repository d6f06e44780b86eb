#include "qorin_api/top_level_api/channels/cnt_props/cnt_setters.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_setter_frame.h"

using namespace counter_setter_frame;

#define QN_CNT_SETTER(name, member, store, storeText)                                                                  \
    QN_COUNTER_SETTER(Cnt, kCounter, CntChnProp, name, member, store, storeText)

QN_CNT_SETTER(SourceA, kSourceA, setEnum, setEnumText)
QN_CNT_SETTER(InvertedA, kInvertedA, setEnum, setEnumText)
QN_CNT_SETTER(SourceB, kSourceB, setEnum, setEnumText)
QN_CNT_SETTER(InvertedB, kInvertedB, setEnum, setEnumText)
QN_CNT_SETTER(SourceZ, kSourceZ, setEnum, setEnumText)
QN_CNT_SETTER(InvertedZ, kInvertedZ, setEnum, setEnumText)
QN_CNT_SETTER(CountDown, kCountDown, setEnum, setEnumText)
QN_CNT_SETTER(Reset, kReset, setEnum, setEnumText)
QN_CNT_SETTER(RepeatLastVal, kRepeatLastValue, setEnum, setEnumText)
QN_CNT_SETTER(EncoderMode, kEncoderMode, setEnum, setEnumText)
QN_CNT_SETTER(EncoderReset, kEncoderReset, setEnum, setEnumText)
QN_CNT_SETTER(ModeSub, kModeSub, setEnum, setEnumText)
QN_CNT_SETTER(InputSub, kInputSub, setEnum, setEnumText)

QN_CNT_SETTER(Used, kUsed, setUsedFlag, setEnumText)
QN_CNT_SETTER(UsedSub, kUsedSub, setUsedFlag, setEnumText)

QN_CNT_SETTER(FilterA, kFilterA, setFloat, setFloatText)
QN_CNT_SETTER(FilterB, kFilterB, setFloat, setFloatText)
QN_CNT_SETTER(FilterZ, kFilterZ, setFloat, setFloatText)
QN_CNT_SETTER(HPFilterA, kHPFilterA, setFloat, setFloatText)

QN_COUNTER_LEVEL_SETTER(Cnt, kCounter, CntChnProp, Threshold, kThreshold, true)
QN_COUNTER_LEVEL_SETTER(Cnt, kCounter, CntChnProp, ReTrigger, kReTrigger, false)

QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, ThresholdA, Threshold_A, kItemThresholdA)
QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, ReTriggerA, ReTrigger_A, kItemReTriggerA)
QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, ThresholdB, Threshold_B, kItemThresholdB)
QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, ReTriggerB, ReTrigger_B, kItemReTriggerB)
QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, HPFilterB, HPFilter_Val_B, kItemHPFilterB)
QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, ThresholdZ, Threshold_Z, kItemThresholdZ)
QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, ReTriggerZ, ReTrigger_Z, kItemReTriggerZ)
QN_COUNTER_NOT_SETTABLE(Cnt, kCounter, HPFilterZ, HPFilter_Val_Z, kItemHPFilterZ)

int32_t SetChannelPropCntSampleRateDivider(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP CntChnProp = {...},"});
    if (const int32_t refused = checkAddress(kCounter, nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = nodeOf(kCounter, nBoardNo, nChannelNo, "SampleRateDivider", false);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    if (!listed(*node, CntChnProp.sampleRateDivider))
        return codes(kCounter, kItemSampleRateDivider).notValid();
    store(kCounter, nBoardNo, nChannelNo, storedChannel(kCounter, nBoardNo, nChannelNo).sampleRateDivider,
          CntChnProp.sampleRateDivider);
    return 0;
}

int32_t SetChannelPropCntSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    if (const int32_t refused = checkAddress(kCounter, nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (storedChannel(kCounter, nBoardNo, nChannelNo).sampleRateDivider == kParamNotUsed)
        return codes(kCounter, kItemSampleRateDivider).notUsed();
    BOARD_CNT_CHANNEL_PROP requested {};
    if (!text_prop_frame::intFromText(value.c_str(), kCounter.toCode, &requested.sampleRateDivider))
        return codes(kCounter, kItemSampleRateDivider).notValid();
    return SetChannelPropCntSampleRateDivider(nBoardNo, nChannelNo, requested);
}
