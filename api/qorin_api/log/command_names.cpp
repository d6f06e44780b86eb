/*
 * Maps command codes to their names through a table built at compile time from the public header's
 * macro list. The lookup is a binary search, so the build itself checks that the codes rise
 * strictly.
 */
#include "qorin_api/log/api_trace.h"

#include "qorin_api/api/hxcor_api.h"

#include <algorithm>
#include <array>

namespace uni::log {
namespace {

// ApiCommandNameTable, ordered by code: the public header's list.
constexpr std::array<CommandNameEntry, 133> commandNames{{
#define QN_COMMAND_NAME(name, code) {code, #name},
    HXCOR_API_COMMAND_IDS(QN_COMMAND_NAME)
#undef QN_COMMAND_NAME
}};

constexpr bool isOrdered()
{
    for (size_t i = 1; i < commandNames.size(); ++i)
        if (commandNames[i - 1].code >= commandNames[i].code)
            return false;
    return true;
}
static_assert(isOrdered(), "command codes out of order or listed twice");

} // namespace

std::span<const CommandNameEntry> commandNameTable()
{
    return commandNames;
}

std::string commandIdToName(unsigned commandId)
{
    // Finds the first code not below the one asked for, which may be a larger one or the end,
    // hence both tests below.
    const auto found = std::lower_bound(commandNames.begin(), commandNames.end(), commandId,
                                        [](const CommandNameEntry& entry, unsigned code) { return entry.code < code; });
    if (found != commandNames.end() && found->code == commandId)
        return found->name;
    // Code 0x1f, if not listed, gives "UNKNOWN COMMAND (0x0000001f)".
    return fmt::format("UNKNOWN COMMAND (0x{:08x})", commandId);
}

} // namespace uni::log
