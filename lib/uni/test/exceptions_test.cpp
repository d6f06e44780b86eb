/*
 * Checks the texts that the two exception types build from their fields, and that the fields can
 * be read back unchanged.
 */
#include "uni/exceptions.h"

#include <gtest/gtest.h>

namespace exceptions_test {

TEST(FileAccessException, MessageAndFields)
{
    struct Case {
        int32_t kind;
        const char* path;
        const char* detail;
        const char* message;
    };
    // Kinds 0 to 5 have a text of their own and other numbers share the unspecified one. The
    // detail appears in parentheses, and an empty one leaves no brackets behind.
    const Case cases[] = {
        {0, "p", "", "Invalid path: 'p'"},
        {1, "/tmp/a", "", "File not found: '/tmp/a'"},
        {2, "f", "", "File not accessible: 'f'"},
        {3, "/etc/f", "open", "Insufficient permissions: '/etc/f' (open)"},
        {4, "r", "", "Error reading from file: 'r'"},
        {5, "w", "disk full", "Error writing to file: 'w' (disk full)"},
        {7, "x", "", "Unspecified file error: 'x'"},
        {-1, "x", "", "Unspecified file error: 'x'"},
    };
    for (const Case& c : cases) {
        const uni::FileAccessException e(c.kind, c.path, c.detail);
        EXPECT_STREQ(e.what(), c.message);
        // An unknown kind is kept as given; just its text falls back.
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.path(), c.path);
        EXPECT_EQ(e.detail(), c.detail);
    }
    EXPECT_STREQ(uni::FileAccessException(1, "a").errorText(), "File not found");
    // The static form needs no exception object, and 6 is the first number past the known kinds.
    EXPECT_STREQ(uni::FileAccessException::errorText(6), "Unspecified file error");
}

TEST(ParsingException, Message)
{
    // A line or column of -1 means not known and is left out of the text, as are an empty file
    // name and an empty detail.
    EXPECT_STREQ(uni::ParsingException("", 3, -1).what(), "Parsing error at line 3");
    EXPECT_STREQ(uni::ParsingException("", -1, 9).what(), "Parsing error at column 9");
    EXPECT_STREQ(uni::ParsingException("a.xml", "bad tag", 12, 5).what(), "Parsing error in a.xml at line 12 column 5: bad tag");
    // A single string is taken as the detail, not as the file name.
    EXPECT_STREQ(uni::ParsingException("x").what(), "Parsing error: x");
    EXPECT_STREQ(uni::ParsingException("").what(), "Parsing error");

    const uni::ParsingException e("doc", "d", 1, 2);
    EXPECT_EQ(e.file(), "doc");
    EXPECT_EQ(e.detail(), "d");
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.column(), 2);
    EXPECT_EQ(uni::ParsingException("d").line(), -1);
}

} // namespace exceptions_test
