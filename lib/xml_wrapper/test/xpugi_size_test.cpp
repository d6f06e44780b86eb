/*
 * Checks the node, attribute and byte counts that measuring a subtree gives for small documents,
 * an empty node and a very deep chain of elements.
 */
#include "xml_wrapper/xpugi_size.h"

#include <gtest/gtest.h>

#include <string>

namespace xpugi_size_test {

TEST(XpugiSize, CountsNodesAndAttributesWithTheBytesOfTheirNamesAndValues)
{
    struct Case {
        const char* text;
        size_t nodes; // below and with the document node
        size_t attributes;
        size_t bytes;
    };
    // In the third text the bytes are a, x, x, yy and 12, so 1+1+1+2+2 = 7; quotes, brackets and
    // the empty values add nothing.
    const Case cases[] = {
        {"<a/>", 2, 0, 1},
        {"<a>text</a>", 3, 0, 5},
        {"<a x=\"\" x=\"\" yy=\"12\"/>", 2, 3, 7}, // same-named attributes too
        {"<a><b c=\"d\">e</b><f/></a>", 5, 1, 6},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.text)) << c.text;
        const xpugi::SubtreeSize size = xpugi::measureSubtree(document);
        EXPECT_EQ(size.nodes, c.nodes) << c.text;
        EXPECT_EQ(size.attributes, c.attributes) << c.text;
        EXPECT_EQ(size.bytes, c.bytes) << c.text;
        const xpugi::SubtreeSize element = xpugi::measureSubtree(document.document_element());
        // Starting at the element drops just the document node, which has neither name nor value,
        // so the attributes and bytes stay equal.
        EXPECT_EQ(element.nodes, c.nodes - 1) << c.text;
        EXPECT_EQ(element.attributes, c.attributes) << c.text;
        EXPECT_EQ(element.bytes, c.bytes) << c.text;
    }
    const xpugi::SubtreeSize none = xpugi::measureSubtree(pugi::xml_node());
    EXPECT_EQ(none.nodes + none.attributes + none.bytes, 0U);
}

TEST(XpugiSize, MeasuresDocumentsDeeperThanTheStackWouldAllow)
{
    constexpr size_t kLevels = 200'000;
    std::string text;
    for (size_t i = 0; i < kLevels; ++i)
        text += "<c>";
    for (size_t i = 0; i < kLevels; ++i)
        text += "</c>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str()));
    const xpugi::SubtreeSize size = xpugi::measureSubtree(document);
    // One node per level plus the document; a name counts once per element, not again for its end
    // tag, so the bytes equal the levels.
    EXPECT_EQ(size.nodes, kLevels + 1);
    EXPECT_EQ(size.bytes, kLevels);
}

} // namespace xpugi_size_test
