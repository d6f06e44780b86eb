#include "qorin_api/top_level_api/ai_props/ai_prop_tables.h"

#include "qorin_api/top_level_api/ai_props/ai_input_type_setters.h"
#include "qorin_api/top_level_api/ai_props/ai_used_setters.h"
#include "qorin_api/top_level_api/param_text/ai_channel_index_list.h"

namespace ai_prop_tables {

constexpr int32_t kAiTargetType = 2;
constexpr int32_t kChannelForm = 1;

// Every board and every channel of a group number is expanded: the handler sees one valid
// board and one valid channel at a time.
constexpr PropHandlerSlot channelSlot(PropHandler handler)
{
    return {kChannelForm, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, handler};
}

} // namespace ai_prop_tables

constinit const std::array<PropHandlerEntry, 3> AiPropHandlerTable {{
    {ai_prop_tables::channelSlot(PropSetter1 {&SetChannelPropAiUsed_Str}),
     ai_prop_tables::channelSlot(PropGetter1 {&GetChannelPropAiUsed_Str}), "Used"},
    {ai_prop_tables::channelSlot(PropSetter1 {&SetChannelPropAiInputType_Str}),
     ai_prop_tables::channelSlot(PropGetter1 {&GetChannelPropAiInputType_Str}), "InputType"},
    {},
}};

void registerAiPropTables()
{
    setPropHandlerTable(ai_prop_tables::kAiTargetType, AiPropHandlerTable);
}
