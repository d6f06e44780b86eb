#pragma once

// The handlers of the AI descriptor rows, found by a property's name as the handler lookup
// finds them, for tests that call a property's setter or getter directly.

#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_rows {

inline const PropHandlerEntry& entryOf(const char* name)
{
    const PropHandlerEntry* entry = ScanPropHandlerTable(AiPropHandlerTable, name);
    if (entry == nullptr)
        throw std::invalid_argument(std::string("no AI row serves ") + name);
    return *entry;
}

// The setter of form 1, the getter of form 1 and the getter of form 2 of the row.
inline PropSetter1 setter(const char* name)
{
    return std::get<PropSetter1>(entryOf(name).setter.handler);
}
inline PropGetter1 getter(const char* name)
{
    return std::get<PropGetter1>(entryOf(name).getter.handler);
}
inline PropGetter2 namedGetter(const char* name)
{
    return std::get<PropGetter2>(entryOf(name).getter.handler);
}

} // namespace ai_rows
