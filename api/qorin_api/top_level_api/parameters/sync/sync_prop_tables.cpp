#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"

#include <utility>

namespace sync_tables_detail {
namespace {

constexpr PropHandlerSlot syncSlot(int32_t handlerForm, PropHandler handler)
{
    return {handlerForm, kListExpanded, &GetBoardIndexList, kListRefused, nullptr, handler};
}

template <size_t Row>
int32_t setSyncOut(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                   const std::string& value)
{
    return setSyncOutItem(Row, Target, SubTarget, name, value);
}

template <size_t Row>
int32_t getSyncOut(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name, std::string& text)
{
    return getSyncOutItem(Row, Target, SubTarget, name, text);
}

// The first five rows name their setters.
template <size_t Row>
constexpr PropHandler syncOutSetter()
{
    constexpr std::array<PropSetter4, 5> named {&SetTimingSyncOutMode_Str, &SetTimingSyncOutFrequency_Str,
                                                &SetContinuousOutput_Str, &SetProtocol_Str, &SetDelayMechanism_Str};
    if constexpr (Row < named.size())
        return named[Row];
    else
        return PropSetter4 {&setSyncOut<Row>};
}

constexpr const char* kSyncOutNames[] = {
    syncitem::mode,
    syncprop::Frequency,
    syncprop::ContinuousOutput,
    syncprop::Protocol,
    syncprop::DelayMechanism,
    syncitem::profile,
    syncitem::ipmode,
    syncitem::majorsdoid,
    syncitem::minorsdoid,
    syncitem::domainnumber,
    syncitem::priority1,
    syncitem::priority2,
    syncitem::fixedoffset,
    syncitem::timescale,
    syncitem::utcoffsetvalid,
    syncitem::utcoffset,
    syncitem::announceinterval,
    syncitem::syncinterval,
    syncitem::delayrequestinterval,
    syncitem::announcereceipttimeout,
    syncitem::twostepenable,
    syncitem::followupinfo,
    syncitem::ptpdestinationmac,
};
static_assert(std::size(kSyncOutNames) == kSyncOutItems);

template <size_t... Rows>
constexpr std::array<PropHandlerEntry, sizeof...(Rows) + 1> makeSyncOutTable(std::index_sequence<Rows...>)
{
    return {{{syncSlot(kFormParts, syncOutSetter<Rows>()), syncSlot(kFormParts, PropGetter4 {&getSyncOut<Rows>}),
              kSyncOutNames[Rows], Rows == 1}...,
             {}}};
}

} // namespace
} // namespace sync_tables_detail

constinit const std::array<PropHandlerEntry, 24> SyncOutPropTable =
    sync_tables_detail::makeSyncOutTable(std::make_index_sequence<kSyncOutItems>());

void registerSyncPropTables()
{
    setPropHandlerTable(40, SyncInPropTable);
    setPropHandlerTable(41, SyncOutPropTable);
}
