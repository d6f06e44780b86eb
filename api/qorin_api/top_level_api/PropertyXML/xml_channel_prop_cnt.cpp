/*
 * Turns a counter channel element of a board property document into properties of the board,
 * finding the handler of each child element through a table. ProcessChannelPropCNT passes the
 * channel table to addChannelElement; its mode row leads to ProcessChannelPropCNTMode, which
 * passes the mode table to addChannelMode. The handlers get a channel number and a mode name
 * rather than objects, so a channel has to exist before its modes and a mode before its elements.
 * The two handler sets are shared between calls and filled on entry, not at program start.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_cnt.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/counter_elements.h"
#include "xml_wrapper/xpugi.h"

namespace xml_channel_prop_cnt {

// These handlers take three arguments; one for an element inside a mode takes the mode name as a
// fourth and belongs in cntModeRows. A new row goes above the empty one that closes the table.
const PropertyHandlerDesc cntChannelRows[] = {
    {cntelement::Mode, false, &ProcessChannelPropCNTMode},
    {cntelement::Mode_Sub, false, &ProcessCNTNodeModeSub},
    {cntelement::Source_Sub, false, &ProcessCNTNodeSourceSub},
    {cntelement::SignalSource, false, &ProcessCNTSignalSource},
    {cntelement::Used, false, &ProcessCNTUsed},
    {cntelement::UsedSub, false, &ProcessCNTUsedSub},
    {},
};

// A row only routes an element to its handler. The name its value is stored under is given again
// at the handler's QORIN_CNT_MODE_HANDLER line, so the two have to agree.
const PropertyHandlerDesc cntModeRows[] = {
    {cntelement::Source_A, false, &ProcessChannelPropCNTSource_A},
    {cntelement::Inverted_A, false, &ProcessChannelPropCNTInverted_A},
    {cntelement::Filter_A, false, &ProcessChannelPropCNTFilter_A},
    {cntelement::Source_Z, false, &ProcessChannelPropCNTSource_Z},
    {cntelement::Inverted_Z, false, &ProcessChannelPropCNTInverted_Z},
    {cntelement::Filter_Z, false, &ProcessChannelPropCNTFilter_Z},
    {cntelement::Source_B, false, &ProcessChannelPropCNTSource_B},
    {cntelement::Inverted_B, false, &ProcessChannelPropCNTInverted_B},
    {cntelement::Filter_B, false, &ProcessChannelPropCNTFilter_B},
    {cntelement::Threshold, false, &ProcessChannelPropCNT_SC_Threshold},
    {cntelement::ReTrigger, false, &ProcessChannelPropCNT_SC_Retrigger},
    {cntelement::HPFilter_Val_A, false, &ProcessChannelPropCNT_SC_HPFilterVal_A},
    {cntelement::CountDown, false, &ProcessChannelPropCNTCountDown},
    {cntelement::Reset, false, &ProcessChannelPropCNTReset},
    {cntelement::RepeatLastValue, false, &ProcessChannelPropCNTRepeatLastValue},
    {cntelement::EncoderMode, false, &ProcessChannelPropCNTEncoderMode},
    {cntelement::EncoderReset, false, &ProcessChannelPropCNTEncoderReset},
    {cntelement::SampleRateDivider, false, &ProcessChannelPropCNTSampleRateDivider},
    {},
};

// Both sets stay empty until the function that uses them calls buildOnce, so that call has to come
// before a set is handed on.
PropertyHandlerMap cntChannelSet;
PropertyHandlerMap cntModeSet;

} // namespace xml_channel_prop_cnt

using namespace xml_channel_prop_cnt;

int ProcessChannelPropCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    cntChannelSet.buildOnce(cntChannelRows);
    // The braces bind the shared step to counters. The count is chosen by pointer to member, so
    // another member of the same type would still compile and count the channel under the wrong
    // kind.
    return addChannelElement(pNode, pBd, nIndex, {PropChannelCNT, kCounterChannelBlocks, &QorinChannelCounts::cnt},
                             cntChannelSet);
}

int ProcessChannelPropCNTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    cntModeSet.buildOnce(cntModeRows);
    // The macro declares qorinTraceScope, which the next call takes, so it has to stay above it.
    // The board is not tested here; the -1 for a null one comes from addChannelMode.
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    // pModeNode is no variable of this function: QN_KEY_TEXT uses its argument as text, so a
    // rename elsewhere will not reach it.
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelCNT,
                          {&StrToEnum_Cnt, kCntKindMode, QN_KEY_TEXT((pModeNode.value()))}, cntModeSet);
}

int ProcessCNTSignalSource(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    if (pBd == nullptr)
        return -1;
    // Written out by hand because the value is free text: no StrToEnum_Cnt lookup takes place, so
    // a signal name unknown to the table is stored as well.
    return addChannelPropertyWith(qorinTraceScope, pBd, nChannelNo, PropChannelCNT, cntelement::SignalSource, QN_KEY_TEXT(Key),
                                  [&](Prop::Property& property) {
                                      // The lambda holds pNode by reference and so must run before
                                      // this handler returns.
                                      property.elements.emplace_back(ValueVariant(xpugi::getDeepText(pNode)));
                                  });
}

// The two macros fix the channel type and the name table, leaving the function and its element to
// each line below.
#define QORIN_CNT_CHANNEL_HANDLER(function, element)                                                           \
    QORIN_COUNTER_CHANNEL_HANDLER(function, element, PropChannelCNT, &StrToEnum_Cnt)
#define QORIN_CNT_MODE_HANDLER(function, element)                                                              \
    QORIN_COUNTER_MODE_HANDLER(function, element, PropChannelCNT, &StrToEnum_Cnt)

// Nothing in these lines marks the elements whose repeat replaces the earlier one, or those that
// take floats; the shared macros settle that from the element. A handler also needs its row above,
// or its element never reaches it.
QORIN_CNT_CHANNEL_HANDLER(ProcessCNTNodeModeSub, cntelement::Mode_Sub)
QORIN_CNT_CHANNEL_HANDLER(ProcessCNTNodeSourceSub, cntelement::Source_Sub)
QORIN_CNT_CHANNEL_HANDLER(ProcessCNTUsed, cntelement::Used)
QORIN_CNT_CHANNEL_HANDLER(ProcessCNTUsedSub, cntelement::UsedSub)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSource_A, cntelement::Source_A)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTInverted_A, cntelement::Inverted_A)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTFilter_A, cntelement::Filter_A)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSource_Z, cntelement::Source_Z)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTInverted_Z, cntelement::Inverted_Z)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTFilter_Z, cntelement::Filter_Z)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSource_B, cntelement::Source_B)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTInverted_B, cntelement::Inverted_B)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTFilter_B, cntelement::Filter_B)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNT_SC_Threshold, cntelement::Threshold)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNT_SC_Retrigger, cntelement::ReTrigger)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNT_SC_HPFilterVal_A, cntelement::HPFilter_Val_A)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTCountDown, cntelement::CountDown)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTReset, cntelement::Reset)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTRepeatLastValue, cntelement::RepeatLastValue)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTEncoderMode, cntelement::EncoderMode)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTEncoderReset, cntelement::EncoderReset)
QORIN_CNT_MODE_HANDLER(ProcessChannelPropCNTSampleRateDivider, cntelement::SampleRateDivider)
