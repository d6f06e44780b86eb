#pragma once

// The setter and the getter of an acquisition row, by the property's name: of form 1, or of
// form 4 for the route rows of the board's target.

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

inline PropSetter4 routeSetter(const char* name)
{
    return qn_testing::setterOf<PropSetter4>(AcqPropTable, name);
}
inline PropGetter4 routeGetter(const char* name)
{
    return qn_testing::getterOf<PropGetter4>(AcqPropTable, name);
}

} // namespace acq_rows
