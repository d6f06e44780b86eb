/*
 * Reads a digital I/O channel element of a board property document into the board's property tree.
 * ProcessChannelPropDIO starts the work with the channel's handler set, and the mode handler found
 * there goes on with a second set for the elements inside a mode. Each of those handlers opens a
 * trace and passes its scope down to a shared step that stores the value. The handlers differ
 * mainly in three choices: how the text is read, which names are accepted, and what a repeated
 * element does. Both sets live as long as the program and are shared by its calls.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_dio.h"

#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/di_property_names.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

namespace xml_channel_prop_dio {

using namespace channelpropdi;

// Only direct children of the channel belong here; elements inside a mode are routed by
// dioModeSet.
const PropertyHandlerDesc dioChannelRows[] = {
    {dimode, false, &ProcessChannelPropDIOMode},
    {diused, false, &ProcessDIUsed},
    {},
};

PropertyHandlerMap dioChannelSet;

// Returns the handlers for the elements of a mode. The set is a static local, so the reference
// stays valid after the return and later calls get the same object.
const PropertyHandlerMap& dioModeSet()
{
    static PropertyHandlerMap set;
    // The name in a row selects the handler, while the handler itself names the property it
    // stores. Both use the same constant, for example dithreshold; changing one alone would store
    // the value under a name other than the element's.
    static const PropertyHandlerDesc rows[] = {
        PropertyHandlerDesc::lambda(didirection, &ProcessChannelPropDIODirection),
        PropertyHandlerDesc::lambda(dithreshold, &ProcessChannelPropBoardDIO_SC_Threshold),
        PropertyHandlerDesc::lambda(diretrigger, &ProcessChannelPropBoardDIO_SC_ReTrigger),
        PropertyHandlerDesc::lambda(difilter, &ProcessChannelPropBoardDIO_Filter),
        PropertyHandlerDesc::lambda(disampleratedivider, &ProcessChannelPropDIOSampleRateDivider),
        {},
    };
    // This runs on each call, before the set is returned, so no caller can get it unfilled.
    set.buildOnce(rows);
    return set;
}

// A float element of a mode, which replaces an earlier one of its name.
int addDioFloatProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                     int nChannelNo, const char* szModeName, const char* name)
{
    // The null test has to precede the channel lookup, which takes the board. The trace scope is
    // the calling handler's; none is opened here.
    if (pBd == nullptr)
        return -1;
    // An absent channel gets its own error record here, while the direction and divider handlers
    // leave that case to addModeProperty.
    if (prop_util::getChannel(pBd, nChannelNo, PropChannelDIO) == nullptr) {
        QORIN_LOG_ITEM(7, uni::log::RecordLevel::err, "Channel not found", uni::log::RecordItem {""});
        return -1;
    }
    // With Replaces, the last element wins: a filter of 0.001 followed by one of "Off" in the same
    // mode leaves only "Off". Numbers are read as float, and words go through StrToEnum_Di.
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelDIO, szModeName, name, QN_KEY_TEXT(Key),
                           {ElementReading::F, kDiKindAny, &StrToEnum_Di}, RepeatedProperty::Replaces);
}

} // namespace xml_channel_prop_dio

using namespace xml_channel_prop_dio;
using namespace channelpropdi;

int ProcessChannelPropDIO(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, int)
{
    dioChannelSet.buildOnce(dioChannelRows);
    // QorinChannelCounts::dio picks the count that goes up for the channel; it has to match
    // PropChannelDIO, which the handlers below use to find the channel again.
    return addChannelElement(pNode, pBd, nChannelNo, {PropChannelDIO, kDiChannelBlocks, &QorinChannelCounts::dio},
                             dioChannelSet);
}

int ProcessChannelPropDIOMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    // Fetched before the trace opens, so filling the set is not part of this function's trace.
    const PropertyHandlerMap& modeSet = dioModeSet();
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    // The attribute's text is looked up as kDiKindMode, so a word the table knows only as another
    // kind, such as a direction, makes no mode.
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelDIO,
                          {&StrToEnum_Di, kDiKindMode, QN_KEY_TEXT((pModeNode.value()))}, modeSet);
}

int ProcessDIUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    if (pBd == nullptr)
        return -1;
    // The value belongs to the channel, not to a mode, hence addChannelProperty and no mode name.
    return addChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelDIO, diused, QN_KEY_TEXT(Key),
                              {ElementReading::DW, kDiKindSwitch, &StrToEnum_Di});
}

int ProcessChannelPropDIODirection(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    if (pBd == nullptr)
        return -1;
    // RefusedInChannel looks at the channel's own properties, whereas the divider's RefusedInMode
    // looks at those of the mode. Exchanging the two changes which repeats are turned away.
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelDIO, szModeName, didirection,
                           QN_KEY_TEXT(Key), {ElementReading::DW, kDiKindDirection, &StrToEnum_Di},
                           RepeatedProperty::RefusedInChannel);
}

int ProcessChannelPropBoardDIO_SC_Threshold(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                            const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    return addDioFloatProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, dithreshold);
}

int ProcessChannelPropBoardDIO_SC_ReTrigger(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                            const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    return addDioFloatProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, diretrigger);
}

int ProcessChannelPropBoardDIO_Filter(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    return addDioFloatProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, difilter);
}

int ProcessChannelPropDIOSampleRateDivider(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                           const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    if (pBd == nullptr)
        return -1;
    // No name table is given, so only a number can be read: "10" is stored as 10, while "Auto" has
    // nothing to resolve it. A second divider of 20 in the same mode is refused and 10 stays.
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelDIO, szModeName, disampleratedivider,
                           QN_KEY_TEXT(Key), {ElementReading::DW, 0, nullptr}, RepeatedProperty::RefusedInMode);
}
