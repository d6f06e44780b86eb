#pragma once

// The setter of form 1 and the getters of forms 1, 2 and 4 of an AI row, by the property's name.

#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

namespace ai_rows {

inline PropSetter1 setter(const char* name)
{
    return qn_testing::setterOf<PropSetter1>(AiPropHandlerTable, name);
}
inline PropGetter1 getter(const char* name)
{
    return qn_testing::getterOf<PropGetter1>(AiPropHandlerTable, name);
}
inline PropGetter2 namedGetter(const char* name)
{
    return qn_testing::getterOf<PropGetter2>(AiPropHandlerTable, name);
}
inline PropGetter4 partsGetter(const char* name)
{
    return qn_testing::getterOf<PropGetter4>(AiPropHandlerTable, name);
}

} // namespace ai_rows
