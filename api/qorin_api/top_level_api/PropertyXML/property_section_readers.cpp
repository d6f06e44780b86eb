#include "qorin_api/top_level_api/PropertyXML/property_section_readers.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"

#include <atomic>

namespace {

std::atomic<IfPropertySectionReaders*> installedReaders {nullptr};

template <class Read>
int readSection(Read read)
{
    IfPropertySectionReaders* readers = installedReaders.load();
    return readers == nullptr ? 0 : read(*readers);
}

int processChannel(pugi::xml_node node, Prop::Board* board, int nIndex, PropChannelType type,
                   int32_t QorinChannelCounts::*count)
{
    if (board == nullptr || board->addChannel(nIndex, type) == -1)
        return -1;
    const int result = type == PropChannelAI ? ProcessAIChannelElements(node, board, nIndex)
                                             : readSection([&](IfPropertySectionReaders& r) {
                                                   return r.channelElements(type, node, board, nIndex);
                                               });
    if (result == 0) {
        if (QorinChannelCounts* counts = deviceChannelCounts(board->getBoardNo()))
            ++(counts->*count);
    }
    return result;
}

} // namespace

IfPropertySectionReaders* setPropertySectionReaders(IfPropertySectionReaders* readers)
{
    return installedReaders.exchange(readers);
}

int process_signalsources(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    return readSection([&](IfPropertySectionReaders& r) { return r.signalSources(pNode, pBd, nPassThroughParameter); });
}

int process_const_signalsources(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    return readSection(
        [&](IfPropertySectionReaders& r) { return r.constSignalSources(pNode, pBd, nPassThroughParameter); });
}

int process_fgen_properties(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    return readSection([&](IfPropertySectionReaders& r) { return r.fgenProperties(pNode, pBd, nPassThroughParameter); });
}

int ProcessChannelPropAI(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelAI, &QorinChannelCounts::ai);
}

int ProcessChannelPropCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelCNT, &QorinChannelCounts::cnt);
}

int ProcessChannelPropDIO(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelDIO, &QorinChannelCounts::dio);
}

int ProcessChannelPropBoardCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelBoardCNT, &QorinChannelCounts::boardCnt);
}

int ProcessChannelPropCAN(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelCAN, &QorinChannelCounts::can);
}

int ProcessChannelPropCANFD(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelCANFD, &QorinChannelCounts::canfd);
}

int ProcessChannelPropARef(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelARef, &QorinChannelCounts::aref);
}

int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    return processChannel(pNode, pBd, nIndex, PropChannelUART, &QorinChannelCounts::uart);
}
