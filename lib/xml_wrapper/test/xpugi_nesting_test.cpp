#include "xml_wrapper/xpugi_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace xpugi_nesting_test {

// A chain of elements nested `levels` deep, the innermost holding text.
std::string chain(size_t levels)
{
    std::string text;
    for (size_t i = 0; i < levels; ++i)
        text += "<c>";
    text += "x";
    for (size_t i = 0; i < levels; ++i)
        text += "</c>";
    return text;
}

TEST(XpugiNesting, CountsElementLevelsAndStopsPastTheLimit)
{
    struct Case {
        const char* text;
        size_t levels; // below the document
    };
    const Case cases[] = {
        {"<a/>", 1},
        {"<a>text<!-- c --><?p?></a>", 1}, // text, comments and instructions are no level
        {"<a><b/><b><c/></b><b/></a>", 3},
        {"<a><b><c><d/></c></b><e/></a>", 4}, // the deepest branch counts, not the last one
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.text, pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
        EXPECT_EQ(xpugi::levelsBelow(document, 100), c.levels) << c.text;
        EXPECT_EQ(xpugi::levelsBelow(document.document_element(), 100), c.levels - 1) << c.text;
    }
    pugi::xml_document deep;
    ASSERT_TRUE(deep.load_string(chain(100000).c_str()));
    EXPECT_EQ(xpugi::levelsBelow(deep, 1000000), 100000U) << "no stack frame per level";
    // Past the limit the walk stops: the count only tells that the limit was passed.
    EXPECT_EQ(xpugi::levelsBelow(deep, 10), 11U);
    EXPECT_EQ(xpugi::levelsBelow(pugi::xml_node(), 10), 0U);
}

TEST(XpugiNesting, LevelOfCountsTheElementsDownToTheNode)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<a><b><c>text</c></b></a>"));
    EXPECT_EQ(xpugi::levelOf(document), 0U);
    EXPECT_EQ(xpugi::levelOf(document.document_element()), 1U);
    const pugi::xml_node c = document.first_element_by_path("a/b/c");
    EXPECT_EQ(xpugi::levelOf(c), 3U);
    EXPECT_EQ(xpugi::levelOf(c.first_child()), 3U) << "its text is no element";
}

TEST(XpugiNesting, ClientDepthHoldsAtTheLimitAndNotOnePast)
{
    const size_t limit = xpugi::kMaxClientDepth;
    pugi::xml_document atLimit;
    ASSERT_TRUE(atLimit.load_string(chain(limit).c_str()));
    EXPECT_TRUE(xpugi::fitsClientDepth(atLimit));
    pugi::xml_document pastLimit;
    ASSERT_TRUE(pastLimit.load_string(chain(limit + 1).c_str()));
    EXPECT_FALSE(xpugi::fitsClientDepth(pastLimit));

    // Content placed below an element adds that element's level.
    pugi::xml_document ten;
    ASSERT_TRUE(ten.load_string(chain(10).c_str()));
    EXPECT_TRUE(xpugi::fitsClientDepth(ten, limit - 10));
    EXPECT_FALSE(xpugi::fitsClientDepth(ten, limit - 9));
    EXPECT_TRUE(xpugi::fitsClientDepth(ten.document_element(), limit - 10)) << "an element counts itself";
    EXPECT_FALSE(xpugi::fitsClientDepth(ten.document_element(), limit - 9));
    EXPECT_FALSE(xpugi::fitsClientDepth(ten, limit + 1));
}

} // namespace xpugi_nesting_test
