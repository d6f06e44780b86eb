#pragma once

// The handlers of the acquisition rows, found in a table by a property's name as the handler
// lookup finds them, for tests that call a property's setter or getter directly.

#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"

#include <stdexcept>
#include <string>
#include <variant>

namespace acq_rows {

inline const PropHandlerEntry& entryOf(PropHandlerTable table, const char* name)
{
    const PropHandlerEntry* entry = ScanPropHandlerTable(table, name);
    if (entry == nullptr)
        throw std::invalid_argument(std::string("no acquisition row serves ") + name);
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

} // namespace acq_rows
