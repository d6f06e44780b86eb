#pragma once

// Readers of the sections and channels of a board property document that the board XML
// reading dispatches to.

#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"

#include <pugixml.hpp>

// Each adds channel nIndex of its type to pBd (a repeated element adds to the channel its
// first element made), reads the channel element and then counts the channel in the board's
// device record. -1 for a null board or a negative number.
int ProcessChannelPropAI(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropDIO(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropBoardCNT(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropCAN(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropCANFD(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropARef(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);
int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);

int process_signalsources(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter);
int process_const_signalsources(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter);
int process_fgen_properties(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter);

// Stand-in seam: the element readers of the CNT, DIO, CAN, CAN-FD and UART channels and the
// signal-source readers of the channel property XML replace it (AI, ARef and board counters
// have theirs). Without an installed reader they read nothing and answer 0.
class IfPropertySectionReaders {
public:
    virtual ~IfPropertySectionReaders() = default;
    virtual int signalSources(pugi::xml_node node, Prop::Board* board, int passThrough) = 0;
    virtual int constSignalSources(pugi::xml_node node, Prop::Board* board, int passThrough) = 0;
    virtual int fgenProperties(pugi::xml_node node, Prop::Board* board, int passThrough) = 0;
    // The children of one channel element.
    virtual int channelElements(PropChannelType type, pugi::xml_node node, Prop::Board* board, int nChannelNo) = 0;
};

// Returns the previous readers.
IfPropertySectionReaders* setPropertySectionReaders(IfPropertySectionReaders* readers);
