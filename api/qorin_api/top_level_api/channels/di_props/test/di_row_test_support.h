#pragma once

// The setter and the getter of form 1 of a DI row, and the getter of form 4 of the rows that
// take the target's parts, by the property's name.

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/channels/di_props/di_prop_table.h"

namespace di_rows {

inline PropSetter1 setter(const char* name)
{
    return qn_testing::setterOf<PropSetter1>(DiPropTable, name);
}
inline PropGetter1 getter(const char* name)
{
    return qn_testing::getterOf<PropGetter1>(DiPropTable, name);
}
inline PropGetter4 partsGetter(const char* name)
{
    return qn_testing::getterOf<PropGetter4>(DiPropTable, name);
}

} // namespace di_rows
