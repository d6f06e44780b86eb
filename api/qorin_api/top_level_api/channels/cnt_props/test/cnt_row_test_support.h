#pragma once

// The handlers of the counter and board-counter descriptor rows, found by a property's name as
// the handler lookup finds them, for tests that call a property's setter or getter directly.

#include "qorin_api/top_level_api/channels/cnt_props/cnt_descriptors.h"

#include <stdexcept>
#include <string>
#include <variant>

namespace cnt_rows {

inline const PropHandlerEntry& entryOf(PropHandlerTable table, const char* name)
{
    const PropHandlerEntry* entry = ScanPropHandlerTable(table, name);
    if (entry == nullptr)
        throw std::invalid_argument(std::string("no counter row serves ") + name);
    return *entry;
}

// The setter and the getter of form 1 of the counters' row.
inline PropSetter1 setter(const char* name)
{
    return std::get<PropSetter1>(entryOf(CntPropTable, name).setter.handler);
}
inline PropGetter1 getter(const char* name)
{
    return std::get<PropGetter1>(entryOf(CntPropTable, name).getter.handler);
}

// The same of the board counters' row.
inline PropSetter1 boardSetter(const char* name)
{
    return std::get<PropSetter1>(entryOf(BdCntPropTable, name).setter.handler);
}
inline PropGetter1 boardGetter(const char* name)
{
    return std::get<PropGetter1>(entryOf(BdCntPropTable, name).getter.handler);
}

} // namespace cnt_rows
