#pragma once

// Trees whose names and shapes cost an XML layer most when it checks, prints, copies or
// evaluates them: a long namespace name, many prefixes declared above a part, names chosen to fall
// on one slot of a table hashed by libstdc++'s std::hash, a deep chain, a root of many attributes
// and many children, text in many small nodes or in one large one, many elements of one parent,
// many attributes on one element. For the scaling tests and the benchmarks.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "xml_wrapper/xpugi_document.h"

namespace qn_testing {

// About that many bytes as a client could set them: a root binding one prefix to a namespace
// name of half of them, then elements of sixteen attributes of that prefix.
xpugi::DocumentPtr longNamespaceName(size_t bytes);
// A root declaring that many prefixes, which one child uses, in its attributes' names or in its
// children's names.
xpugi::DocumentPtr prefixesDeclaredAbove(size_t count, bool usedByChildren);
// Elements of that many attributes each, named from namesOfOneStdHashSlot.
xpugi::DocumentPtr attributesOfOneStdHashSlot(size_t count, size_t elements);
// A chain of that many nested elements.
xpugi::DocumentPtr chainOf(size_t levels);
// A root of that many short attributes and that many empty children.
xpugi::DocumentPtr rootOfAttributesAndChildren(size_t count);
// About that many bytes of text below the root, in text nodes of nodeBytes each between empty
// elements <b/>.
xpugi::DocumentPtr textInSmallNodes(size_t bytes, size_t nodeBytes);
// That many bytes of text in the root's one text node.
xpugi::DocumentPtr textInOneNode(size_t bytes);
// A root of that many empty children.
xpugi::DocumentPtr elementsOfOneParent(size_t count);
// A root of that many attributes, and a child of them too.
xpugi::DocumentPtr attributesOfOneElement(size_t count);

// A shape of the catalogue above by its name, and the size its tree takes first.
struct NamedShape {
    const char* what;
    size_t size;
    std::function<xpugi::DocumentPtr(size_t)> build;
};

// The sizes of the shapes of a table of cells.
struct ShapeSizes {
    size_t namespaceBytes;
    size_t prefixes;
    size_t slotElements; // each of kMostNamesOfOneSlot / 16 names, all of them at sixteen times
    size_t chainLevels;
    size_t attributesAndChildren;
    size_t textBytes; // in nodes of 1,100 bytes, or in one
    size_t elements;
    size_t attributes;
};

// Every shape above, in its order; the prefixes declared above the attributes of a part, then
// above its children.
std::vector<NamedShape> namedShapes(const ShapeSizes& sizes);

// The most names namesOfOneStdHashSlot finds.
inline constexpr size_t kMostNamesOfOneSlot = 2048;
// Names whose libstdc++ std::hash values agree in their low 12 bits, which puts every one of them
// into one slot of a table of up to 4,096 slots indexed by those bits; found once, the first
// ones taken for fewer.
const std::vector<std::string>& namesOfOneStdHashSlot();

} // namespace qn_testing
