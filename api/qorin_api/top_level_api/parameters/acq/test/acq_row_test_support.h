#pragma once

// The setter and the getter of form 1 of an acquisition row, by the property's name.

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"

namespace acq_rows {

inline PropSetter1 setter(PropHandlerTable table, const char* name)
{
    return qn_testing::setterOf<PropSetter1>(table, name);
}
inline PropGetter1 getter(PropHandlerTable table, const char* name)
{
    return qn_testing::getterOf<PropGetter1>(table, name);
}

} // namespace acq_rows
