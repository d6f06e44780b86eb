#pragma once

// Entry-trace items of the property XML functions, as their trace and message lines print
// them. Use with QORIN_TRACE_ITEMS and QORIN_LOG_ITEM.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/units/unit_registry.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>

namespace trace_items {

// " pugi::xml_node pNode = %s,": the node's name, read when the entry text is composed;
// "*NA*" for a null node.
struct NodeItem {
    const char* literal;
    pugi::xml_node node;
    void appendTo(uni::log::TraceText& text) const { text.appendFormat(literal, node ? node.name() : "*NA*"); }
};

inline NodeItem node(pugi::xml_node pNode)
{
    return {" pugi::xml_node pNode = %s,", pNode};
}

inline NodeItem xmlNode(pugi::xml_node xml_node)
{
    return {" pugi::xml_node xml_node = %s,", xml_node};
}

// The board's property tree by its address.
inline uni::log::FormatItem<const void*> board(const void* pBd)
{
    return uni::log::pointerItem(" void* pBd = 0x%p,", pBd);
}

inline uni::log::FormatItem<const void*> boardProp(const void* board_prop)
{
    return uni::log::pointerItem(" void* board_prop = 0x%p,", board_prop);
}

inline uni::log::FormatItem<int> channelNo(int nChannelNo)
{
    return uni::log::intItem(" int nChannelNo = %d,", nChannelNo);
}

inline uni::log::FormatItem<int> boardRole(int nBoardRole)
{
    return uni::log::intItem(" int nBoardRole = %d,", nBoardRole);
}

inline uni::log::FormatItem<unsigned> context(uint32_t dwContext)
{
    return uni::log::hexItem(" uint32 dwContext = 0x%08.8X,", dwContext);
}

// The lookup function's address; the item ends in two commas.
inline uni::log::FormatItem<const void*> lookup(fpFloatStringLookup LookupFunction)
{
    return uni::log::pointerItem(" (funcp) fpFloatStringLookup LookupFunction = 0x%p,,",
                                 reinterpret_cast<const void*>(LookupFunction));
}

inline uni::log::RecordItem elementVec()
{
    return {" IDElementVec& Elm = {...},"};
}

inline uni::log::RecordItem namedElements()
{
    return {" NamedElement& Elm = {...},"};
}

inline uni::log::CStringItem modeName(const char* szModeName)
{
    return {" const char* szModeName = '%s' (0x%p),", " const char* szModeName = %s (0x%p),", szModeName};
}

inline uni::log::CStringItem passThrough(const char* nPassThroughParameter)
{
    return {" const char* nPassThroughParameter = '%s' (0x%p),", " const char* nPassThroughParameter = %s (0x%p),",
            nPassThroughParameter};
}

// Message items.
inline uni::log::CStringItem sName(const char* name)
{
    return {" const char* sName = '%s' (0x%p),", " const char* sName = %s (0x%p),", name};
}

inline uni::log::CStringItem elementName(const char* name)
{
    return {" const char* pElement.name() = '%s' (0x%p),", " const char* pElement.name() = %s (0x%p),", name};
}

inline uni::log::TextItem valueToMap(const std::string& value)
{
    return {" std::string value_to_map = '%s',", value};
}

} // namespace trace_items

// The refusal of an element whose name (or key) is taken already; the first one stays.
inline constexpr char kKeyAlreadyExists[] = "Key already exists : ";
