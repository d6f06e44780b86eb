#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_cnt.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/counter_elements.h"
#include "xml_wrapper/xpugi.h"

namespace xml_channel_prop_cnt {

const PropertyHandlerDesc cntChannelRows[] = {
    {"Mode", false, &ProcessChannelPropCNTMode},
    {"Mode_Sub", false, &ProcessCNTNodeModeSub},
    {"Source_Sub", false, &ProcessCNTNodeSourceSub},
    {"SignalSource", false, &ProcessCNTSignalSource},
    {"Used", false, &ProcessCNTUsed},
    {"UsedSub", false, &ProcessCNTUsedSub},
    {},
};

const PropertyHandlerDesc cntModeRows[] = {
    {"Source_A", false, &ProcessChannelPropCNTSource_A},
    {"Inverted_A", false, &ProcessChannelPropCNTInverted_A},
    {"Filter_A", false, &ProcessChannelPropCNTFilter_A},
    {"Source_Z", false, &ProcessChannelPropCNTSource_Z},
    {"Inverted_Z", false, &ProcessChannelPropCNTInverted_Z},
    {"Filter_Z", false, &ProcessChannelPropCNTFilter_Z},
    {"Source_B", false, &ProcessChannelPropCNTSource_B},
    {"Inverted_B", false, &ProcessChannelPropCNTInverted_B},
    {"Filter_B", false, &ProcessChannelPropCNTFilter_B},
    {"Threshold", false, &ProcessChannelPropCNT_SC_Threshold},
    {"ReTrigger", false, &ProcessChannelPropCNT_SC_Retrigger},
    {"HPFilter_Val_A", false, &ProcessChannelPropCNT_SC_HPFilterVal_A},
    {"CountDown", false, &ProcessChannelPropCNTCountDown},
    {"Reset", false, &ProcessChannelPropCNTReset},
    {"RepeatLastValue", false, &ProcessChannelPropCNTRepeatLastValue},
    {"EncoderMode", false, &ProcessChannelPropCNTEncoderMode},
    {"EncoderReset", false, &ProcessChannelPropCNTEncoderReset},
    {"SampleRateDivider", false, &ProcessChannelPropCNTSampleRateDivider},
    {},
};

PropertyHandlerMap cntChannelSet;
PropertyHandlerMap cntModeSet;

} // namespace xml_channel_prop_cnt

using namespace xml_channel_prop_cnt;

int ProcessChannelPropCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    cntChannelSet.buildOnce(cntChannelRows);
    return addChannelElement(pNode, pBd, nIndex, {PropChannelCNT, kCounterChannelBlocks, &QorinChannelCounts::cnt},
                             cntChannelSet);
}

int ProcessChannelPropCNTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    cntModeSet.buildOnce(cntModeRows);
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelCNT,
                          {&StrToEnum_Cnt, kCntKindMode, QN_KEY_TEXT((pModeNode.value()))}, cntModeSet);
}

int ProcessCNTSignalSource(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    if (pBd == nullptr)
        return -1;
    return addChannelPropertyWith(qorinTraceScope, pBd, nChannelNo, PropChannelCNT, "SignalSource", QN_KEY_TEXT(Key),
                                  [&](Prop::Property& property) {
                                      property.elements.emplace_back(ValueVariant(xpugi::getDeepText(pNode)));
                                  });
}

#define QORIN_CNT_CHANNEL_HANDLER(function, element)                                                           \
    QORIN_COUNTER_CHANNEL_HANDLER(function, element, PropChannelCNT, &StrToEnum_Cnt)
#define QORIN_CNT_MODE_HANDLER(function, element)                                                              \
    QORIN_COUNTER_MODE_HANDLER(function, element, PropChannelCNT, &StrToEnum_Cnt)

QORIN_CNT_CHANNEL_HANDLER(ProcessCNTNodeModeSub, "Mode_Sub")
QORIN_CNT_CHANNEL_HANDLER(ProcessCNTNodeSourceSub, "Source_Sub")
QORIN_CNT_CHANNEL_HANDLER(ProcessCNTUsed, "Used")
QORIN_CNT_CHANNEL_HANDLER(ProcessCNTUsedSub, "UsedSub")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSource_A, "Source_A")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTInverted_A, "Inverted_A")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTFilter_A, "Filter_A")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSource_Z, "Source_Z")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTInverted_Z, "Inverted_Z")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTFilter_Z, "Filter_Z")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSource_B, "Source_B")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTInverted_B, "Inverted_B")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTFilter_B, "Filter_B")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNT_SC_Threshold, "Threshold")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNT_SC_Retrigger, "ReTrigger")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNT_SC_HPFilterVal_A, "HPFilter_Val_A")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTCountDown, "CountDown")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTReset, "Reset")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTRepeatLastValue, "RepeatLastValue")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTEncoderMode, "EncoderMode")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTEncoderReset, "EncoderReset")
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSampleRateDivider, "SampleRateDivider")
