#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_board_cnt.h"

#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/counter_elements.h"

namespace xml_channel_prop_board_cnt {

const PropertyHandlerDesc boardCntChannelRows[] = {
    {cntelement::Mode, false, &ProcessChannelPropBoardCNTMode},
    {cntelement::Mode_Sub, false, &ProcessBoardCNTNodeModeSub},
    {cntelement::Source_Sub, false, &ProcessBoardCNTNodeSourceSub},
    {cntelement::Used, false, &ProcessBoardCNTUsed},
    {cntelement::UsedSub, false, &ProcessBoardCNTUsedSub},
    {},
};

const PropertyHandlerDesc boardCntModeRows[] = {
    {cntelement::Source_A, false, &ProcessChannelPropBoardCNTSource_A},
    {cntelement::Inverted_A, false, &ProcessChannelPropBoardCNTInverted_A},
    {cntelement::Filter_A, false, &ProcessChannelPropBoardCNTFilter_A},
    {cntelement::Source_Z, false, &ProcessChannelPropBoardCNTSource_Z},
    {cntelement::Inverted_Z, false, &ProcessChannelPropBoardCNTInverted_Z},
    {cntelement::Filter_Z, false, &ProcessChannelPropBoardCNTFilter_Z},
    {cntelement::Source_B, false, &ProcessChannelPropBoardCNTSource_B},
    {cntelement::Inverted_B, false, &ProcessChannelPropBoardCNTInverted_B},
    {cntelement::Filter_B, false, &ProcessChannelPropBoardCNTFilter_B},
    {cntelement::CountDown, false, &ProcessChannelPropBoardCNTCountDown},
    {cntelement::Reset, false, &ProcessChannelPropBoardCNTReset},
    {cntelement::RepeatLastValue, false, &ProcessChannelPropBoardCNTRepeatLastValue},
    {cntelement::EncoderMode, false, &ProcessChannelPropBoardCNTEncoderMode},
    {cntelement::EncoderReset, false, &ProcessChannelPropBoardCNTEncoderReset},
    {cntelement::Threshold, false, &ProcessChannelPropBoardCNT_SC_Threshold},
    {cntelement::ReTrigger, false, &ProcessChannelPropBoardCNT_SC_Retrigger},
    {cntelement::HPFilter_Val_A, false, &ProcessChannelPropBoardCNT_SC_HPFilterVal_A},
    {},
};

PropertyHandlerMap boardCntChannelSet;
PropertyHandlerMap boardCntModeSet;

} // namespace xml_channel_prop_board_cnt

using namespace xml_channel_prop_board_cnt;

int ProcessBoardCNTChannelElements(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    boardCntChannelSet.buildOnce(boardCntChannelRows);
    if (pBd == nullptr)
        return -1;
    return ProcessNode(pNode, &boardCntChannelSet, pBd, 0, &nChannelNo);
}

int ProcessChannelPropBoardCNTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    boardCntModeSet.buildOnce(boardCntModeRows);
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelBoardCNT,
                          {&StrToEnum_BdCnt, counter_elements::kCounterModeKind, QN_KEY_TEXT((pModeNode.value()))},
                          boardCntModeSet);
}

#define QORIN_BOARD_CNT_CHANNEL_HANDLER(function, element)                                                     \
    QORIN_COUNTER_CHANNEL_HANDLER(function, element, PropChannelBoardCNT, &StrToEnum_BdCnt)
#define QORIN_BOARD_CNT_MODE_HANDLER(function, element)                                                        \
    QORIN_COUNTER_MODE_HANDLER(function, element, PropChannelBoardCNT, &StrToEnum_BdCnt)

QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTNodeModeSub, cntelement::Mode_Sub)
QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTNodeSourceSub, cntelement::Source_Sub)
QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTUsed, cntelement::Used)
QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTUsedSub, cntelement::UsedSub)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTSource_A, cntelement::Source_A)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTInverted_A, cntelement::Inverted_A)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTFilter_A, cntelement::Filter_A)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTSource_Z, cntelement::Source_Z)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTInverted_Z, cntelement::Inverted_Z)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTFilter_Z, cntelement::Filter_Z)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTSource_B, cntelement::Source_B)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTInverted_B, cntelement::Inverted_B)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTFilter_B, cntelement::Filter_B)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTCountDown, cntelement::CountDown)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTReset, cntelement::Reset)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTRepeatLastValue, cntelement::RepeatLastValue)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTEncoderMode, cntelement::EncoderMode)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTEncoderReset, cntelement::EncoderReset)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNT_SC_Threshold, cntelement::Threshold)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNT_SC_Retrigger, cntelement::ReTrigger)
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNT_SC_HPFilterVal_A, cntelement::HPFilter_Val_A)
