#pragma once

// The setter and the getter of form 1 of a counter's and of a board counter's row, and the
// getter of form 4 of a board counter's row that takes the target's parts, by the property's
// name.

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_descriptors.h"

namespace cnt_rows {

inline PropSetter1 setter(const char* name)
{
    return qn_testing::setterOf<PropSetter1>(CntPropTable, name);
}
inline PropGetter1 getter(const char* name)
{
    return qn_testing::getterOf<PropGetter1>(CntPropTable, name);
}

inline PropSetter1 boardSetter(const char* name)
{
    return qn_testing::setterOf<PropSetter1>(BdCntPropTable, name);
}
inline PropGetter1 boardGetter(const char* name)
{
    return qn_testing::getterOf<PropGetter1>(BdCntPropTable, name);
}
inline PropGetter4 boardPartsGetter(const char* name)
{
    return qn_testing::getterOf<PropGetter4>(BdCntPropTable, name);
}

} // namespace cnt_rows
