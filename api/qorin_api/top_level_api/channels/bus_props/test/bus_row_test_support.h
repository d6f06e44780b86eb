#pragma once

// The handlers of the bus channels' rows, found by a property's name as the handler lookup
// finds them, for tests that call a property's setter or getter directly.

#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace bus_rows {

inline const PropHandlerEntry& entryOf(PropHandlerTable table, const char* name)
{
    const PropHandlerEntry* entry = ScanPropHandlerTable(table, name);
    if (entry == nullptr)
        throw std::invalid_argument(std::string("no bus row serves ") + name);
    return *entry;
}

// The setters of forms 1 and 2 and the getters of forms 1 and 2 of the row.
inline PropSetter1 setter(PropHandlerTable table, const char* name)
{
    return std::get<PropSetter1>(entryOf(table, name).setter.handler);
}
inline PropSetter2 namedSetter(PropHandlerTable table, const char* name)
{
    return std::get<PropSetter2>(entryOf(table, name).setter.handler);
}
inline PropGetter1 getter(PropHandlerTable table, const char* name)
{
    return std::get<PropGetter1>(entryOf(table, name).getter.handler);
}
inline PropGetter2 namedGetter(PropHandlerTable table, const char* name)
{
    return std::get<PropGetter2>(entryOf(table, name).getter.handler);
}

} // namespace bus_rows
