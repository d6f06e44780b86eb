#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_board_cnt.h"

#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/counter_elements.h"

namespace xml_channel_prop_board_cnt {

const PropertyHandlerDesc boardCntChannelRows[] = {
    {"Mode", false, &ProcessChannelPropBoardCNTMode},
    {"Mode_Sub", false, &ProcessBoardCNTNodeModeSub},
    {"Source_Sub", false, &ProcessBoardCNTNodeSourceSub},
    {"Used", false, &ProcessBoardCNTUsed},
    {"UsedSub", false, &ProcessBoardCNTUsedSub},
    {},
};

const PropertyHandlerDesc boardCntModeRows[] = {
    {"Source_A", false, &ProcessChannelPropBoardCNTSource_A},
    {"Inverted_A", false, &ProcessChannelPropBoardCNTInverted_A},
    {"Filter_A", false, &ProcessChannelPropBoardCNTFilter_A},
    {"Source_Z", false, &ProcessChannelPropBoardCNTSource_Z},
    {"Inverted_Z", false, &ProcessChannelPropBoardCNTInverted_Z},
    {"Filter_Z", false, &ProcessChannelPropBoardCNTFilter_Z},
    {"Source_B", false, &ProcessChannelPropBoardCNTSource_B},
    {"Inverted_B", false, &ProcessChannelPropBoardCNTInverted_B},
    {"Filter_B", false, &ProcessChannelPropBoardCNTFilter_B},
    {"CountDown", false, &ProcessChannelPropBoardCNTCountDown},
    {"Reset", false, &ProcessChannelPropBoardCNTReset},
    {"RepeatLastValue", false, &ProcessChannelPropBoardCNTRepeatLastValue},
    {"EncoderMode", false, &ProcessChannelPropBoardCNTEncoderMode},
    {"EncoderReset", false, &ProcessChannelPropBoardCNTEncoderReset},
    {"Threshold", false, &ProcessChannelPropBoardCNT_SC_Threshold},
    {"ReTrigger", false, &ProcessChannelPropBoardCNT_SC_Retrigger},
    {"HPFilter_Val_A", false, &ProcessChannelPropBoardCNT_SC_HPFilterVal_A},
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

QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTNodeModeSub, "Mode_Sub")
QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTNodeSourceSub, "Source_Sub")
QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTUsed, "Used")
QORIN_BOARD_CNT_CHANNEL_HANDLER(ProcessBoardCNTUsedSub, "UsedSub")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTSource_A, "Source_A")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTInverted_A, "Inverted_A")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTFilter_A, "Filter_A")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTSource_Z, "Source_Z")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTInverted_Z, "Inverted_Z")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTFilter_Z, "Filter_Z")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTSource_B, "Source_B")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTInverted_B, "Inverted_B")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTFilter_B, "Filter_B")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTCountDown, "CountDown")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTReset, "Reset")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTRepeatLastValue, "RepeatLastValue")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTEncoderMode, "EncoderMode")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNTEncoderReset, "EncoderReset")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNT_SC_Threshold, "Threshold")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNT_SC_Retrigger, "ReTrigger")
QORIN_BOARD_CNT_MODE_HANDLER(ProcessChannelPropBoardCNT_SC_HPFilterVal_A, "HPFilter_Val_A")
