#pragma once

// What the element readers of AI, ARef and board-counter channels share: a channel's "Mode"
// element, and a property element stored in a mode or in the channel. The trace scope passed
// in is the calling handler's, so that their lines carry its entry text.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/units/unit_registry.h"

#include <pugixml.hpp>

#include <cstdint>

// The text after "Key already exists : " (or another message) that names a text: printf
// literals for the text and its address, quoted and for none; a null unquoted literal marks
// a form that prints the text alone.
struct KeyText {
    const char* quoted;
    const char* unquoted;
};

// The key text of a C string called `name` in the message.
#define QN_KEY_TEXT(name) (KeyText {" const char* " #name " = '%s' (0x%p),", " const char* " #name " = %s (0x%p),"})

// How a property element's value children are read. lookup names values within context
// (its upper 16 bits); without one only numbers are taken. Span and Str take no lookup.
struct ElementReading {
    enum Values : uint8_t { DW, F, Span, Str };
    Values values;
    uint32_t context = 0;
    fpFloatStringLookup lookup = nullptr;
    bool keepsAttributes = true;
};

// Attributes (unless not kept), value children and "Setting" children of the element, in
// this order. The readers' own complaints stay in the log: what they accepted is stored.
void fillProperty(Prop::Property& property, pugi::xml_node pNode, const ElementReading& reading);

// Stores the element as the new property `name` of the channel's mode. -1 when the mode is
// missing, or when it has that property already (the first stays; logged with the key text),
// unless `replaces`: then the earlier property is read afresh from this element.
int addModeProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                    int nChannelNo, PropChannelType type, const char* szModeName, const char* name,
                    const KeyText& key, const ElementReading& reading, bool replaces = false);
// The same for a property of the channel itself.
int addChannelProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                       int nChannelNo, PropChannelType type, const char* name, const KeyText& key,
                       const ElementReading& reading);

// Which texts name a mode of the channel type: those that lookup maps within context; the
// message item of a text that does not.
struct ModeNames {
    fpFloatStringLookup lookup;
    uint32_t context;
    KeyText unmappable;
};

// A "Mode" element of channel nChannelNo: the mode its attribute "Mode" names (kept as
// written, case-sensitive), made the channel's "Default" when the channel element's "Default"
// names it ignoring case; its children go to modeSet with the mode name. -1 for a null board,
// a missing attribute (logged), a missing channel or a mode that exists already (its children
// are not read); 0 without a mode for a name that is no mode (logged).
int addChannelMode(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                   int nChannelNo, PropChannelType type, const ModeNames& names, const PropertyHandlerMap& modeSet);
