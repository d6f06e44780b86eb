/*
 * Supplies the handler tables for the sync-in settings, the sync-out settings and the extended
 * TEDS commands, and registers them by key. The table functions do no device work themselves: each
 * forwards to an object installed at run time, or answers ERR_FUNCTION_NOT_IMPLEMENTED while none
 * is installed. The sync tables are generated at compile time from two name arrays, where the
 * position of a name fixes which setter and getter its row gets. Because the installed object is
 * looked up on every call, it may be installed before or after the tables are registered.
 */
#include "qorin_api/top_level_api/PropertyXML/sync_teds_handler_tables.h"

#include "qorin_api/top_level_api/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/param_text/target_parse.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <atomic>
#include <utility>

namespace sync_teds {
namespace {

// Neither pointer owns its object, and nothing here deletes one. A call that has loaded the
// pointer goes on using that object after an exchange, so the object must stay alive until such
// calls have returned.
std::atomic<IfSyncConnectorHandlers*> installedSyncHandlers {nullptr};
std::atomic<IfTedsExCommands*> installedTedsCommands {nullptr};

// "mode" has to stay at index 0, because SetTimingSyncInMode_Str and syncInSetter rely on that
// position. The 28 names and the closing row make up the 29 entries of SyncInPropTable.
constexpr std::array<const char*, 28> syncInNames {
    "mode",          "correctionlimit",  "protocol",       "delaymechanism",        "ipmode",
    "irigformat",    "invertedinput",    "cablelengthcompensation", "propcoeff",   "intcoeff",
    "controlvalue",  "majorsdoid",       "minorsdoid",     "domainnumber",          "priority1",
    "priority2",     "fixedoffset",      "timescale",      "utcoffsetvalid",        "utcoffset",
    "announceinterval", "syncinterval",  "delayrequestinterval", "announcereceipttimeout", "twostepenable",
    "profile",       "followupinfo",     "ptpdestinationmac",
};

// The first five names are tied by position to the five named setters below, and index 1 also gets
// the flag for longer names. New names belong after them; inserting one earlier would make, for
// example, SetProtocol_Str pass on another setting's name.
constexpr std::array<const char*, 23> syncOutNames {
    "mode",         PropNameFrequency, PropNameContinuousOutput, PropNameProtocol, PropNameDelayMechanism,
    "profile",      "ipmode",          "majorsdoid",     "minorsdoid",          "domainnumber",
    "priority1",    "priority2",       "fixedoffset",    "timescale",           "utcoffsetvalid",
    "utcoffset",    "announceinterval", "syncinterval",  "delayrequestinterval", "announcereceipttimeout",
    "twostepenable", "followupinfo",   "ptpdestinationmac",
};

// One handler per row, so that the row's setting reaches the installed handlers even where the
// call form carries no property name.
template <size_t Row>
int32_t syncInSet(int32_t nBoardNo, int32_t nTargetNo, const std::string& value)
{
    // Loaded once into a local, so that the null test and the call see the same object even if
    // another thread exchanges the pointer in between.
    IfSyncConnectorHandlers* handlers = installedSyncHandlers.load();
    return handlers != nullptr ? handlers->setSyncIn(syncInNames[Row], nBoardNo, nTargetNo, value)
                               : ERR_FUNCTION_NOT_IMPLEMENTED;
}

template <size_t Row>
int32_t syncInGet(int32_t nBoardNo, int32_t nTargetNo, std::string& sval)
{
    IfSyncConnectorHandlers* handlers = installedSyncHandlers.load();
    return handlers != nullptr ? handlers->getSyncIn(syncInNames[Row], nBoardNo, nTargetNo, sval)
                               : ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Two names travel along: the row's own from the array, and name as the caller gave it. They can
// differ in the row that serves longer names, where only name carries the full spelling.
template <size_t Row>
int32_t syncOutSet(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                   const std::string& value)
{
    IfSyncConnectorHandlers* handlers = installedSyncHandlers.load();
    return handlers != nullptr ? handlers->setSyncOut(syncOutNames[Row], Target, SubTarget, name, value)
                               : ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Without installed handlers sval is left as it was, so its content counts only when the result
// reports success.
template <size_t Row>
int32_t syncOutGet(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                   std::string& sval)
{
    IfSyncConnectorHandlers* handlers = installedSyncHandlers.load();
    return handlers != nullptr ? handlers->getSyncOut(syncOutNames[Row], Target, SubTarget, name, sval)
                               : ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Runs call on the installed commands. The callers' lambdas capture by reference, which holds
// because call is used before this returns and is never stored. With no commands installed it is
// not run at all, and an output text stays unchanged.
template <typename Call>
int32_t tedsCommand(Call call)
{
    IfTedsExCommands* commands = installedTedsCommands.load();
    return commands != nullptr ? call(*commands) : ERR_FUNCTION_NOT_IMPLEMENTED;
}

} // namespace

// Returns the handlers installed before, null the first time, so a caller can put them back later.
// Passing null uninstalls: the sync functions then answer ERR_FUNCTION_NOT_IMPLEMENTED again.
IfSyncConnectorHandlers* setSyncConnectorHandlers(IfSyncConnectorHandlers* handlers)
{
    return installedSyncHandlers.exchange(handlers);
}

// Works as setSyncConnectorHandlers does but on its own pointer, so sync handlers and TEDS
// commands can be installed independently.
IfTedsExCommands* setTedsExCommands(IfTedsExCommands* commands)
{
    return installedTedsCommands.exchange(commands);
}

} // namespace sync_teds

// The named setters have external linkage and can be called without a table. The template argument
// is the index into the name array, here 0 for "mode".
int32_t SetTimingSyncInMode_Str(int32_t nBoardNo, int32_t nTargetNo, const std::string& value)
{
    return sync_teds::syncInSet<0>(nBoardNo, nTargetNo, value);
}

int32_t SetTimingSyncOutMode_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                 const std::string& value)
{
    return sync_teds::syncOutSet<0>(Target, SubTarget, name, value);
}

// Index 1 is PropNameFrequency in syncOutNames; the number here and the place in that array must
// change together.
int32_t SetTimingSyncOutFrequency_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                      const std::string& value)
{
    return sync_teds::syncOutSet<1>(Target, SubTarget, name, value);
}

int32_t SetContinuousOutput_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                const std::string& value)
{
    return sync_teds::syncOutSet<2>(Target, SubTarget, name, value);
}

int32_t SetProtocol_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                        const std::string& value)
{
    return sync_teds::syncOutSet<3>(Target, SubTarget, name, value);
}

int32_t SetDelayMechanism_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              const std::string& value)
{
    return sync_teds::syncOutSet<4>(Target, SubTarget, name, value);
}

// The target parts and the item text are handed over unchanged, so interpreting them is up to the
// installed commands. The same holds for the five functions that follow.
int32_t GetTEDSReadEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                          std::string& out)
{
    return sync_teds::tedsCommand(
        [&](sync_teds::IfTedsExCommands& c) { return c.readEx(Target, SubTarget, item_str, out); });
}

int32_t GetTEDSReadExChain_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                               std::string& out)
{
    return sync_teds::tedsCommand(
        [&](sync_teds::IfTedsExCommands& c) { return c.readExChain(Target, SubTarget, item_str, out); });
}

int32_t GetTEDSChainSelector_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                                 std::string& out)
{
    return sync_teds::tedsCommand(
        [&](sync_teds::IfTedsExCommands& c) { return c.getChainSelector(Target, SubTarget, item_str, out); });
}

int32_t SetTEDSWriteEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                           const std::string& String)
{
    return sync_teds::tedsCommand(
        [&](sync_teds::IfTedsExCommands& c) { return c.writeEx(Target, SubTarget, item_str, String); });
}

int32_t SetTEDSInitEx_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                          const std::string& String)
{
    return sync_teds::tedsCommand(
        [&](sync_teds::IfTedsExCommands& c) { return c.initEx(Target, SubTarget, item_str, String); });
}

int32_t SetTEDSChainSelector_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& item_str,
                                 const std::string& String)
{
    return sync_teds::tedsCommand(
        [&](sync_teds::IfTedsExCommands& c) { return c.setChainSelector(Target, SubTarget, item_str, String); });
}

namespace sync_teds {
namespace {

// The form number goes with the handler type in the same slot: 1 with PropSetter1 and PropGetter1,
// which take board and target numbers, 4 with PropSetter4 and PropGetter4, which take two target
// parts and a name.
constexpr int32_t kBoardForm = 1;
constexpr int32_t kTargetForm = 4;

// The second list is refused, which is why no index function accompanies it.
constexpr PropHandlerSlot syncSlot(int32_t handlerForm, PropHandler handler)
{
    return {handlerForm, kListExpanded, &GetBoardIndexList, kListRefused, nullptr, handler};
}

// Unlike the sync slots, these expand the second list too, over the AI channels from
// GetAIChannelIndexList.
constexpr PropHandlerSlot tedsSlot(PropHandler handler)
{
    return {kTargetForm, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, handler};
}

// Row 0 uses the named function, which itself forwards to syncInSet<0>, so either route gives the
// same result.
template <size_t Row>
constexpr PropHandler syncInSetter()
{
    if constexpr (Row == 0)
        return PropSetter1 {&SetTimingSyncInMode_Str};
    else
        return PropSetter1 {&syncInSet<Row>};
}

// Rows 0 to 4 take the named function at their own index, and rows 5 to 22 an instance of the
// template. The order in named must therefore repeat the first five names of syncOutNames.
template <size_t Row>
constexpr PropHandler syncOutSetter()
{
    constexpr std::array<PropSetter4, 5> named {&SetTimingSyncOutMode_Str, &SetTimingSyncOutFrequency_Str,
                                                &SetContinuousOutput_Str, &SetProtocol_Str, &SetDelayMechanism_Str};
    if constexpr (Row < named.size())
        return named[Row];
    else
        return PropSetter4 {&syncOutSet<Row>};
}

// The pack expands to one entry per index, holding setter slot, getter slot and name, and the
// empty entry after it closes the table. Setter, getter and name of an entry share one index and
// so cannot drift apart.
template <size_t... Rows>
constexpr std::array<PropHandlerEntry, sizeof...(Rows) + 1> makeSyncInTable(std::index_sequence<Rows...>)
{
    return {{{syncSlot(kBoardForm, syncInSetter<Rows>()), syncSlot(kBoardForm, PropGetter1 {&syncInGet<Rows>}),
              syncInNames[Rows]}...,
             {}}};
}

// Built like the sync-in table but with the target form, and with a fourth member that is true for
// index 1 alone.
template <size_t... Rows>
constexpr std::array<PropHandlerEntry, sizeof...(Rows) + 1> makeSyncOutTable(std::index_sequence<Rows...>)
{
    // Only "Frequency" serves longer names as well.
    return {{{syncSlot(kTargetForm, syncOutSetter<Rows>()), syncSlot(kTargetForm, PropGetter4 {&syncOutGet<Rows>}),
              syncOutNames[Rows], Rows == 1}...,
             {}}};
}

} // namespace
} // namespace sync_teds

// constinit makes the compiler reject any initialisation at run time, so the table is complete
// before other static objects are constructed. The written size must be the number of names plus
// one; adding a name without raising it does not compile.
constinit const std::array<PropHandlerEntry, 29> SyncInPropTable =
    sync_teds::makeSyncInTable(std::make_index_sequence<sync_teds::syncInNames.size()>());

constinit const std::array<PropHandlerEntry, 24> SyncOutPropTable =
    sync_teds::makeSyncOutTable(std::make_index_sequence<sync_teds::syncOutNames.size()>());

// An empty slot marks a direction the command lacks: the two read commands have no setter, the
// write and init commands no getter, and only the chain selector has both. The last, empty entry
// closes the table.
constinit const std::array<PropHandlerEntry, 6> TedsExStrCommandTable {{
    {{}, sync_teds::tedsSlot(PropGetter4 {&GetTEDSReadEx_Str}), "tedsreadex"},
    {sync_teds::tedsSlot(PropSetter4 {&SetTEDSWriteEx_Str}), {}, "tedswriteex"},
    {sync_teds::tedsSlot(PropSetter4 {&SetTEDSInitEx_Str}), {}, "tedsinitex"},
    {{}, sync_teds::tedsSlot(PropGetter4 {&GetTEDSReadExChain_Str}), "tedsreadexchain"},
    {sync_teds::tedsSlot(PropSetter4 {&SetTEDSChainSelector_Str}),
     sync_teds::tedsSlot(PropGetter4 {&GetTEDSChainSelector_Str}), "tedschainselector"},
    {},
}};

// Makes the three tables known under their keys. They are constants with static storage, so they
// remain valid for the whole run.
void registerSyncTedsPropTables()
{
    setPropHandlerTable(40, SyncInPropTable);
    setPropHandlerTable(41, SyncOutPropTable);
    setPropHandlerTable(kExtendedTedsTableKey, TedsExStrCommandTable);
}
