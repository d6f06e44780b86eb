/*
 * Stores single values through a ring cursor and compares the bytes around them, covering sample
 * widths, bit masks and a word that runs over the ring's end. The memory is filled beforehand, so
 * an untouched byte can be told from a written one.
 */
#include "qorin_api/sim/acq_sim/generators/sample_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace sample_store_test {

using acq_sim::AnalogSampleStore;
using acq_sim::MeasurementBuffer;

TEST(AnalogSampleStore, WritesTheBytesOfItsWidthOnly)
{
    struct Case {
        uint32_t dataSize;
        uint64_t mask;
        int32_t value;
        std::vector<uint8_t> expected;
    };
    // Sizes are rounded up to whole bytes, so 12 bits store two bytes, while size 0 stores
    // nothing. The mask 0x00FF00FF lets bytes 0 and 2 through and leaves 1 and 3 at the fill.
    const Case cases[] = {
        {8, 0xFFFFFFFF, 0x12345678, {0x78, 0xEE, 0xEE, 0xEE, 0xEE}},
        {16, 0xFFFF, -2, {0xFE, 0xFF, 0xEE, 0xEE, 0xEE}},
        {12, 0xFFFFFFFF, 0x12345678, {0x78, 0x56, 0xEE, 0xEE, 0xEE}},
        {24, 0xFFFFFFFF, -2, {0xFE, 0xFF, 0xFF, 0xEE, 0xEE}},
        {32, 0xFFFFFFFF, 0x12345678, {0x78, 0x56, 0x34, 0x12, 0xEE}},
        {32, 0x00FF00FF, 0x12345678, {0x78, 0xEE, 0x34, 0xEE, 0xEE}},
        {0, 0xFFFFFFFF, 0x12345678, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> memory(8, 0xEE);
        MeasurementBuffer ring(8, 1, 1, memory.data());
        AnalogSampleStore(c.dataSize, c.mask)(ring.writeCursor(), c.value);
        EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 5), c.expected) << c.dataSize;
    }
}

TEST(AnalogSampleStore, MaskedSixteenBitWordKeepsTheOtherBits)
{
    std::vector<uint8_t> memory(4, 0xFF);
    MeasurementBuffer ring(4, 1, 1, memory.data());
    // The old word 0xFFFF loses the masked middle bits and becomes 0xF00F, stored low byte first.
    acq_sim::storeMasked16(ring.writeCursor(), 0x0000, 0x0FF0);
    EXPECT_EQ(memory, (std::vector<uint8_t> {0x0F, 0xF0, 0xFF, 0xFF}));
}

TEST(AnalogSampleStore, WordAtTheEndOfTheRingContinuesAtItsStart)
{
    std::vector<uint8_t> memory(6, 0);
    MeasurementBuffer ring(2, 1, 3, memory.data());
    // The position is now byte 4 of 6, so two bytes fit before the end and 0x33 and 0x44 go to
    // bytes 0 and 1. Reading the word back has to wrap in the same way.
    ring.advanceWrite(2);
    acq_sim::storeWord32(ring.writeCursor(), 0x44332211);
    EXPECT_EQ(memory, (std::vector<uint8_t> {0x33, 0x44, 0, 0, 0x11, 0x22}));
    EXPECT_EQ(ring.writeCursor().word(), 0x44332211u);
}

} // namespace sample_store_test
