/*
 * Turns channel elements of a board property document into channels of the board's property tree
 * and keeps the device's channel counts in step. The three entry points differ in the channel
 * type, the count member and the element reader that they pass to one shared routine. That routine
 * adds the channel, reads the element into it and counts it last.
 */
#include "qorin_api/top_level_api/PropertyXML/property_section_readers.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_aref.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_board_cnt.h"

namespace {

using ChannelElementsReader = int (*)(pugi::xml_node node, Prop::Board* board, int nChannelNo);

// A repeated channel element adds to the channel its first element made, and counts again.
int processChannel(pugi::xml_node node, Prop::Board* board, int nIndex, PropChannelType type,
                   int32_t QorinChannelCounts::*count, ChannelElementsReader readElements)
{
    // Checked before the board is touched, so a refused element leaves neither a channel nor a
    // count.
    if (board == nullptr || nIndex < 0)
        return -1;
    // Comes before the read because the reader gets just the board and the number, not the channel
    // itself.
    board->addChannel(nIndex, type);
    const int result = readElements(node, board, nIndex);
    // A failed read is not counted, but the channel added above is not taken back here.
    if (result == 0) {
        // Without a device record there is nothing to count into, and the element still succeeds.
        if (QorinChannelCounts* counts = deviceChannelCounts(board->getBoardNo()))
            ++(counts->*count);
    }
    return result;
}

} // namespace

int ProcessChannelPropAI(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelAI, &QorinChannelCounts::ai, &ProcessAIChannelElements);
}

int ProcessChannelPropBoardCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter)
{
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), uni::log::intItem(" int nIndex = %d,", nIndex),
                      uni::log::intItem(" int nPassThroughParameter = %d,", nPassThroughParameter));
    QORIN_LOG_ITEM(4, uni::log::RecordLevel::debug, "Inside ProcessChannelPropBoardCNT", uni::log::RecordItem {""});
    return processChannel(pNode, pBd, nIndex, PropChannelBoardCNT, &QorinChannelCounts::boardCnt,
                          &ProcessBoardCNTChannelElements);
}

int ProcessChannelPropARef(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelARef, &QorinChannelCounts::aref,
                          &ProcessARefChannelElements);
}

