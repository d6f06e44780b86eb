/*
 * Runs SplitString over a table of sources and delimiters, empty ones included, and compares the
 * returned count and the parts.
 */
#include "qorin_api/top_level_api/parameters/param_text/split_string.h"

#include <gtest/gtest.h>

namespace split_string_test {

TEST(SplitString, CutsAtEveryDelimiter)
{
    const struct {
        const char* source;
        const char* delimiter;
        bool keepEmpty;
        std::vector<std::string> parts;
    } cases[] = {
        {"a/b/c", "/", true, {"a", "b", "c"}},
        {"a//b", "/", true, {"a", "", "b"}},
        {"a//b", "/", false, {"a", "b"}},
        {"/a/", "/", true, {"", "a", ""}},
        {"/a/", "/", false, {"a"}},
        {"abc", "/", true, {"abc"}},
        {"", "/", true, {}},
        {"abc", "", true, {}},
        {"a::b", "::", true, {"a", "b"}},
        {":::", "::", true, {"", ":"}},
        {"/", "/", true, {"", ""}},
    };
    for (const auto& c : cases) {
        // The first element shows that parts are appended and that the count leaves earlier
        // elements out. For ":::" cut at "::" the scan goes from the left, so the parts are an
        // empty text and ":".
        std::vector<std::string> parts {"kept"};
        EXPECT_EQ(SplitString(c.source, c.delimiter, parts, c.keepEmpty), static_cast<int>(c.parts.size())) << c.source;
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.front(), "kept");
        EXPECT_EQ(std::vector<std::string>(parts.begin() + 1, parts.end()), c.parts) << c.source;
    }
}

} // namespace split_string_test
