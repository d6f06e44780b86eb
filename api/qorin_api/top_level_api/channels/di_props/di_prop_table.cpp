#include "qorin_api/top_level_api/channels/di_props/di_prop_table.h"

#include "qorin_api/top_level_api/channels/di_props/di_channel_index_list.h"
#include "qorin_api/top_level_api/channels/di_props/di_getters.h"
#include "qorin_api/top_level_api/channels/di_props/di_setters.h"

namespace di_prop_table {

constexpr int32_t kDiTargetType = 8;

// Every board and every channel of a group number expanded: the handler sees one valid board
// and one valid DI channel at a time.
template <class Handler>
constexpr PropHandlerSlot standard(Handler handler)
{
    return {1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetDIChannelIndexList, handler};
}

// The parsed target handed through, keywords included.
constexpr PropHandlerSlot passed(PropGetter4 handler)
{
    return {4, kListPassed, nullptr, kListPassed, nullptr, handler};
}

constexpr PropHandlerEntry row(const char* name, PropSetter1 setter, PropGetter1 getter)
{
    return {standard(setter), standard(getter), name, false, false};
}

constexpr PropHandlerEntry readOnly(const char* name, PropGetter4 getter)
{
    return {{}, passed(getter), name, false, false};
}

} // namespace di_prop_table

using namespace di_prop_table;

constexpr std::array<PropHandlerEntry, 11> DiPropTable {{
    row("mode", &SetChannelPropDiMode_Str, &GetChannelPropDiMode_Str),
    row("Used", &SetChannelPropDiUsed_Str, &GetChannelPropDiUsed_Str),
    row("direction", &SetChannelPropDiDirection_Str, &GetChannelPropDiDirection_Str),
    row("threshold", &SetChannelPropDiThreshold_Str, &GetChannelPropDiThreshold_Str),
    row("retrigger", &SetChannelPropDiReTrigger_Str, &GetChannelPropDiReTrigger_Str),
    row("filter", &SetChannelPropDiFilter_Str, &GetChannelPropDiFilter_Str),
    row("sampleratedivider", &SetChannelPropDiSampleRateDivider_Str, &GetChannelPropDiSampleRateDivider_Str),
    readOnly("scandescriptor", &GetChannelDIScanDescriptor_Str),
    readOnly("scandescriptor_v2", &GetChannelDIScanDescriptorV2_Str),
    readOnly("scandescriptor_v3", &GetChannelDIScanDescriptorV3_Str),
    {},
}};

void registerDiPropTables()
{
    setPropHandlerTable(kDiTargetType, DiPropTable);
}
