#pragma once

// What the element readers of every channel type share: the channel element, a channel's
// "Mode" element, and a property element stored in a mode or in the channel. The trace scope
// passed in is the calling handler's, so that their lines carry its entry text.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/units/unit_registry.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>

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

// What a second element of a property name does: refused when the mode has the property
// already, refused when the channel itself has a property of that name (the mode's own is then
// replaced), or read afresh over the mode's property. Refusals are logged with the key text and
// leave the first property as it was.
enum class RepeatedProperty : uint8_t { RefusedInMode, RefusedInChannel, Replaces };

// Stores the element as the new property `name` of the channel's mode. -1 when the mode is
// missing or the repeat is refused.
int addModeProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                    int nChannelNo, PropChannelType type, const char* szModeName, const char* name,
                    const KeyText& key, const ElementReading& reading,
                    RepeatedProperty repeat = RepeatedProperty::RefusedInMode);
// The property `name` of the mode made empty and handed to fill, under the same rules.
int addModePropertyWith(uni::log::TraceScopeBase& qorinTraceScope, Prop::Board* pBd, int nChannelNo,
                        PropChannelType type, const char* szModeName, const char* name, const KeyText& key,
                        RepeatedProperty repeat, const std::function<void(Prop::Property&)>& fill);
// The same for a property of the channel itself.
int addChannelProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                       int nChannelNo, PropChannelType type, const char* name, const KeyText& key,
                       const ElementReading& reading);
// The channel's property `name` made empty and handed to fill; refused as above.
int addChannelPropertyWith(uni::log::TraceScopeBase& qorinTraceScope, Prop::Board* pBd, int nChannelNo,
                           PropChannelType type, const char* name, const KeyText& key,
                           const std::function<void(Prop::Property&)>& fill);

// A channel element of one type, numbered nIndex: the channel, its children dispatched by
// channelSet (each receives the channel number), and one more channel of the type counted in
// the board's device record. -1, nothing read and nothing counted, for a null board, a number
// that is negative or not below the record's capacity for the type, or a channel that an
// earlier element made.
struct ChannelElementType {
    PropChannelType type;
    int capacity;
    int32_t QorinChannelCounts::*count;
};
int addChannelElement(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, const ChannelElementType& channel,
                      const PropertyHandlerMap& channelSet);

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
