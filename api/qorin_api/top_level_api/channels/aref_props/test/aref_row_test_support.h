#pragma once

// The getter of form 1 of an ARef row, by the property's name.

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_prop_table.h"

namespace aref_rows {

inline PropGetter1 getter(const char* name)
{
    return qn_testing::getterOf<PropGetter1>(ARefPropTable, name);
}

} // namespace aref_rows
