#pragma once

// The classes of XPath texts, each over the shapes of tree that cost it most: the XPath scaling
// test compares what each costs with what it is charged as the tree grows sixteen times. Over
// text in many small nodes every string value costs the square of its text: there the
// functions of a class are evaluated together, which keeps the sixteen-fold size affordable.

#include "qorin_api/top_level_api/src/test/xpath_sort_adversary.h"
#include "testing/xml_cost_shapes.h"

#include <string>
#include <vector>

namespace xpath_cost_classes {

using Shape = qn_testing::NamedShape;

inline const Shape kTextInSmallNodes {"text in many small nodes", 8U << 10U,
                                      [](size_t bytes) { return qn_testing::textInSmallNodes(bytes, 1100); }};
inline const Shape kTextInOneNode {"text in one large node", 64U << 10U, qn_testing::textInOneNode};
inline const Shape kElementsOfOneParent {"many elements of one parent", 2048, qn_testing::elementsOfOneParent};
inline const Shape kAttributesOfOneElement {"many attributes on one element", 1024,
                                            qn_testing::attributesOfOneElement};
inline const Shape kRootOfAttributesAndChildren {"a root of many attributes and many children", 1024,
                                                 qn_testing::rootOfAttributesAndChildren};
inline const Shape kChain {"a deep chain", 2000, qn_testing::chainOf};
inline const Shape kPrefixesAbove {"prefixes declared above a part's children", 128,
                                   [](size_t count) { return qn_testing::prefixesDeclaredAbove(count, true); }};
inline const Shape kLongNamespaceName {"a long namespace name", 16U << 10U, qn_testing::longNamespaceName};
inline const Shape kBranches {"branches of 8 x 8 leaves", 1,
                              [](size_t branches) { return xpath_sort_adversary::LeafTree {branches, 8, 8}.build(); }};
// Elements of fifty attributes each, a text after each: the attributes keep the nodes a walk
// reads apart in memory.
inline const Shape kElementsApart {"elements of fifty attributes each", 128, [](size_t count) {
    xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    for (size_t i = 0; i < count; ++i) {
        pugi::xml_node element = root.append_child("e");
        for (int a = 0; a < 50; ++a) {
            std::string name = "a";
            name += std::to_string(a);
            element.append_attribute(name.c_str()) = a;
        }
        root.append_child(pugi::node_pcdata).set_value("t");
    }
    return document;
}};

// Channels as a board's property document holds them, parsed from text as the library reads
// its documents: an element of a few attributes, and children of a short text each.
inline const Shape kChannels {"channels of a board's document", 16, [](size_t channels) {
    std::string text = "<SerialNumber>";
    for (size_t i = 0; i < channels; ++i) {
        text += "<AI Name=\"AI";
        text += std::to_string(i);
        text += "\" Used=\"False\" Group=\"0\"><Mode>Voltage</Mode><Range Unit=\"V\"><Min>-10</Min><Max>10</Max>"
                "</Range><Offset>0</Offset><Gain>1</Gain><Filter>Off</Filter></AI>";
    }
    text += "</SerialNumber>";
    bool parsed = false;
    return xpugi::parseDocument(text, parsed);
}};

// Keys of eight attributes, as many parts beside them that hold a child each, and a key of 128
// attributes for every eight: a document a client may set whole, whose keys each ask a path from
// the root in a predicate that every part's predicate answers in turn.
inline const Shape kKeysBesideParts {"keys of attributes beside parts", 16, [](size_t count) {
    xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("SerialNumber");
    const auto key = [&root](const char* name, int attributes) {
        pugi::xml_node element = root.append_child(name);
        for (int a = 0; a < attributes; ++a) {
            std::string attribute = "a";
            attribute += std::to_string(a);
            element.append_attribute(attribute.c_str()) = a;
        }
    };
    for (size_t i = 0; i < count; ++i) {
        if (i % 8 == 0)
            key("k128", 128);
        key("k8", 8);
    }
    for (size_t i = 0; i < count; ++i)
        root.append_child("s").append_child("t").append_child("y");
    return document;
}};

inline Shape resized(const Shape& shape, size_t size)
{
    return {shape.what, size, shape.build};
}

// Work that grows with the square of these shapes, or with its cube, starts smaller: lang() and
// namespace-uri() walk every ancestor of each node and its attributes; a sort compares up the
// tree and along the siblings; a step from every node holds what each pushes; a comparison of
// two sets takes both string values of every pair, each walking its subtree.
inline const Shape kChainOf250 = resized(kChain, 250);
inline const Shape kChainOf128 = resized(kChain, 128);
inline const Shape kChainOf8 = resized(kChain, 8);
inline const Shape kElementsOfOneParentOf128 = resized(kElementsOfOneParent, 128);
inline const Shape kElementsOfOneParentOf32 = resized(kElementsOfOneParent, 32);
inline const Shape kRootOfAttributesAndChildrenOf256 = resized(kRootOfAttributesAndChildren, 256);
inline const Shape kRootOfAttributesAndChildrenOf128 = resized(kRootOfAttributesAndChildren, 128);
inline const Shape kRootOfAttributesAndChildrenOf32 = resized(kRootOfAttributesAndChildren, 32);

// Texts of one class, each over each of the shapes; the scaling test repeats each at the smaller
// size until it takes that long (work that grows with the cube of the size takes four thousand
// times as long at sixteen times the size).
struct Expressions {
    std::vector<const char*> texts;
    std::vector<const Shape*> shapes;
    double smallSeconds = 0.005;
};

struct ExpressionClass {
    const char* name;
    std::vector<Expressions> rows;
};

// The shapes name their elements "e" (a chain, the children of one parent, a root's children) or
// "b" (between the texts), their root "SerialNumber".
inline const std::vector<ExpressionClass>& expressionClasses()
{
    static const std::vector<ExpressionClass> classes = {
        {"StringValues",
         {{{"string(/)", "concat(/, /)", "string-length(/) + string-length(/)"},
           {&kTextInSmallNodes, &kTextInOneNode, &kChain}}}},
        {"StringFunctions",
         {{{"normalize-space(/)", "substring(/, 2)", "substring-before(/, 'x')", "substring-after(/, 't')",
            "translate(/, 't', 'u')", "contains(/, 'x')", "starts-with(/, 'x')"},
           {&kTextInOneNode}},
          {{"concat(normalize-space(/), substring(/, 2), substring-before(/, 'x'), substring-after(/, 't'), "
            "translate(/, 't', 'u'), contains(/, 'x'), starts-with(/, 'x'))"},
           {&kTextInSmallNodes}}}},
        {"Numbers",
         {{{"number(/)", "sum(//node())", "count(//node())", "sum(//@*)"},
           {&kElementsOfOneParent, &kAttributesOfOneElement}},
          {{"number(/) + sum(//node()) + count(//node())"}, {&kTextInSmallNodes}}}},
        {"ComparisonsOfNodeSets",
         {{{"/ = 'x'", "//node() = 'x'", "//node() < 1", "/ = /", "count(//*[. = 'x'])", "count(//@*[. = 1])"},
           {&kElementsOfOneParent, &kRootOfAttributesAndChildren}},
          {{"count(//*[. = 'x'])", "sum(//*)"}, {&kChainOf250}, 0.001},
          {{"/ = 'x' or //node() < 1 or (/ = /) or count(//*[. = 'x']) > 0"}, {&kTextInSmallNodes}}}},
        // Two sets compared pair by pair, both string values taken anew for each pair: of empty
        // elements none differ, so every pair is taken.
        {"ComparisonsOfTwoSets",
         {{{"//* != //*", "//e = //b", "//e[1] != //e", "//@* != //*"},
           {&kChainOf8, &kElementsOfOneParentOf32, &kRootOfAttributesAndChildrenOf32},
           0.0003}}},
        {"Booleans",
         {{{"boolean(//node())", "not(//*[. = 'x'])"}, {&kElementsOfOneParent}},
          {{"boolean(//node()) and not(//*[. = 'x'])"}, {&kTextInSmallNodes}}}},
        // A set in document order as its step built it (a "//name" from one node) is filtered
        // without a sort.
        {"FiltersOfSortedSets",
         {{{"(//e)[1]", "(//*)[last()]", "count((//e)[position() > 1])", "(//e)[last()]/@*", "(/*/e)[2]"},
           {&kElementsOfOneParent, &kChain, &kRootOfAttributesAndChildren}}}},
        // A set of several steps' nodes, or of a union, is sorted first: some log2(n) passes of
        // comparisons of document order, each walking up the tree and along the siblings.
        {"Sorts",
         {{{"(//e | //e)[1]", "(//* | //@*)[last()]", "(//e/..)[1]", "(//e/following-sibling::*[1])[1]"},
           {&kElementsOfOneParentOf128, &kChainOf128, &kRootOfAttributesAndChildrenOf128},
           0.001}}},
        // A step from many contexts holds what each pushes until their duplicates are dropped;
        // from one node, what one walk pushes.
        {"Holds",
         {{{"count(//e/preceding::*)", "count(//e/following::*)", "count(//*/ancestor::*)"},
           {&kElementsOfOneParentOf128, &kChainOf128},
           0.001},
          {{"count((//e)[last()]/preceding::*)", "count(/*/*[1]/following::*)", "count((//e)[1]/following::e)"},
           {&kElementsOfOneParent, &kChainOf250, &kRootOfAttributesAndChildren}}}},
        // A path from the root in a predicate walks the document anew for every context; a string
        // value of the document, anew for each, walks it through pugixml's calls.
        {"AbsolutePathsInPredicates",
         {{{"count(//*[. = //SerialNumber])", "count(//*[count(//*) > 1])", "count(//*[. = /*])"},
           {&kElementsOfOneParentOf128, &kBranches, &kRootOfAttributesAndChildrenOf128, &kElementsApart, &kChannels},
           0.001},
          // Each evaluation of a step and of a predicate costs pugixml's calls, whatever it finds,
          // and each node pushed the memory its set grows into.
          {{"count((/*/k128 | /*/k8)[/*/s[t/y/z]])", "count(/*/k8[count(/*/s) > 0])", "count(/*/k8[/*/s[1 = 2]])"},
           {&kKeysBesideParts},
           0.0003}}},
        {"Lang",
         {{{"count(//node()[lang('x')])"}, {&kChainOf250, &kAttributesOfOneElement, &kRootOfAttributesAndChildrenOf256}}}},
        {"Names",
         {{{"count(//*[name() = 'x'])", "count(//*[local-name() = 'x'])", "count(//*[namespace-uri() = 'x'])",
            "count(//@*[namespace-uri() = 'x'])"},
           {&kPrefixesAbove, &kLongNamespaceName, &kAttributesOfOneElement}}}},
        {"Id",
         {{{"count(id(//node()))", "count(id(string(/)))"}, {&kTextInSmallNodes, &kElementsOfOneParent}}}},
    };
    return classes;
}

} // namespace xpath_cost_classes
