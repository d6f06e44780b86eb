#pragma once

// Images made of (width, value) fields for the node tests, and what a node reads from one.

#include "qorin_api/top_level_api/teds/tdl_node.h"
#include "qorin_api/top_level_api/teds/teds_bit_stream.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace teds_test {

using Bytes = std::vector<uint8_t>;

inline Bytes imageOf(std::initializer_list<std::pair<unsigned, uint64_t>> values, std::size_t length = 16)
{
    teds::BitStream writer(length);
    for (const auto& [width, value] : values)
        writer.writeBits(width, value);
    return {writer.data(), writer.end()};
}

struct Decoded {
    bool ok;
    teds::tdl::nodes::PropertyList list;
    uint64_t bitsRead;
};

inline Decoded decodeFrom(const teds::tdl::nodes::Node& node, const Bytes& image)
{
    teds::BitStream reader(image.data(), image.size());
    Decoded result {};
    result.ok = node.decode(reader, result.list);
    result.bitsRead = image.size() * 8 - reader.bitsLeft();
    return result;
}

} // namespace teds_test
