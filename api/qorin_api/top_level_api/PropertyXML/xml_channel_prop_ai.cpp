#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"

#include <strings.h>

namespace xml_channel_prop_ai {

using uni::log::RecordLevel;

constexpr char kUsed[] = "Used";
constexpr char kModeAttribute[] = "Mode";
constexpr char kDefault[] = "Default";
constexpr int32_t kNotMappable = static_cast<int32_t>(SYMBOL_PARAM_NOT_KNOWN);

const PropertyHandlerDesc aiChannelRows[] = {
    {"Mode", false, &ProcessChannelPropAIMode},
    {"Used", false, &ProcessAIUsed},
    {},
};

PropertyHandlerMap& aiChannelSet()
{
    static PropertyHandlerMap set;
    return set;
}

// The mode-level elements read so far.
const PropertyHandlerDesc aiModeRows[] = {
    {"InputType", false, &ProcessChannelPropAIInputType},
    {},
};

PropertyHandlerMap& aiModeSet()
{
    static PropertyHandlerMap set;
    return set;
}

inline uni::log::CStringItem keyName(const char* name)
{
    return {" const char* Key = '%s' (0x%p),", " const char* Key = %s (0x%p),", name};
}

inline uni::log::CStringItem modeName(const char* name)
{
    return {" const char* mode_name = '%s' (0x%p),", " const char* mode_name = %s (0x%p),", name};
}

inline uni::log::CStringItem usedName(const char* name)
{
    return {" const char* channelpropai::aiused = '%s' (0x%p),", " const char* channelpropai::aiused = %s (0x%p),", name};
}

} // namespace xml_channel_prop_ai

int ProcessAIChannelElements(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    using namespace xml_channel_prop_ai;
    aiChannelSet().buildOnce(aiChannelRows);
    if (pBd == nullptr)
        return -1;
    return ProcessNode(pNode, &aiChannelSet(), pBd, 0, &nChannelNo);
}

int ProcessAIUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    using namespace xml_channel_prop_ai;
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    if (pBd == nullptr)
        return -1;
    if (prop_util::getChannelProperty(pBd, nChannelNo, PropChannelAI, kUsed) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, usedName(kUsed));
        return -1;
    }
    PropertyMap* properties = prop_util::getChannelProperties(pBd, nChannelNo, PropChannelAI);
    if (properties == nullptr)
        return -1;
    Prop::Property& used = *(*properties)[kUsed];
    XML2Attributes(&used.attributes, pNode);
    XML2Elements_DW(used.elements, pNode, kAiKindSwitch, &AiEnumLookup);
    XML2Settings(&used.settings, pNode);
    return 0;
}

int ProcessChannelPropAIMode(pugi::xml_node pNode, Prop::Board* pBd, int channel_id)
{
    using namespace xml_channel_prop_ai;
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd),
                      uni::log::intItem(" int channel_id = %d,", channel_id));
    if (pBd == nullptr)
        return -1;
    const pugi::xml_attribute attribute = pNode.attribute(kModeAttribute);
    if (!attribute) {
        QORIN_LOG_ITEM(7, RecordLevel::err, "Attribute 'Mode' not found", uni::log::RecordItem {""});
        return -1;
    }
    const char* mode = attribute.value();
    if (GetAIEnumValue(mode, kAiKindMode) == kNotMappable) {
        QORIN_LOG_ITEM(7, RecordLevel::err, "Unmapable Value within XML: ", modeName(mode));
        return 0;
    }
    if (pBd->addChannelMode(channel_id, PropChannelAI, mode) != 0)
        return -1;
    const pugi::xml_attribute channelDefault = pNode.parent().attribute(kDefault);
    if (channelDefault && ::strcasecmp(channelDefault.value(), mode) == 0) {
        Prop::Channel* channel = prop_util::getChannel(pBd, channel_id, PropChannelAI);
        *channel->getAttributes()[kDefault] = ValueVariant(std::string(mode));
    }
    aiModeSet().buildOnce(aiModeRows);
    return ProcessNode(pNode, &aiModeSet(), pBd, channel_id, const_cast<char*>(mode));
}

int ProcessChannelPropAIInputType(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    using namespace xml_channel_prop_ai;
    constexpr char kInputType[] = "InputType";
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      modeName(szModeName));
    if (pBd == nullptr)
        return -1;
    if (prop_util::getChannelModeElements(pBd, nChannelNo, PropChannelAI, szModeName, kInputType) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, keyName(kInputType));
        return -1;
    }
    PropertyMap* properties = prop_util::getChannelModeProperties(pBd, nChannelNo, PropChannelAI, szModeName);
    if (properties == nullptr)
        return -1;
    Prop::Property& inputType = *(*properties)[kInputType];
    XML2Attributes(&inputType.attributes, pNode);
    XML2Elements_DW(inputType.elements, pNode, 0x60000, &AiEnumLookup);
    XML2Settings(&inputType.settings, pNode);
    return 0;
}
