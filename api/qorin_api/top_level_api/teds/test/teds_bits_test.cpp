/*
 * Checks the helpers that put TEDS bytes together: a bit writer of fixed size, the packing of the
 * Basic TEDS into one 64-bit word, and two readers of hex text. The writer and the packing drop
 * what does not fit without telling the caller, while the hex readers throw std::invalid_argument
 * on malformed text.
 */
#include "qorin_api/top_level_api/teds/teds_bits.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using teds::TedsBitWriter;

TEST(TedsBitWriter, WritesLeastSignificantBitFirstAcrossBytes)
{
    TedsBitWriter writer(4);
    writer.write(3, 0b101);
    writer.write(10, 0x3FF);
    writer.write(2, 0b10);
    EXPECT_EQ(writer.bitPosition(), 15u);
    // bits 0..2 = 101, 3..12 all ones, 13 = 0, 14 = 1
    EXPECT_EQ(writer.bytes(), (std::vector<uint8_t> {0xFD, 0x5F, 0x00, 0x00}));
}

TEST(TedsBitWriter, StopsSilentlyWhenFull)
{
    TedsBitWriter writer(2);
    writer.write(12, 0xABC);
    writer.write(8, 0xFF);
    // Only four of the eight bits fit, and the position stops at 16 instead of counting the lost
    // ones.
    EXPECT_EQ(writer.bitPosition(), 16u);
    EXPECT_EQ(writer.bytes(), (std::vector<uint8_t> {0xBC, 0xFA}));
    writer.write(64, ~uint64_t {0});
    EXPECT_EQ(writer.bytes().size(), 2u);
}

TEST(TedsBitWriter, TakesAFullSixtyFourBitWord)
{
    TedsBitWriter writer(9);
    writer.write(1, 1);
    writer.write(64, 0x8000000000000001ULL);
    EXPECT_EQ(writer.bytes()[0], 0x03);
    EXPECT_EQ(writer.bytes()[8], 0x01);
}

TEST(MakeBasicTeds, PacksTheVersionTwoFields)
{
    // The first eight bytes of every simulated adapter image: manufacturer 97, model 4, A1, 123456.
    const uint64_t word = teds::makeBasicTeds(97, 4, 'A', 1, 123456);
    EXPECT_EQ(word, 0x01E2400420010061ULL);
    // From the lowest bit up: 14 bits manufacturer, 15 model, 5 letter code, 6 version number and
    // 24 serial number. 97 is 0x61, and 4 << 14 gives the 0x10000 above it.
    EXPECT_EQ(word & 0x3FFF, 97u);
    EXPECT_EQ((word >> 14) & 0x7FFF, 4u);
    EXPECT_EQ((word >> 29) & 0x1F, 1u);
    EXPECT_EQ((word >> 34) & 0x3F, 1u);
    EXPECT_EQ(word >> 40, 123456u);
}

TEST(MakeBasicTeds, LetterCodes)
{
    const struct {
        char letter;
        uint8_t code;
    } cases[] = {{'A', 1}, {'Z', 26}, {' ', 0}, {',', 27}, {'.', 28}, {'/', 29}, {'_', 30}, {'@', 31}, {'a', 0}};
    // A lower-case a has no code of its own and gives 0, the same as the space.
    for (const auto& c : cases) {
        EXPECT_EQ(teds::tedsLetterCode(c.letter), c.code) << c.letter;
        EXPECT_EQ((teds::makeBasicTeds(0, 0, c.letter, 0, 0) >> 29) & 0x1F, c.code) << c.letter;
    }
}

TEST(MakeBasicTeds, CutsFieldsToTheirWidth)
{
    // Values that are too large lose their upper bits instead of spilling into the next field, so
    // the model stays 0. The serial number 0x1000001 keeps its low 24 bits, 1.
    const uint64_t word = teds::makeBasicTeds(0xFFFFFFFF, 0, ' ', 0x7F, 0x1000001);
    EXPECT_EQ(word & 0x3FFF, 0x3FFFu);
    EXPECT_EQ((word >> 14) & 0x7FFF, 0u);
    EXPECT_EQ((word >> 34) & 0x3F, 0x3Fu);
    EXPECT_EQ(word >> 40, 1u);
}

TEST(ParseTedsSerial, MostSignificantByteFirst)
{
    EXPECT_EQ(teds::parseTedsSerial("1A2B"), 0x1A2Bu);
    EXPECT_EQ(teds::parseTedsSerial("1a2b"), 0x1A2Bu);
    // An odd number of digits is read as if a 0 stood in front.
    EXPECT_EQ(teds::parseTedsSerial("ABC"), 0xABCu);
    EXPECT_EQ(teds::parseTedsSerial("0102030405060708"), 0x0102030405060708ULL);
    // Of a longer text the last eight bytes count.
    EXPECT_EQ(teds::parseTedsSerial("FF0102030405060708"), 0x0102030405060708ULL);
}

TEST(ParseTedsSerial, RejectsWhatIsNoHex)
{
    // Neither a prefix nor a leading space is skipped, and empty text is refused instead of read
    // as 0.
    for (const char* text : {"", "12G4", "0x12", " 12"})
        EXPECT_THROW(teds::parseTedsSerial(text), std::invalid_argument) << text;
}

TEST(TedsBytesFromHex, TwoDigitsPerByte)
{
    EXPECT_EQ(teds::tedsBytesFromHex("61c0FF00"), (std::vector<uint8_t> {0x61, 0xC0, 0xFF, 0x00}));
    EXPECT_TRUE(teds::tedsBytesFromHex("").empty());
    // Here an odd number of digits is an error, unlike in parseTedsSerial.
    EXPECT_THROW(teds::tedsBytesFromHex("ABC"), std::invalid_argument);
    EXPECT_THROW(teds::tedsBytesFromHex("AZ"), std::invalid_argument);
}

} // namespace
