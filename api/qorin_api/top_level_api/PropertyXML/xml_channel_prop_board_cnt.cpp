#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_board_cnt.h"

#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

#include <array>
#include <string_view>

namespace xml_channel_prop_board_cnt {

constexpr uint32_t kAnyKind = 0xFFFF0000u;
constexpr uint32_t kCounterModeKind = 0x10000;

// The property elements of a board counter: the channel's own first, then the mode's. Float
// values are named in any kind, which leaves only "Off" (and numbers) to them.
struct BoardCntElement {
    const char* name;
    ElementReading::Values values;
    uint32_t context;
    bool replaces; // a later element of the name reads the property afresh
};

constexpr std::array<BoardCntElement, 21> kBoardCntElements {{
    {"Mode_Sub", ElementReading::DW, 0x130000, false},
    {"Source_Sub", ElementReading::DW, 0x140000, false},
    {"Used", ElementReading::DW, 0x160000, false},
    {"UsedSub", ElementReading::DW, 0x170000, false},
    {"Source_A", ElementReading::DW, 0x20000, false},
    {"Inverted_A", ElementReading::DW, 0x30000, false},
    {"Filter_A", ElementReading::F, kAnyKind, false},
    {"Source_Z", ElementReading::DW, 0x20000, false},
    {"Inverted_Z", ElementReading::DW, 0x30000, false},
    {"Filter_Z", ElementReading::F, kAnyKind, false},
    {"Source_B", ElementReading::DW, 0x20000, false},
    {"Inverted_B", ElementReading::DW, 0x30000, false},
    {"Filter_B", ElementReading::F, kAnyKind, false},
    {"CountDown", ElementReading::DW, 0x60000, false},
    {"Reset", ElementReading::DW, 0x70000, false},
    {"RepeatLastValue", ElementReading::DW, 0x100000, false},
    {"EncoderMode", ElementReading::DW, 0x110000, false},
    {"EncoderReset", ElementReading::DW, 0x120000, false},
    {"Threshold", ElementReading::F, kAnyKind, true},
    {"ReTrigger", ElementReading::F, kAnyKind, true},
    {"HPFilter_Val_A", ElementReading::F, kAnyKind, true},
}};

consteval const BoardCntElement& boardCntElement(std::string_view name)
{
    for (const BoardCntElement& row : kBoardCntElements)
        if (std::string_view(row.name) == name)
            return row;
    throw "no board-counter element of that name";
}

ElementReading readingOf(const BoardCntElement& row)
{
    return {row.values, row.context, &StrToEnum_BdCnt};
}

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
                          {&StrToEnum_BdCnt, kCounterModeKind, QN_KEY_TEXT((pModeNode.value()))}, boardCntModeSet);
}

// Each handler traces under its own name and reads its element as its row says.
#define QORIN_BOARD_CNT_CHANNEL_HANDLER(function, element)                                                     \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)                                      \
    {                                                                                                         \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd),                               \
                          trace_items::channelNo(nChannelNo));                                                \
        if (pBd == nullptr)                                                                                   \
            return -1;                                                                                        \
        constexpr const BoardCntElement& row = boardCntElement(element);                                     \
        return addChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelBoardCNT, row.name,     \
                                  QN_KEY_TEXT(Key), readingOf(row));                                          \
    }

#define QORIN_BOARD_CNT_MODE_HANDLER(function, element)                                                        \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)              \
    {                                                                                                         \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd),                               \
                          trace_items::channelNo(nChannelNo), trace_items::modeName(szModeName));             \
        if (pBd == nullptr)                                                                                   \
            return -1;                                                                                        \
        constexpr const BoardCntElement& row = boardCntElement(element);                                     \
        return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelBoardCNT, szModeName,      \
                               row.name, QN_KEY_TEXT(Key), readingOf(row), row.replaces);                     \
    }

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
