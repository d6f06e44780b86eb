#pragma once

// The setters and getters of forms 1 and 2 of the bus channels' rows, by the property's name.

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"

namespace bus_rows {

inline PropSetter1 setter(PropHandlerTable table, const char* name)
{
    return qn_testing::setterOf<PropSetter1>(table, name);
}
inline PropSetter2 namedSetter(PropHandlerTable table, const char* name)
{
    return qn_testing::setterOf<PropSetter2>(table, name);
}
inline PropGetter1 getter(PropHandlerTable table, const char* name)
{
    return qn_testing::getterOf<PropGetter1>(table, name);
}
inline PropGetter2 namedGetter(PropHandlerTable table, const char* name)
{
    return qn_testing::getterOf<PropGetter2>(table, name);
}

} // namespace bus_rows
