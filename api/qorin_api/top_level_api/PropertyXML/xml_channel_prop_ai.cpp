#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/ai_mode_elements.h"
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

#include <vector>

namespace xml_channel_prop_ai {

const PropertyHandlerDesc aiChannelRows[] = {
    {channelpropai::aimode, false, &ProcessChannelPropAIMode},
    {channelpropai::aiused, false, &ProcessAIUsed},
    {},
};

PropertyHandlerMap& aiChannelSet()
{
    static PropertyHandlerMap set;
    return set;
}

// The shared handlers bound to their row's name, reading and reference.
PropertyHandlerDesc modeRow(const AiModeElement& row)
{
    switch (row.handler) {
    case AiElementHandler::Own:
        break;
    case AiElementHandler::GenericF:
        return PropertyHandlerDesc::lambda(row.name, [&row](pugi::xml_node n, Prop::Board* b, int c, const char* mode) {
            return genericProcessChannelPropAI_F(n, b, c, mode, row.name);
        });
    case AiElementHandler::GenericDW:
        return PropertyHandlerDesc::lambda(row.name, [&row](pugi::xml_node n, Prop::Board* b, int c, const char* mode) {
            return genericProcessChannelPropAI_DW(n, b, c, mode, row.name, row.context);
        });
    case AiElementHandler::WithReference:
        return PropertyHandlerDesc::lambda(row.name, [&row](pugi::xml_node n, Prop::Board* b, int c, const char* mode) {
            return genericProcessChannelPropAIWithRef_T(n, b, c, mode, row.name, row.reference, row.values,
                                                        row.context);
        });
    }
    return {row.name, false, row.own};
}

const PropertyHandlerMap& aiModeSet()
{
    static PropertyHandlerMap set;
    static const std::vector<PropertyHandlerDesc> rows = [] {
        std::vector<PropertyHandlerDesc> made;
        made.reserve(kAiModeElements.size() + 1);
        for (const AiModeElement& row : kAiModeElements)
            made.push_back(modeRow(row));
        made.emplace_back();
        return made;
    }();
    set.buildOnce(rows.data());
    return set;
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
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    if (pBd == nullptr)
        return -1;
    return addChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelAI, channelpropai::aiused,
                              QN_KEY_TEXT(channelpropai::aiused), {ElementReading::DW, kAiKindSwitch, &AiEnumLookup});
}

int ProcessChannelPropAIMode(pugi::xml_node pNode, Prop::Board* pBd, int channel_id)
{
    using namespace xml_channel_prop_ai;
    const PropertyHandlerMap& modeSet = aiModeSet();
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd),
                      uni::log::intItem(" int channel_id = %d,", channel_id));
    return addChannelMode(qorinTraceScope, pNode, pBd, channel_id, PropChannelAI,
                          {&AiEnumLookup, kAiKindMode, QN_KEY_TEXT(mode_name)}, modeSet);
}
