/*
 * Builds pugixml trees of a chosen size, each stressing one cost such as prefix lookup, hash
 * collisions, depth or breadth. Every builder fills a new document and returns it, so the trees
 * share nothing but the static list of colliding names. namedShapes pairs the builders with their
 * first sizes as functions of one number, which lets a caller build again at a multiple of the
 * size and compare.
 */
#include "testing/xml_cost_shapes.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <string_view>

namespace qn_testing {

namespace {

std::string numbered(std::string_view stem, size_t number)
{
    return std::string(stem) + std::to_string(number);
}

// What each element of longNamespaceName adds: sixteen attributes of about twelve bytes.
constexpr size_t kElementBytes = 16 * 12;

} // namespace

// Half of the bytes go into the namespace name and the rest into elements, rounded up to whole
// ones: 4096 gives 2048 characters of name and 11 elements, as 2048 / 192 is 10.7.
xpugi::DocumentPtr longNamespaceName(size_t bytes)
{
    auto document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    root.append_attribute("xmlns:p") = ("urn:" + std::string(bytes / 2, 'n')).c_str();
    for (size_t filled = bytes / 2; filled < bytes; filled += kElementBytes) {
        pugi::xml_node element = root.append_child("e");
        for (size_t i = 0; i < 16; ++i)
            element.append_attribute(numbered("p:a", i).c_str()) = "1";
    }
    return document;
}

// Both loops run over the same numbers, so each prefix is declared on the root and used once below
// it; resolving it means climbing from c, or from a child of c, to the root.
xpugi::DocumentPtr prefixesDeclaredAbove(size_t count, bool usedByChildren)
{
    auto document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    for (size_t i = 0; i < count; ++i)
        root.append_attribute(numbered("xmlns:p", i).c_str()) = numbered("urn:", i).c_str();
    pugi::xml_node user = root.append_child("c");
    for (size_t i = 0; i < count; ++i) {
        if (usedByChildren)
            user.append_child((numbered("p", i) + ":e").c_str());
        else
            user.append_attribute((numbered("p", i) + ":a").c_str()) = "1";
    }
    return document;
}

// Tries a0, a1, a2 and so on and keeps the names whose hash has its low 12 bits zero. About one in
// 4096 fits, so 2048 names take some eight million tries; the static limits that to one run.
const std::vector<std::string>& namesOfOneStdHashSlot()
{
    static const std::vector<std::string> names = [] {
        constexpr uint64_t kMask = 4096 - 1;
        std::vector<std::string> found;
        // Room for the letter and the 20 digits of the largest uint64_t; to_chars writes no
        // terminator, so the length comes from its end pointer.
        char name[24] = "a";
        for (uint64_t i = 0; found.size() < kMostNamesOfOneSlot; ++i) {
            const char* end = std::to_chars(name + 1, name + sizeof name, i).ptr;
            const std::string_view text(name, static_cast<size_t>(end - name));
            if ((std::hash<std::string_view> {}(text) & kMask) == 0)
                found.emplace_back(text);
        }
        return found;
    }();
    return names;
}

xpugi::DocumentPtr attributesOfOneStdHashSlot(size_t count, size_t elements)
{
    auto document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    for (size_t element = 0; element < elements; ++element) {
        pugi::xml_node e = root.append_child("e");
        // A count above kMostNamesOfOneSlot is cut there, which keeps the index inside the list.
        for (size_t i = 0; i < count && i < kMostNamesOfOneSlot; ++i)
            e.append_attribute(namesOfOneStdHashSlot()[i].c_str()) = "1";
    }
    return document;
}

xpugi::DocumentPtr chainOf(size_t levels)
{
    auto document = xpugi::newDocument();
    // Starts at the document itself, so the first element becomes the root and 0 levels leave the
    // document empty.
    pugi::xml_node node = *document;
    for (size_t level = 0; level < levels; ++level)
        node = node.append_child("e");
    return document;
}

xpugi::DocumentPtr rootOfAttributesAndChildren(size_t count)
{
    auto document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    for (size_t i = 0; i < count; ++i)
        root.append_attribute(numbered("a", i).c_str()) = "1";
    for (size_t i = 0; i < count; ++i)
        root.append_child("e");
    return document;
}

// The element after each text node keeps neighbouring texts from merging when printed and parsed
// again. Whole nodes are added until bytes is reached: 2500 bytes in nodes of 1100 give three
// nodes, 3300 bytes. nodeBytes is the loop's step and must not be 0.
xpugi::DocumentPtr textInSmallNodes(size_t bytes, size_t nodeBytes)
{
    auto document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    const std::string text(nodeBytes, 't');
    for (size_t filled = 0; filled < bytes; filled += nodeBytes) {
        root.append_child(pugi::node_pcdata).set_value(text.c_str());
        root.append_child("b");
    }
    return document;
}

xpugi::DocumentPtr textInOneNode(size_t bytes)
{
    auto document = xpugi::newDocument();
    document->append_child("SerialNumber").append_child(pugi::node_pcdata).set_value(std::string(bytes, 't').c_str());
    return document;
}

xpugi::DocumentPtr elementsOfOneParent(size_t count)
{
    auto document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    for (size_t i = 0; i < count; ++i)
        root.append_child("e");
    return document;
}

xpugi::DocumentPtr attributesOfOneElement(size_t count)
{
    auto document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    pugi::xml_node child = root.append_child("e");
    for (size_t i = 0; i < count; ++i) {
        root.append_attribute(numbered("a", i).c_str()) = "1";
        child.append_attribute(numbered("a", i).c_str()) = "1";
    }
    return document;
}

std::vector<NamedShape> namedShapes(const ShapeSizes& sizes)
{
    // Captured by value below, since the returned functions may outlive sizes.
    const size_t slotElements = sizes.slotElements;
    return {
        {"a long namespace name", sizes.namespaceBytes, longNamespaceName},
        {"prefixes declared above a part's attributes", sizes.prefixes,
         [](size_t count) { return prefixesDeclaredAbove(count, false); }},
        {"prefixes declared above a part's children", sizes.prefixes,
         [](size_t count) { return prefixesDeclaredAbove(count, true); }},
        {"names of one slot of std::hash", kMostNamesOfOneSlot / 16,
         [slotElements](size_t count) { return attributesOfOneStdHashSlot(count, slotElements); }},
        {"a deep chain", sizes.chainLevels, chainOf},
        {"a root of many attributes and many children", sizes.attributesAndChildren, rootOfAttributesAndChildren},
        {"text in many small nodes", sizes.textBytes, [](size_t bytes) { return textInSmallNodes(bytes, 1100); }},
        {"text in one large node", sizes.textBytes, textInOneNode},
        {"many elements of one parent", sizes.elements, elementsOfOneParent},
        {"many attributes on one element", sizes.attributes, attributesOfOneElement},
    };
}

} // namespace qn_testing
