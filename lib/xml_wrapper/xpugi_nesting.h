#pragma once

// How deep a document nests, and how deep one that comes from outside the library may nest.

#include <cstddef>

#include <pugixml.hpp>

namespace xpugi {

// The levels of elements a document from outside (a client's XML value or document, a file it
// names) may hold: far above the catalogue's deepest document, which nests 14, and low enough
// that whatever walks, copies or prints a kept document per level stays cheap.
inline constexpr size_t kMaxClientDepth = 256;

// The element levels below the node: 0 when it has no element child, 1 when its element
// children have none, and so on. Counted without recursion; the count stops once it passes
// stopAbove.
size_t levelsBelow(const pugi::xml_node& node, size_t stopAbove);
// The elements from the document element down to the node, the node included: 0 for the
// document, 1 for its document element.
size_t levelOf(const pugi::xml_node& node);
// Whether the content (a document, or a node to be placed below an element of that level)
// keeps within kMaxClientDepth levels of elements.
bool fitsClientDepth(const pugi::xml_node& content, size_t level = 0);

} // namespace xpugi
