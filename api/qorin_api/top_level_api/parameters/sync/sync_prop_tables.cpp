#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"

#include <utility>

namespace sync_tables_detail {
namespace {

constexpr int32_t kBoardForm = 1;
constexpr int32_t kTargetForm = 4;

constexpr PropHandlerSlot syncSlot(int32_t handlerForm, PropHandler handler)
{
    return {handlerForm, kListExpanded, &GetBoardIndexList, kListRefused, nullptr, handler};
}

// The board-form calls carry no property name: one handler per row.
template <size_t Row>
int32_t setSyncIn(int32_t nBoardNo, int32_t, const std::string& value)
{
    return setSyncInItem(Row, nBoardNo, value);
}

template <size_t Row>
int32_t getSyncIn(int32_t nBoardNo, int32_t, std::string& text)
{
    return getSyncInItem(Row, nBoardNo, text);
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

template <size_t Row>
constexpr PropHandler syncInSetter()
{
    if constexpr (Row == 0)
        return PropSetter1 {&SetTimingSyncInMode_Str};
    else
        return PropSetter1 {&setSyncIn<Row>};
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

constexpr const char* kSyncInNames[] = {
    "mode",
    "correctionlimit",
    "protocol",
    "delaymechanism",
    "ipmode",
    "irigformat",
    "invertedinput",
    "cablelengthcompensation",
    "propcoeff",
    "intcoeff",
    "controlvalue",
    "majorsdoid",
    "minorsdoid",
    "domainnumber",
    "priority1",
    "priority2",
    "fixedoffset",
    "timescale",
    "utcoffsetvalid",
    "utcoffset",
    "announceinterval",
    "syncinterval",
    "delayrequestinterval",
    "announcereceipttimeout",
    "twostepenable",
    "profile",
    "followupinfo",
    "ptpdestinationmac",
};

constexpr const char* kSyncOutNames[] = {
    "mode",
    "Frequency",
    "ContinuousOutput",
    "Protocol",
    "DelayMechanism",
    "profile",
    "ipmode",
    "majorsdoid",
    "minorsdoid",
    "domainnumber",
    "priority1",
    "priority2",
    "fixedoffset",
    "timescale",
    "utcoffsetvalid",
    "utcoffset",
    "announceinterval",
    "syncinterval",
    "delayrequestinterval",
    "announcereceipttimeout",
    "twostepenable",
    "followupinfo",
    "ptpdestinationmac",
};
static_assert(std::size(kSyncInNames) == kSyncInItems && std::size(kSyncOutNames) == kSyncOutItems);

template <size_t... Rows>
constexpr std::array<PropHandlerEntry, sizeof...(Rows) + 1> makeSyncInTable(std::index_sequence<Rows...>)
{
    return {{{syncSlot(kBoardForm, syncInSetter<Rows>()), syncSlot(kBoardForm, PropGetter1 {&getSyncIn<Rows>}),
              kSyncInNames[Rows]}...,
             {}}};
}

template <size_t... Rows>
constexpr std::array<PropHandlerEntry, sizeof...(Rows) + 1> makeSyncOutTable(std::index_sequence<Rows...>)
{
    return {{{syncSlot(kTargetForm, syncOutSetter<Rows>()), syncSlot(kTargetForm, PropGetter4 {&getSyncOut<Rows>}),
              kSyncOutNames[Rows], Rows == 1}...,
             {}}};
}

} // namespace
} // namespace sync_tables_detail

constinit const std::array<PropHandlerEntry, 29> SyncInPropTable =
    sync_tables_detail::makeSyncInTable(std::make_index_sequence<kSyncInItems>());

constinit const std::array<PropHandlerEntry, 24> SyncOutPropTable =
    sync_tables_detail::makeSyncOutTable(std::make_index_sequence<kSyncOutItems>());

void registerSyncPropTables()
{
    setPropHandlerTable(40, SyncInPropTable);
    setPropHandlerTable(41, SyncOutPropTable);
}
