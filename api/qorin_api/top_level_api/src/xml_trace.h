#pragma once

// How the traced XML functions name their arguments: a node by its name, "*NA*" for none.

#include <cstdint>
#include <string_view>

#include <fmt/format.h>
#include <pugixml.hpp>

struct TracedNode {
    pugi::xml_node node;
};

// The address of a text or an object, as the trace lines show it after "0x".
template <class T>
uintptr_t tracedAddress(const T* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

template <>
struct fmt::formatter<TracedNode> : fmt::formatter<std::string_view> {
    template <class Context>
    auto format(const TracedNode& traced, Context& ctx) const
    {
        return fmt::formatter<std::string_view>::format(traced.node ? traced.node.name() : "*NA*", ctx);
    }
};
