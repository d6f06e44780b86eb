/*
 * Declares the mode and the reference value as descriptor rows and turns them into the handler
 * table that the registry receives. The mode's get goes through the family's generic frame; its
 * set and both directions of the value use hand-written handlers.
 */
#include "qorin_api/top_level_api/channels/aref_props/aref_prop_table.h"

#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/aref_property_names.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_frame.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_getters.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_setters.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/target_types.h"

namespace aref_prop_table {

using namespace channelproparef;
using R = ARefChannelProp;
using Show = ARefFamily::Show;

// A hand-written direction: what a row cannot say.
template <class Handler>
constexpr prop::Direction own(Handler handler)
{
    return {.handler = handler};
}

constexpr std::array<ARefRow, 2> kRows {{
    {.name = arefmodeitem,
     .member = prop::field<&R::mode>(),
     .kind = prop::Kind::Word,
     .words = static_cast<int32_t>(kARefKindMode),
     .show = Show::Word,
     .set = own(&SetChannelPropARefMode_Str),
     .get = {.trace = "GetChannelPropARefMode_Str"}},
    {.name = arefvalueitem,
     .kind = prop::Kind::Quantity,
     .set = own(&SetChannelPropARefValue_Str),
     .get = own(&GetChannelPropARefValue_Str)},
}};

} // namespace aref_prop_table

// Two rows and the closing null-name row make three entries, so a new row changes the size here,
// in the header and in kRows. constinit has the table ready before dynamic initialization runs.
constinit const std::array<PropHandlerEntry, 3> ARefPropTable =
    prop::handlerEntries<ARefFamily, aref_prop_table::kRows>();

void registerARefPropTables()
{
    setPropHandlerTable(kTargetARefChannel, ARefPropTable);
}
