#pragma once

// The setter and the getter of form 1 of a board row, by the property's name.

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"

namespace board_rows {

inline PropSetter1 setter(PropHandlerTable table, const char* name)
{
    return qn_testing::setterOf<PropSetter1>(table, name);
}
inline PropGetter1 getter(PropHandlerTable table, const char* name)
{
    return qn_testing::getterOf<PropGetter1>(table, name);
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
