#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_can.h"

#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"
#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

#include <array>
#include <vector>

namespace xml_channel_prop_can {

// A mode-level element: unsigned values named within context, or float values.
struct CanModeElement {
    const char* name;
    ElementReading::Values values;
    uint32_t context;
    bool canFdOnly;
};

constexpr std::array<CanModeElement, 10> kCanModeElements {{
    {channelpropcan::canbaudrate, ElementReading::F, kCanKindAny, false},
    {channelpropcan::canbaudratehigh, ElementReading::F, kCanKindAny, true},
    {channelpropcan::canlistenonly, ElementReading::DW, 0x30000, false},
    {channelpropcan::cantermination, ElementReading::DW, 0x40000, false},
    {channelpropcan::canphylayer, ElementReading::DW, 0x50000, false},
    {channelpropcan::cansynccounter, ElementReading::DW, 0x60000, false},
    {channelpropcan::canloopback, ElementReading::DW, 0x70000, false},
    {channelpropcan::canwriteframeretransmit, ElementReading::DW, 0x80000, false},
    {channelpropcan::cantxselfacknowledge, ElementReading::DW, 0x90000, false},
    {channelpropcan::canstatusmessages, ElementReading::DW, 0xA0000, false},
}};

PropertyHandlerDesc canModeRow(const CanModeElement& row, PropChannelType type)
{
    if (row.values == ElementReading::F)
        return PropertyHandlerDesc::lambda(row.name, [&row, type](pugi::xml_node n, Prop::Board* b, int c,
                                                                  const char* mode) {
            return genericProcessChannelProp_F(n, b, c, mode, row.name, type);
        });
    return PropertyHandlerDesc::lambda(row.name, [&row, type](pugi::xml_node n, Prop::Board* b, int c,
                                                              const char* mode) {
        return genericProcessChannelProp_DW(n, b, c, mode, row.name, type, row.context);
    });
}

// The mode-level rows of the type, null-terminated.
std::vector<PropertyHandlerDesc> canModeRows(PropChannelType type)
{
    std::vector<PropertyHandlerDesc> rows;
    for (const CanModeElement& row : kCanModeElements)
        if (type == PropChannelCANFD || !row.canFdOnly)
            rows.push_back(canModeRow(row, type));
    if (type == PropChannelCANFD) {
        rows.push_back(PropertyHandlerDesc {channelpropcan::canbittiming, false, &ProcessChannelPropCANFDTiming});
        rows.push_back(PropertyHandlerDesc {channelpropcan::canbittiminghigh, false, &ProcessChannelPropCANFDTiming});
    }
    rows.emplace_back();
    return rows;
}

const PropertyHandlerMap& canModeSet(PropChannelType type)
{
    static PropertyHandlerMap canSet;
    static PropertyHandlerMap canFdSet;
    static const std::vector<PropertyHandlerDesc> canRows = canModeRows(PropChannelCAN);
    static const std::vector<PropertyHandlerDesc> canFdRows = canModeRows(PropChannelCANFD);
    PropertyHandlerMap& set = type == PropChannelCAN ? canSet : canFdSet;
    set.buildOnce(type == PropChannelCAN ? canRows.data() : canFdRows.data());
    return set;
}

const PropertyHandlerDesc canChannelRows[] = {
    {channelprop::mode, false, &ProcessChannelPropCANMode},
    {channelprop::used, false, &ProcessChannelPropCANUsed},
    {},
};

const PropertyHandlerDesc canFdChannelRows[] = {
    {channelprop::mode, false, &ProcessChannelPropCANFDMode},
    {channelprop::used, false, &ProcessChannelPropCANFDUsed},
    {},
};

PropertyHandlerMap canChannelSet;
PropertyHandlerMap canFdChannelSet;

int canChannelEntry(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, PropChannelType type,
                 const PropertyHandlerMap& channelSet)
{
    const auto count = type == PropChannelCAN ? &QorinChannelCounts::can : &QorinChannelCounts::canfd;
    return addChannelElement(pNode, pBd, nIndex, {type, kCanChannelBlocks, count}, channelSet);
}

int canModeEntry(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
              PropChannelType type)
{
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, type,
                          {&StrToEnum_CAN, kCanKindMode, QN_KEY_TEXT((pModeNode.value()))}, canModeSet(type));
}

int canUsedEntry(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
              PropChannelType type)
{
    if (pBd == nullptr)
        return -1;
    return addChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, type, channelprop::used, QN_KEY_TEXT(Key),
                              {ElementReading::DW, kCanKindUsed, &StrToEnum_CAN});
}

} // namespace xml_channel_prop_can

using namespace xml_channel_prop_can;

int ProcessChannelPropCAN(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter)
{
    canChannelSet.buildOnce(canChannelRows);
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), uni::log::intItem(" int nIndex = %d,", nIndex),
                      uni::log::intItem(" int nPassThroughParameter = %d,", nPassThroughParameter));
    QORIN_LOG_ITEM(4, uni::log::RecordLevel::debug, "Inside ProcessChannelPropCAN", uni::log::RecordItem {""});
    return canChannelEntry(pNode, pBd, nIndex, PropChannelCAN, canChannelSet);
}

int ProcessChannelPropCANFD(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter)
{
    canFdChannelSet.buildOnce(canFdChannelRows);
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), uni::log::intItem(" int nIndex = %d,", nIndex),
                      uni::log::intItem(" int nPassThroughParameter = %d,", nPassThroughParameter));
    QORIN_LOG_ITEM(4, uni::log::RecordLevel::debug, "Inside ProcessChannelPropCANFD", uni::log::RecordItem {""});
    return canChannelEntry(pNode, pBd, nIndex, PropChannelCANFD, canFdChannelSet);
}

int ProcessChannelPropCANMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    canModeSet(PropChannelCAN);
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return canModeEntry(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelCAN);
}

int ProcessChannelPropCANFDMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    canModeSet(PropChannelCANFD);
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return canModeEntry(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelCANFD);
}

int ProcessChannelPropCANUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return canUsedEntry(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelCAN);
}

int ProcessChannelPropCANFDUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return canUsedEntry(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelCANFD);
}

int genericProcessChannelProp_DW(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName,
                                 const char* name, PropChannelType type, uint32_t dwContext)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    if (pBd == nullptr)
        return -1;
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, type, szModeName, name, QN_KEY_TEXT(Key),
                           {ElementReading::DW, dwContext, &StrToEnum_CAN}, RepeatedProperty::RefusedInChannel);
}

int genericProcessChannelProp_F(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName,
                                const char* name, PropChannelType type)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    if (pBd == nullptr)
        return -1;
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, type, szModeName, name, QN_KEY_TEXT(Key),
                           {ElementReading::F, kCanKindAny, &StrToEnum_CAN}, RepeatedProperty::RefusedInChannel);
}

int ProcessChannelPropCANFDTiming(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    if (pBd == nullptr)
        return -1;
    return addModePropertyWith(
        qorinTraceScope, pBd, nChannelNo, PropChannelCANFD, szModeName, pNode.name(), QN_KEY_TEXT(Key),
        RepeatedProperty::RefusedInChannel, [&](Prop::Property& property) {
            for (pugi::xml_node timing = pNode.child("CANBitTimingParameters"); timing;
                 timing = timing.next_sibling("CANBitTimingParameters"))
                property.elements.emplace_back(ValueVariant(rawXmlText(timing)));
        });
}
