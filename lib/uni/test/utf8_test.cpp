/*
 * Checks the UTF-8 decoder and encoder against fixed strings. Decoding must report validity, the
 * text and how many leading bytes were well-formed; encoding must survive a round trip and put
 * U+FFFD where a value has no UTF-8 form.
 */
#include "uni/utf8.h"

#include <gtest/gtest.h>

namespace utf8_test {

TEST(Utf8, StrictDecodingStopsAtTheFirstMalformedCharacter)
{
    struct Case {
        std::string text;
        bool valid;
        std::u32string decoded; // when valid
        // Whole characters only: in "ok\xe2\x82" the two-byte stub does not count, which leaves 2.
        size_t validPrefixBytes;
    };
    const Case cases[] = {
        {"", true, U"", 0},
        {"a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", true, U"a\u00e4\u20ac\U0001F600", 10},
        {"ab\xc0\xaf", false, U"", 2},         // overlong '/'
        {"\xe0\x80\x80", false, U"", 0},       // overlong three-byte form
        {"x\xed\xa0\x80", false, U"", 1},      // surrogate
        {"\xf4\x90\x80\x80", false, U"", 0},   // above U+10FFFF
        {"ok\xe2\x82", false, U"", 2},         // cut sequence
        {"\x80", false, U"", 0},               // continuation without lead
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        // No case expects 99, so a decoder that leaves prefix unset fails.
        size_t prefix = 99;
        EXPECT_EQ(uni::decodeUtf8(c.text, decoded, prefix), c.valid) << c.text;
        EXPECT_EQ(prefix, c.validPrefixBytes) << c.text;
        if (c.valid) {
            EXPECT_EQ(decoded, c.decoded);
        }
    }
}

TEST(Utf8, EncodingRoundTripsAndReplacesWhatUtf8CannotCarry)
{
    const std::u32string text = U"a\u00e4\u20ac\U0001F600";
    std::u32string back;
    size_t prefix = 0;
    ASSERT_TRUE(uni::decodeUtf8(uni::toUtf8(text), back, prefix));
    EXPECT_EQ(back, text);

    // One past the last code point, U+10FFFF; the expected bytes are U+FFFD.
    EXPECT_EQ(uni::toUtf8(std::u32string_view(U"\x110000")), "\xef\xbf\xbd");
    EXPECT_EQ(uni::toUtf8(std::wstring_view(L"m\u00e4\u00df")), "m\xc3\xa4\xc3\x9f");
    const std::u32string surrogate(1, char32_t(0xD800));
    EXPECT_EQ(uni::toUtf8(surrogate), "\xef\xbf\xbd");
}

} // namespace utf8_test
