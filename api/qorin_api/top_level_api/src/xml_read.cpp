/*
 * Routes the sections of a board property document to their handlers through three name tables:
 * one for the board level, one for the channel section and one for the shared section. The board
 * table names ProcessChannelProp and ProcessSharedChannelProp, so the two lower levels are entered
 * from within the board-level dispatch. The tables are static and shared by whatever boards are
 * read; the board itself travels along as an argument.
 */
#include "qorin_api/top_level_api/src/xml_read.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_section_readers.h"
#include "qorin_api/top_level_api/PropertyXML/xml_acquisition_prop.h"
#include "qorin_api/top_level_api/PropertyXML/xml_board_features.h"

namespace {

// A function pointer carries no default arguments, so handlers called through these rows, the two
// defined below included, must be given their third argument explicitly.
const PropertyHandlerDesc boardRows[] = {
    {"AcquisitionProperties", false, &ProcessAcquisitionProp},
    {"BoardFeatures", false, &ProcessBoardFeatures},
    {"ChannelProperties", false, &ProcessChannelProp},
    {"SharedChannelProperties", false, &ProcessSharedChannelProp},
    {},
};

const PropertyHandlerDesc channelRows[] = {
    {"AI", true, &ProcessChannelPropAI},
    {"CNT", true, &ProcessChannelPropCNT},
    {"Discret", true, &ProcessChannelPropDIO},
    {"BoardCNT", true, &ProcessChannelPropBoardCNT},
    {"CAN", true, &ProcessChannelPropCAN},
    {"CANFD", true, &ProcessChannelPropCANFD},
    {"ARef", true, &ProcessChannelPropARef},
    {"UART", true, &ProcessChannelPropUART},
    {"CounterSignalSources", false, &process_signalsources},
    {},
};

const PropertyHandlerDesc sharedRows[] = {
    {"SourceChannel_A_CONST", false, &process_const_signalsources},
    {"FGenProperties", false, &process_fgen_properties},
    {},
};

// One table per level, filled the first time its level is entered.
PropertyHandlerMap& boardTable()
{
    static PropertyHandlerMap table;
    return table;
}

PropertyHandlerMap& channelTable()
{
    static PropertyHandlerMap table;
    return table;
}

PropertyHandlerMap& sharedTable()
{
    static PropertyHandlerMap table;
    return table;
}

} // namespace

int ProcessBoardProp(pugi::xml_node pNode, Prop::Board* pBd)
{
    if (pBd == nullptr)
        return -1;
    boardTable().buildOnce(boardRows);
    return ProcessNode(pNode, &boardTable(), pBd, 0, nullptr);
}

int ProcessChannelProp(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    channelTable().buildOnce(channelRows);
    if (pBd == nullptr)
        return -1;
    if (QorinChannelCounts* counts = deviceChannelCounts(pBd->getBoardNo())) {
        // The assignment below resets the whole structure, so this one count is carried across it.
        // With 8 digital channels declared by the features, the section starts with 8 here and
        // defaults elsewhere; without the reset, reading a section again would count on top of the
        // previous result.
        const int32_t declaredByFeatures = counts->dioFeatures;
        *counts = QorinChannelCounts {};
        counts->dioFeatures = declaredByFeatures;
    }
    return ProcessNode(pNode, &channelTable(), pBd, 0, nullptr);
}

int ProcessSharedChannelProp(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    sharedTable().buildOnce(sharedRows);
    if (pBd == nullptr)
        return -1;
    return ProcessNode(pNode, &sharedTable(), pBd, 0, nullptr);
}
