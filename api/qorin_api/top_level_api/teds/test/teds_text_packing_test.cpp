#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include <boost/algorithm/hex.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace teds_text_packing_test {

using teds::BitStream;
using Bytes = std::vector<uint8_t>;

TEST(Chr5, AlphabetBothWays)
{
    const struct {
        char character;
        uint8_t code;
    } cases[] = {{' ', 0}, {'A', 1}, {'Z', 26}, {',', 27}, {'.', 28}, {'/', 29}, {'_', 30}, {'@', 31}};
    for (const auto& c : cases) {
        EXPECT_EQ(teds::chr5Encode(c.character), c.code) << c.character;
        EXPECT_EQ(teds::chr5Decode(c.code), c.character) << int {c.code};
    }
    // Any other character keeps the low five bits of its code less 64.
    EXPECT_EQ(teds::chr5Encode('a'), 1u);
    EXPECT_EQ(teds::chr5Encode('z'), 26u);
    EXPECT_EQ(teds::chr5Encode('1'), 17u); // 49 - 64 = -15
}

TEST(Chr5, TextRoundTrip)
{
    BitStream writer(2);
    EXPECT_TRUE(teds::writeChr5Text(writer, "AB,"));
    // 1, 2, 27 in 15 bits
    EXPECT_EQ(Bytes(writer.data(), writer.end()), (Bytes {0x41, 0x6C}));
    BitStream reader(writer.data(), 2);
    std::string text = ">";
    EXPECT_TRUE(teds::readChr5Text(reader, 3, text));
    EXPECT_EQ(text, ">AB,");
}

TEST(Ascii, SevenBitsACharacter)
{
    BitStream writer(3);
    teds::writeAsciiText(writer, "Hi!");
    BitStream reader(writer.data(), 3);
    std::string text;
    teds::readAsciiText(reader, 3, text);
    EXPECT_EQ(text, "Hi!");
    EXPECT_EQ(reader.bitsLeft(), 3u);
}

TEST(AppendUtf8, EncodesEveryPlane)
{
    const struct {
        char32_t point;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"}, // a surrogate alone is no character
        {0x110000, ""},
    };
    for (const auto& c : cases) {
        std::string text;
        teds::appendUtf8(text, c.point);
        EXPECT_EQ(text, c.bytes) << std::hex << uint32_t {c.point};
    }
}

TEST(Utf16Text, SurrogatesJoinAndLoneHalvesBecomeReplacementCharacters)
{
    const struct {
        std::vector<uint16_t> units;
        std::string text;
    } cases[] = {
        {{0x0041, 0x20AC}, "A\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xD83D, 0x0041}, "\xEF\xBF\xBD" "A"},
        {{0xDE00, 0x0041}, "\xEF\xBF\xBD" "A"},
        {{0x0041, 0xD83D}, "A\xEF\xBF\xBD"},
        {{0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        BitStream writer(c.units.size() * 2);
        for (const uint16_t unit : c.units)
            writer.writeBits(16, unit);
        BitStream reader(writer.data(), c.units.size() * 2);
        std::string text;
        EXPECT_TRUE(teds::readUtf16Text(reader, c.units.size(), text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(Utf16Text, WritesTheCountThenTheUnits)
{
    BitStream writer(5);
    EXPECT_TRUE(teds::writeUtf16Text(writer, 8, "\xF0\x9F\x98\x80"));
    EXPECT_EQ(Bytes(writer.data(), writer.end()), (Bytes {0x02, 0x3D, 0xD8, 0x00, 0xDE}));
    BitStream reader(writer.data(), 5);
    std::string text;
    teds::readUtf16Text(reader, reader.readBits(8), text);
    EXPECT_EQ(text, "\xF0\x9F\x98\x80");

    BitStream untouched(4);
    try {
        teds::writeUtf16Text(untouched, 8, "A\xC3");
        ADD_FAILURE() << "no exception";
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "wstring_convert::from_bytes");
    }
    EXPECT_EQ(untouched.bitsLeft(), 32u) << "nothing written before the error";
}

TEST(PackBasicTeds, FieldsStartAtBits0_14_29_34_40)
{
    EXPECT_EQ(teds::packBasicTeds(5, 6, 'A', 1, 2), 0x0000020420018005ULL);
    const uint64_t word = teds::packBasicTeds(83, 4, 'A', 1, 123456);
    EXPECT_EQ(word & 0x3FFF, 83u);
    EXPECT_EQ((word >> 14) & 0x7FFF, 4u);
    EXPECT_EQ((word >> 29) & 0x1F, 1u);
    EXPECT_EQ((word >> 34) & 0x3F, 1u);
    EXPECT_EQ(word >> 40, 123456u);
    // Each field keeps its low bits.
    const uint64_t cut = teds::packBasicTeds(0xFFFFFFFF, 0, ' ', 0x7F, 0x1000001);
    EXPECT_EQ(cut & 0x3FFF, 0x3FFFu);
    EXPECT_EQ((cut >> 14) & 0x7FFF, 0u);
    EXPECT_EQ((cut >> 34) & 0x3F, 0x3Fu);
    EXPECT_EQ(cut >> 40, 1u);
}

TEST(ByteChecksum, MakesTheSumZero)
{
    const Bytes bytes = {1, 2, 3};
    EXPECT_EQ(teds::byteChecksum(bytes.data(), bytes.size()), 0xFFFFFFFAu);
    EXPECT_EQ(teds::byteChecksum(bytes.data(), 0), 0u);
}

TEST(Hex, BytesAndNumbers)
{
    EXPECT_EQ(teds::hexToBytes("0aFf"), (Bytes {0x0A, 0xFF}));
    EXPECT_TRUE(teds::hexToBytes("").empty());
    EXPECT_THROW(teds::hexToBytes("abc"), boost::algorithm::not_enough_input);
    EXPECT_THROW(teds::hexToBytes("0g"), boost::algorithm::non_hex_input);
    EXPECT_EQ(teds::bytesToHex({0x0A, 0xFF, 0x00}), "0AFF00");

    EXPECT_EQ(teds::hexToUInt64("0102"), 0x0102u);
    EXPECT_EQ(teds::hexToUInt64(""), 0u);
    EXPECT_EQ(teds::hexToUInt64("FF0102030405060708"), 0x0102030405060708ULL);
    EXPECT_THROW(teds::hexToUInt64("123"), boost::algorithm::not_enough_input);
}

} // namespace teds_text_packing_test
