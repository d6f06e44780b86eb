#pragma once

// The handlers of the board rows, found by a property's name as the handler lookup finds
// them, for tests that call a property's setter or getter directly.

#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"

#include <stdexcept>
#include <string>

namespace board_rows {

inline const PropHandlerEntry& entryOf(PropHandlerTable table, const char* name)
{
    const PropHandlerEntry* entry = ScanPropHandlerTable(table, name);
    if (entry == nullptr)
        throw std::invalid_argument(std::string("no board row serves ") + name);
    return *entry;
}

// The setter and the getter of form 1 of the row.
inline PropSetter1 setter(PropHandlerTable table, const char* name)
{
    return std::get<PropSetter1>(entryOf(table, name).setter.handler);
}
inline PropGetter1 getter(PropHandlerTable table, const char* name)
{
    return std::get<PropGetter1>(entryOf(table, name).getter.handler);
}

// The board-info table's.
inline PropSetter1 boardSetter(const char* name)
{
    return setter(boardInfoPropTable(), name);
}
inline PropGetter1 boardGetter(const char* name)
{
    return getter(boardInfoPropTable(), name);
}

} // namespace board_rows
