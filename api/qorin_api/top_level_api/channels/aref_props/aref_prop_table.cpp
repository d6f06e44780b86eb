#include "qorin_api/top_level_api/channels/aref_props/aref_prop_table.h"

#include "qorin_api/top_level_api/channels/aref_props/aref_channel_index_list.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_getters.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_setters.h"

namespace aref_prop_table {

constexpr int32_t kARefTargetType = 13;

// Every board and every channel of a group number expanded.
template <class Handler>
constexpr PropHandlerSlot standard(Handler handler)
{
    return {1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetARefChannelIndexList, handler};
}

} // namespace aref_prop_table

using namespace aref_prop_table;

constexpr std::array<PropHandlerEntry, 3> ARefPropTable {{
    {standard(PropSetter1(&SetChannelPropARefMode_Str)), standard(PropGetter1(&GetChannelPropARefMode_Str)), "mode",
     false, false},
    {standard(PropSetter1(&SetChannelPropARefValue_Str)), standard(PropGetter1(&GetChannelPropARefValue_Str)), "value",
     false, false},
    {},
}};

void registerARefPropTables()
{
    setPropHandlerTable(kARefTargetType, ARefPropTable);
}
