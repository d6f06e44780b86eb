/*
 * Checks the text helpers behind the acquisition parameters: word comparison without regard to
 * case, number formatting and a growing text buffer. A value becomes a word when its kind has a
 * name for it, and otherwise a number of up to seven significant digits.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"

#include <gtest/gtest.h>

#include <string>

namespace acq_prop_support_test {

TEST(AcqPropSupport_Names, StrEqualNoCase)
{
    EXPECT_TRUE(StrEqualNoCase("master", "Master"));
    EXPECT_FALSE(StrEqualNoCase("Master", nullptr));
    EXPECT_FALSE(StrEqualNoCase("Master", "Masters"));
}

TEST(AcqPropSupport_Format, WordsOrSevenDigits)
{
    const int kAny = static_cast<int>(0xFFFF0000u); // only the special words have names
    struct Case {
        int kind;
        float x;
        const char* text;
    };
    // The kind picks the word list: 0.00001 reads IRIG for kind 0x70000 but 1E-05 for kAny, while
    // -3.0e12 matches no word and stays a number.
    for (const Case c : {Case {0x60000, 1.0F, "True"}, Case {0x60000, 1.9F, "True"}, Case {0x60000, 0.0F, "False"},
                         Case {kAny, 1.0F, "1"}, Case {0x60000, 2147482624.0F, "PARAM_NOT_USED"},
                         Case {kAny, 0.5F, "0.5"}, Case {kAny, 48000.0F, "48000"},
                         Case {kAny, 123456789.0F, "1.234568E+08"}, Case {kAny, 0.00001F, "1E-05"},
                         Case {0x70000, -3.0e12F, "-3E+12"}, Case {0x70000, 0.00001F, "IRIG"}}) {
        std::string out = "old";
        formatAcqFloat(out, c.kind, c.x);
        EXPECT_EQ(out, c.text) << c.x;
    }
    EXPECT_EQ(makeIntString(-42), "-42");
    EXPECT_EQ(makeIntString(0), "0");
}

TEST(AcqPropSupport_Buffer, GrowsOutOfItsInlineStorageUpTo1024)
{
    AcqTextBuffer small(5);
    appendFormat(small, "%.2d", 7);
    EXPECT_STREQ(small.c_str(), "07");
    EXPECT_FALSE(small.onHeap());
    appendFormat(small, "%s", "abcdef");
    EXPECT_STREQ(small.c_str(), "07abcdef");
    EXPECT_TRUE(small.onHeap());
    // Eight characters and the terminator need 9 places, so the capacity doubles from 5 to 10.
    EXPECT_EQ(small.capacity(), 10u);

    AcqTextBuffer big;
    const std::string chunk(300, 'x');
    // Three chunks make 900 characters, the fourth is cut after 123 and the fifth adds nothing;
    // the terminator takes the last place.
    for (int i = 0; i < 5; ++i)
        appendFormat(big, "%s", chunk.c_str());
    EXPECT_EQ(big.capacity(), 1024u);
    EXPECT_EQ(big.size(), 1023u) << "cut at the largest buffer";
    EXPECT_EQ(std::string(big.c_str()), std::string(1023, 'x'));
}

} // namespace acq_prop_support_test
