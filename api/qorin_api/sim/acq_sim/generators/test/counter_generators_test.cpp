/*
 * Checks the 32-bit words that the counter, sub-counter and buffer position generators write into
 * a ring, and how they handle parameters. generate writes from the ring's write position without
 * moving it, so a test that wants consecutive blocks advances the ring itself.
 */
#include "qorin_api/sim/acq_sim/generators/buffer_pos_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_counter_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_sub_counter_sample_generator.h"

#include "fake_time_base.h"
#include "ring_fixture.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

namespace counter_generators_test {

using acq_common::ScanEntry;
using acq_sim_test::FakeTimeBase;
using acq_sim_test::Ring;
using namespace acq_sim;

TEST(DefaultCounterSampleGenerator, DividedCounterCarriesOnAcrossBlocks)
{
    FakeTimeBase clock;
    DefaultCounterSampleGenerator counter({ScanEntry(5, 0, 32, 0xFFFF, 16)}, clock);
    ASSERT_TRUE(counter.setParam("SET_INCREMENT", "2"));
    ASSERT_TRUE(counter.setParam("set_divider", "3"));
    Ring ring(8, 6, 0xEE);
    counter.generate(ring.buffer, 4);
    // Without this the second block would overwrite the first. The counter goes on by itself:
    // scans 4 and 5 hold 8 / 3 = 2 and 10 / 3 = 3.
    ring.buffer.advanceWrite(4);
    counter.generate(ring.buffer, 2);
    // counter 0, 2, 4, ... divided by 3; the full word whatever the data size.
    const uint32_t expected[] = {0, 0, 1, 2, 2, 3};
    for (size_t scan = 0; scan < 6; ++scan) {
        EXPECT_EQ(ring.word32(scan, 4), expected[scan]) << scan;
        EXPECT_EQ(ring.word32(scan, 0), 0xEEEEEEEEu);
    }
    EXPECT_EQ(counter.getParam("SET_INCREMENT"), "2");

    counter.reset();
    EXPECT_EQ(counter.getParam("SET_DIVIDER"), "1");
    counter.generate(ring.buffer, 1);
    // The write position is still at scan 4, where the restarted counter's 0 replaces the 2.
    EXPECT_EQ(ring.word32(4, 4), 0u);
}

TEST(DefaultCounterSampleGenerator, RefusedAndUnparsableValues)
{
    FakeTimeBase clock;
    DefaultCounterSampleGenerator counter({ScanEntry(5, 0, 0, 0xFFFFFFFF, 32)}, clock);
    EXPECT_FALSE(counter.setParam("SET_DIVIDER", "0"));
    EXPECT_EQ(counter.getParam("SET_DIVIDER"), "1");
    EXPECT_THROW(counter.setParam("SET_INCREMENT", ""), boost::bad_lexical_cast);
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so the conversion throws,
    // whereas 0 parses and is refused with false.
    EXPECT_THROW(counter.setParam("SET_DIVIDER", "3000000000"), boost::bad_lexical_cast);
    EXPECT_EQ(counter.getParam("SET_INCREMENT"), "1");
    EXPECT_FALSE(counter.setParam("SET_COUNTER", "4"));
    EXPECT_EQ(counter.getParam("SET_COUNTER"), "");

    // The counter wraps in 32 bits; -1 divides INT32_MIN without overflow.
    ASSERT_TRUE(counter.setParam("SET_INCREMENT", "-2147483648"));
    ASSERT_TRUE(counter.setParam("SET_DIVIDER", "-1"));
    Ring ring(4, 3);
    counter.generate(ring.buffer, 3);
    EXPECT_EQ(ring.word32(0, 0), 0u);
    EXPECT_EQ(ring.word32(1, 0), 0x80000000u);
    // Two increments of -2^31 add up to -2^32, which is 0 in 32 bits.
    EXPECT_EQ(ring.word32(2, 0), 0u);
}

TEST(DefaultSubCounterSampleGenerator, AlternatesWithinEachBlock)
{
    FakeTimeBase clock;
    DefaultSubCounterSampleGenerator sub({ScanEntry(6, 0, 0, 0xFF, 8), ScanEntry(6, 0, 32, 0xFF, 8)}, clock);
    EXPECT_EQ(sub.getParam("SET_SUBCOUNTER_VALUE"), "80");
    Ring ring(8, 3);
    sub.generate(ring.buffer, 3);
    for (size_t scan = 0; scan < 3; ++scan) {
        // The top nibble alternates from word to word, starting at 5 in each block. Two entries
        // therefore give every scan the same pair, while the single entry below alternates from
        // scan to scan. The low byte is the value, 80 = 0x50.
        EXPECT_EQ(ring.word32(scan, 0), 0x50000050u);
        EXPECT_EQ(ring.word32(scan, 4), 0x20000050u);
    }
    ASSERT_TRUE(sub.setParam("SET_SUBCOUNTER_VALUE", "7"));
    EXPECT_THROW(sub.setParam("SET_SUBCOUNTER_VALUE", "seven"), boost::bad_lexical_cast);
    DefaultSubCounterSampleGenerator single({ScanEntry(6, 0, 0, 0xFF, 8)}, clock);
    single.generate(ring.buffer, 3);
    EXPECT_EQ(ring.word32(0, 0), 0x50000050u);
    EXPECT_EQ(ring.word32(1, 0), 0x20000050u);
    EXPECT_EQ(ring.word32(2, 0), 0x50000050u);
    sub.reset();
    EXPECT_EQ(sub.getParam("set_subcounter_value"), "80");
}

TEST(BufferPosSampleGenerator, NumbersTheScansOfABlock)
{
    FakeTimeBase clock;
    BufferPosSampleGenerator position({ScanEntry(7, 0, 32, 0xFFFFFFFF, 32)}, clock);
    // 18 scans reach past the wrap of the position at scan 16.
    Ring ring(8, 18, 0xEE);
    position.generate(ring.buffer, 18);
    EXPECT_EQ(ring.word32(0, 4), 0u);
    for (uint32_t k = 1; k < 18; ++k) {
        // The position sits in the top byte and runs from 1 to 16: scan 1 gives 2, scan 15 gives
        // 16, scan 16 gives 1. The first scan of a block is the exception, with 0 and not 1.
        const uint32_t expected = ((k % 16) + 1) << 24;
        EXPECT_EQ(ring.word32(k, 4), expected) << k;
        EXPECT_EQ(ring.word32(k, 0), 0xEEEEEEEEu);
    }
    EXPECT_EQ(ring.word32(15, 4), 0x10000000u);
    EXPECT_EQ(ring.word32(16, 4), 0x01000000u);
    EXPECT_EQ(ring.word32(17, 4), 0x02000000u);

    Ring single(8, 2, 0xEE);
    position.generate(single.buffer, 0);
    // Even a block of no scans sets the word at the write position to 0; the next scan is
    // untouched.
    EXPECT_EQ(single.word32(0, 4), 0u);
    EXPECT_EQ(single.word32(1, 4), 0xEEEEEEEEu);
    EXPECT_FALSE(position.hasParam("SET_TOGGLE_INTERVAL"));
    EXPECT_FALSE(position.setParam("X", "1"));
}

} // namespace counter_generators_test
