/*
 * Hands the extended TEDS text commands to one installed command object. A table row joins a
 * command name to a setter slot, a getter slot or both; a slot leads to a free function, which
 * passes its arguments unchanged through tedsCommand to the object behind a shared atomic pointer.
 * That pointer is read at each call, so the table may be registered before or after the commands
 * are installed.
 */
#include "qorin_api/top_level_api/PropertyXML/teds_handler_tables.h"

#include "qorin_api/top_level_api/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/param_text/target_parse.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <atomic>

namespace sync_teds {
namespace {

// Holds a borrowed pointer: replacing it deletes nothing, so whoever installs an object must keep
// it alive until it is replaced and the calls already running in it have returned.
std::atomic<IfTedsExCommands*> installedTedsCommands {nullptr};

template <typename Call>
int32_t tedsCommand(Call call)
{
    // Loading once into a local makes the null test and the call use the same object, even if
    // another thread exchanges the pointer in between.
    IfTedsExCommands* commands = installedTedsCommands.load();
    return commands != nullptr ? call(*commands) : ERR_FUNCTION_NOT_IMPLEMENTED;
}

} // namespace

IfTedsExCommands* setTedsExCommands(IfTedsExCommands* commands)
{
    return installedTedsCommands.exchange(commands);
}

} // namespace sync_teds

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

constexpr int32_t kTargetForm = 4;

// Every command shares this shape: the target is expanded as a board list and the subtarget as an
// analog input channel list. It is constexpr because the constinit table below is built from it.
constexpr PropHandlerSlot tedsSlot(PropHandler handler)
{
    return {kTargetForm, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, handler};
}

} // namespace
} // namespace sync_teds

// In a row the setter slot comes first and the getter slot second; an empty slot marks the
// direction a command lacks, so tedsreadex has only a getter. The size counts the closing empty
// row, so a new command needs a larger size here and in the header.
constinit const std::array<PropHandlerEntry, 6> TedsExStrCommandTable {{
    {{}, sync_teds::tedsSlot(PropGetter4 {&GetTEDSReadEx_Str}), "tedsreadex"},
    {sync_teds::tedsSlot(PropSetter4 {&SetTEDSWriteEx_Str}), {}, "tedswriteex"},
    {sync_teds::tedsSlot(PropSetter4 {&SetTEDSInitEx_Str}), {}, "tedsinitex"},
    {{}, sync_teds::tedsSlot(PropGetter4 {&GetTEDSReadExChain_Str}), "tedsreadexchain"},
    {sync_teds::tedsSlot(PropSetter4 {&SetTEDSChainSelector_Str}),
     sync_teds::tedsSlot(PropGetter4 {&GetTEDSChainSelector_Str}), "tedschainselector"},
    {},
}};

void registerTedsPropTables()
{
    setPropHandlerTable(kExtendedTedsTableKey, TedsExStrCommandTable);
}
