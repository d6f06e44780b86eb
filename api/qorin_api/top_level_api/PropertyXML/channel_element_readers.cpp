#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"

#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"

#include <strings.h>

namespace channel_element_readers {

using uni::log::RecordLevel;

constexpr uint32_t kNotMappable = 0x7FFFF800u;

void logNamed(uni::log::TraceScopeBase& qorinTraceScope, const char* message, const KeyText& key, const char* text)
{
    if (key.unquoted == nullptr)
        QORIN_LOG_ITEM(7, RecordLevel::err, message, (uni::log::TextItem {key.quoted, text}));
    else
        QORIN_LOG_ITEM(7, RecordLevel::err, message, (uni::log::CStringItem {key.quoted, key.unquoted, text}));
}

int store(uni::log::TraceScopeBase& qorinTraceScope, PropertyMap* properties, pugi::xml_node pNode, const char* name,
          const KeyText& key, const ElementReading& reading, bool replaces)
{
    if (properties == nullptr)
        return -1;
    if (!replaces && properties->find(name) != properties->end()) {
        logNamed(qorinTraceScope, kKeyAlreadyExists, key, name);
        return -1;
    }
    Prop::Property& property = *(*properties)[name];
    property = Prop::Property {};
    fillProperty(property, pNode, reading);
    return 0;
}

} // namespace channel_element_readers

using namespace channel_element_readers;

void fillProperty(Prop::Property& property, pugi::xml_node pNode, const ElementReading& reading)
{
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
                    const KeyText& key, const ElementReading& reading, bool replaces)
{
    if (szModeName == nullptr)
        return -1;
    return store(qorinTraceScope, prop_util::getChannelModeProperties(pBd, nChannelNo, type, szModeName), pNode, name,
                 key, reading, replaces);
}

int addChannelProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                       int nChannelNo, PropChannelType type, const char* name, const KeyText& key,
                       const ElementReading& reading)
{
    return store(qorinTraceScope, prop_util::getChannelProperties(pBd, nChannelNo, type), pNode, name, key, reading,
                 false);
}

int addChannelMode(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                   int nChannelNo, PropChannelType type, const ModeNames& names, const PropertyHandlerMap& modeSet)
{
    if (pBd == nullptr)
        return -1;
    const pugi::xml_attribute attribute = pNode.attribute("Mode");
    if (!attribute) {
        QORIN_LOG_ITEM(7, RecordLevel::err, "Attribute 'Mode' not found", uni::log::RecordItem {""});
        return -1;
    }
    const char* mode = attribute.value();
    if (names.lookup(mode, names.context) == kNotMappable) {
        logNamed(qorinTraceScope, "Unmapable Value within XML: ", names.unmappable, mode);
        return 0;
    }
    if (pBd->addChannelMode(nChannelNo, type, mode) != 0)
        return -1;
    const pugi::xml_attribute channelDefault = pNode.parent().attribute("Default");
    if (channelDefault && ::strcasecmp(channelDefault.value(), mode) == 0)
        *pBd->findChannel(nChannelNo, type)->getAttributes()["Default"] = ValueVariant(std::string(mode));
    if (prop_util::getChannelModeProperties(pBd, nChannelNo, type, mode) == nullptr)
        return -1;
    return ProcessNode(pNode, &modeSet, pBd, nChannelNo, const_cast<char*>(mode));
}
