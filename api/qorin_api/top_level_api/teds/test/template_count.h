#pragma once

// How many templates a set holds over all its groups.

#include "qorin_api/top_level_api/teds/tdl_template_set.h"

#include <cstddef>

namespace teds_test {

inline std::size_t templateCount(const teds::tdl::TemplateSet& set)
{
    std::size_t count = 0;
    for (const teds::tdl::TemplateGroup& group : set.groups())
        count += group.templates.size();
    return count;
}

} // namespace teds_test
