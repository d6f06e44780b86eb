/*
 * Stores channel, mode and property elements of a board document in the Prop::Board tree.
 * addChannelElement and addChannelMode first create their node and then let ProcessNode run the
 * handlers for the children, so a channel must exist before its modes and a mode before its
 * properties. The property functions find the map of the mode or channel and end in store, which
 * decides on repeats, empties the property and has it filled. Results are 0 or -1, or what
 * ProcessNode returned.
 */
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"

#include <strings.h>

namespace channel_element_readers {

using uni::log::RecordLevel;

// The code that the CAN and counter tables give for a word they do not list. Their word
// "PARAM_NOT_KNOWN" has the same code, so as a mode name it counts as unmappable too.
constexpr uint32_t kNotMappable = 0x7FFFF800u;

void logNamed(uni::log::TraceScopeBase& qorinTraceScope, const char* message, const KeyText& key, const char* text)
{
    if (key.unquoted == nullptr)
        QORIN_LOG_ITEM(7, RecordLevel::err, message, (uni::log::TextItem {key.quoted, text}));
    else
        QORIN_LOG_ITEM(7, RecordLevel::err, message, (uni::log::CStringItem {key.quoted, key.unquoted, text}));
}

// Common end of the property functions. refusingMap is the map whose entry of that name forbids
// storing; it may be properties itself, another map, or null for no refusal. The result does not
// reflect how well fill read its values.
int store(uni::log::TraceScopeBase& qorinTraceScope, PropertyMap* properties, const PropertyMap* refusingMap,
          const char* name, const KeyText& key, const std::function<void(Prop::Property&)>& fill)
{
    if (properties == nullptr)
        return -1;
    // Has to precede the operator[] below, which creates the entry: afterwards the name would be
    // found whenever both maps are the same.
    if (refusingMap != nullptr && refusingMap->find(name) != refusingMap->end()) {
        logNamed(qorinTraceScope, kKeyAlreadyExists, key, name);
        return -1;
    }
    Prop::Property& property = *(*properties)[name];
    // Clears what an earlier element left, so that a replaced property does not mix old and new
    // values.
    property = Prop::Property {};
    fill(property);
    return 0;
}

} // namespace channel_element_readers

using namespace channel_element_readers;

void fillProperty(Prop::Property& property, pugi::xml_node pNode, const ElementReading& reading)
{
    // When attributes are not kept, the property's present ones stay; they are empty when the call
    // comes through store.
    if (reading.keepsAttributes)
        XML2Attributes(&property.attributes, pNode);
    switch (reading.values) {
    case ElementReading::DW:
        XML2Elements_DW(property.elements, pNode, reading.context, reading.lookup);
        break;
    case ElementReading::F:
        XML2Elements_F(property.elements, pNode, reading.context, reading.lookup);
        break;
    case ElementReading::Span:
        XML2Elements_Span(property.elements, pNode);
        break;
    case ElementReading::Str:
        XML2Elements_STR(property.elements, pNode);
        break;
    }
    XML2Settings(&property.settings, pNode);
}

int addModeProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                    int nChannelNo, PropChannelType type, const char* szModeName, const char* name,
                    const KeyText& key, const ElementReading& reading, RepeatedProperty repeat)
{
    // Capturing by reference is fine here, since store calls fill before this function returns.
    return addModePropertyWith(qorinTraceScope, pBd, nChannelNo, type, szModeName, name, key, repeat,
                               [&](Prop::Property& property) { fillProperty(property, pNode, reading); });
}

int addModePropertyWith(uni::log::TraceScopeBase& qorinTraceScope, Prop::Board* pBd, int nChannelNo,
                        PropChannelType type, const char* szModeName, const char* name, const KeyText& key,
                        RepeatedProperty repeat, const std::function<void(Prop::Property&)>& fill)
{
    if (szModeName == nullptr)
        return -1;
    PropertyMap* properties = prop_util::getChannelModeProperties(pBd, nChannelNo, type, szModeName);
    // Stays null for RepeatedProperty::Replaces, which switches off the check in store.
    const PropertyMap* refusing = nullptr;
    if (repeat == RepeatedProperty::RefusedInMode)
        refusing = properties;
    else if (repeat == RepeatedProperty::RefusedInChannel)
        refusing = prop_util::getChannelProperties(pBd, nChannelNo, type);
    return store(qorinTraceScope, properties, refusing, name, key, fill);
}

int addChannelProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                       int nChannelNo, PropChannelType type, const char* name, const KeyText& key,
                       const ElementReading& reading)
{
    return addChannelPropertyWith(qorinTraceScope, pBd, nChannelNo, type, name, key,
                                  [&](Prop::Property& property) { fillProperty(property, pNode, reading); });
}

int addChannelPropertyWith(uni::log::TraceScopeBase& qorinTraceScope, Prop::Board* pBd, int nChannelNo,
                           PropChannelType type, const char* name, const KeyText& key,
                           const std::function<void(Prop::Property&)>& fill)
{
    PropertyMap* properties = prop_util::getChannelProperties(pBd, nChannelNo, type);
    // The same map is written and searched, so a second element of a name is refused and the first
    // one stays.
    return store(qorinTraceScope, properties, properties, name, key, fill);
}

int addChannelElement(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, const ChannelElementType& channel,
                      const PropertyHandlerMap& channelSet)
{
    // The tests run left to right, so no channel is created for a null board or a number at or
    // above the capacity.
    if (pBd == nullptr || nIndex >= channel.capacity || pBd->addChannel(nIndex, channel.type) == -1)
        return -1;
    // The children get the address of this local parameter as the channel number; it is valid only
    // during the call, so a handler must copy the number and not keep the pointer.
    const int result = ProcessNode(pNode, &channelSet, pBd, 0, &nIndex);
    // Counted only after the children were read without error. If one fails, the channel already
    // added to pBd remains there, uncounted.
    if (result == 0) {
        if (QorinChannelCounts* counts = deviceChannelCounts(pBd->getBoardNo()))
            ++(counts->*channel.count);
    }
    return result;
}

int addChannelMode(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                   int nChannelNo, PropChannelType type, const ModeNames& names, const PropertyHandlerMap& modeSet)
{
    if (pBd == nullptr)
        return -1;
    const pugi::xml_attribute attribute = pNode.attribute(channelprop::mode);
    if (!attribute) {
        QORIN_LOG_ITEM(7, RecordLevel::err, "Attribute 'Mode' not found", uni::log::RecordItem {""});
        return -1;
    }
    const char* mode = attribute.value();
    // Tested before anything is created, so an unknown name leaves no empty mode behind.
    if (names.lookup(mode, names.context) == kNotMappable) {
        logNamed(qorinTraceScope, "Unmapable Value within XML: ", names.unmappable, mode);
        return 0;
    }
    if (pBd->addChannelMode(nChannelNo, type, mode) != 0)
        return -1;
    // Needs pNode to be still attached to its channel element; with no parent pugixml returns an
    // empty attribute and no default is set.
    const pugi::xml_attribute channelDefault = pNode.parent().attribute("Default");
    if (channelDefault && ::strcasecmp(channelDefault.value(), mode) == 0)
        *pBd->findChannel(nChannelNo, type)->getAttributes()["Default"] = ValueVariant(std::string(mode));
    if (prop_util::getChannelModeProperties(pBd, nChannelNo, type, mode) == nullptr)
        return -1;
    // The cast only fits the handlers' untyped argument. The text belongs to the XML document, so
    // handlers must not write to it or keep it beyond the document's life.
    return ProcessNode(pNode, &modeSet, pBd, nChannelNo, const_cast<char*>(mode));
}
