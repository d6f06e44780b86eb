/*
 * Checks a stream that reads and writes bit fields, least significant bit first and across byte
 * boundaries. Built from a size it can be written; built over the caller's bytes it can only be
 * read. Its length is fixed at construction: reads past the end fill up with zero bits, while
 * writes keep what fitted and return false.
 */
#include "qorin_api/top_level_api/teds/teds_bit_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace teds_bit_stream_test {

using teds::BitStream;
using Bytes = std::vector<uint8_t>;

Bytes imageOf(const BitStream& stream)
{
    return {stream.data(), stream.end()};
}

TEST(BitStream, FieldsCrossByteBoundariesLeastSignificantBitFirst)
{
    BitStream writer(4);
    EXPECT_TRUE(writer.writeBits(14, 5));
    EXPECT_TRUE(writer.writeBits(15, 6)); // bit 14 of the stream is bit 0 of the second value
    // 6 is 110 in binary: its bit 1 lands on bit 15 of the stream, the top of byte 1, and its bit
    // 2 on bit 16, the bottom of byte 2.
    EXPECT_EQ(imageOf(writer), (Bytes {0x05, 0x80, 0x01, 0x00}));

    const Bytes three = {0x05, 0x80, 0x01};
    BitStream reader(three.data(), three.size());
    EXPECT_EQ(reader.readBits(14), 5u);
    // The 15-bit read runs out after 10 bits; the rest reads as 0.
    EXPECT_EQ(reader.readBits(15), 6u);
    EXPECT_FALSE(reader.hasData());
}

TEST(BitStream, MixedWidthsAndWholeWords)
{
    BitStream writer(9);
    writer.writeBits(3, 0b101);
    writer.writeBits(10, 0x3FF);
    writer.writeBits(2, 0b10);
    // bits 0..2 = 101, 3..12 all ones, 13 = 0, 14 = 1
    EXPECT_EQ(Bytes(writer.data(), writer.data() + 2), (Bytes {0xFD, 0x5F}));
    BitStream word(9);
    word.writeBit(1);
    // Behind the single bit the word is shifted by one: its bit 0 goes to bit 1 of byte 0, making
    // 0x03, and its bit 63 to bit 0 of byte 8.
    word.writeBits(64, 0x8000000000000001ULL);
    EXPECT_EQ(word.data()[0], 0x03);
    EXPECT_EQ(word.data()[8], 0x01);

    const Bytes image = imageOf(word);
    BitStream reader(image.data(), image.size());
    EXPECT_EQ(reader.readBit(), 1u);
    EXPECT_EQ(reader.readBits(64), 0x8000000000000001ULL);
    EXPECT_EQ(reader.bitsLeft(), 7u);
}

TEST(BitStream, AByteAlignedReadTakesWholeBytes)
{
    const Bytes bytes = {0x61, 0x00, 0x01, 0x20, 0x04, 0x40, 0xE2, 0x01, 0xFF};
    BitStream reader(bytes.data(), bytes.size());
    // The first byte becomes the lowest byte of the result.
    EXPECT_EQ(reader.readBits(64), 0x01E2400420010061ULL);
    EXPECT_EQ(reader.readBits(4), 0xFu);
    EXPECT_EQ(reader.bitsLeft(), 4u);
}

TEST(BitStream, ExhaustionAndRefusedWrites)
{
    BitStream full(8);
    EXPECT_TRUE(full.writeBits(64, ~uint64_t {0}));
    EXPECT_FALSE(full.hasData());
    EXPECT_FALSE(full.canWrite());
    EXPECT_FALSE(full.writeBits(1, 1));
    EXPECT_FALSE(full.writeBit(0));
    EXPECT_EQ(full.bitsLeft(), 0u);

    // A write that runs out keeps what it wrote before the end.
    BitStream short2(2);
    short2.writeBits(12, 0xABC);
    // Four bits are left, so only half of 0xFF goes into the upper half of byte 1, above the A of
    // 0xABC.
    EXPECT_FALSE(short2.writeBits(8, 0xFF));
    EXPECT_EQ(imageOf(short2), (Bytes {0xBC, 0xFA}));

    Bytes caller = {0x12, 0x34};
    BitStream reading(caller.data(), caller.size());
    EXPECT_TRUE(reading.hasData());
    EXPECT_FALSE(reading.canWrite());
    EXPECT_FALSE(reading.writeBits(8, 0xFF));
    EXPECT_FALSE(reading.writeBit(1));
    EXPECT_EQ(caller, (Bytes {0x12, 0x34}));
    EXPECT_EQ(reading.readBits(8), 0x12u) << "a refused write does not move the cursor";

    // Both constructors are tried without bytes; end() is null even where a pointer was passed.
    // The loop body frees the streams itself, so only EXPECT checks fit here: a failing ASSERT
    // would return before the delete.
    for (BitStream* empty : {new BitStream(0), new BitStream(caller.data(), 0)}) {
        EXPECT_FALSE(empty->hasData());
        EXPECT_EQ(empty->readBits(32), 0u);
        EXPECT_EQ(empty->readBit(), 0u);
        EXPECT_FALSE(empty->writeBits(1, 1));
        EXPECT_EQ(empty->end(), nullptr);
        delete empty;
    }
}

TEST(BitStream, ZeroWidthAndWidthsBeyondTheImage)
{
    const Bytes bytes = {0xA5, 0x0F};
    BitStream reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.readBits(0), 0u);
    EXPECT_EQ(reader.bitsLeft(), 16u);
    // The low three bits of 0xA5 are 101. The 13 bits left then make 0x0FA5 >> 3 = 0x1F4.
    EXPECT_EQ(reader.readBits(3), 0x5u);
    // A width far past the end consumes the rest and gives its bits.
    EXPECT_EQ(reader.readBits(4000000000ULL), 0x0FA5u >> 3);
    EXPECT_FALSE(reader.hasData());

    BitStream writer(1);
    EXPECT_TRUE(writer.writeBits(0, 0xFF));
    // The width exceeds both the 64-bit value and the 8 bits of room; the byte is still filled.
    EXPECT_FALSE(writer.writeBits(100, ~uint64_t {0}));
    EXPECT_EQ(writer.data()[0], 0xFF);
}

} // namespace teds_bit_stream_test
