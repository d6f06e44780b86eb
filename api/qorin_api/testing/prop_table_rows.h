#pragma once

// The handlers of a property handler table's rows, found by a property's name as the handler
// lookup finds them, for tests that call a property's setter or getter directly.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <stdexcept>
#include <string>

namespace qn_testing {

inline const PropHandlerEntry& rowServing(PropHandlerTable table, const char* name)
{
    const PropHandlerEntry* entry = ScanPropHandlerTable(table, name);
    if (entry == nullptr)
        throw std::invalid_argument(std::string("no row serves ") + name);
    return *entry;
}

// The row's setter or getter of the handler type asked for (PropSetter1, PropGetter1 ...).
template <class Handler>
Handler setterOf(PropHandlerTable table, const char* name)
{
    return std::get<Handler>(rowServing(table, name).setter.handler);
}
template <class Handler>
Handler getterOf(PropHandlerTable table, const char* name)
{
    return std::get<Handler>(rowServing(table, name).getter.handler);
}

} // namespace qn_testing
