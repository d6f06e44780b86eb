/*
 * Runs the digital generator over small in-memory rings and compares the stored bytes with
 * hand-worked words. In each test a generator is built on one scan entry and a FakeTimeBase, set
 * up through setParam where needed, and run with generate. That call leaves the ring's write
 * position alone, so a test that wants consecutive scans moves it itself, and one that does not
 * overwrites the same scans. The expected words are complements of a step number or of a listed
 * value, with 0 before the first toggle.
 */
#include "qorin_api/sim/acq_sim/generators/default_digital_sample_generator.h"

#include "fake_time_base.h"
#include "ring_fixture.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace digital_generator_test {

using acq_common::ScanEntry;
using acq_sim::DefaultDigitalSampleGenerator;
using acq_sim_test::FakeTimeBase;
using acq_sim_test::Ring;

// The word written at scan k of an empty-list generator with interval 1 after construction:
// 0, then the complement of step k - 1 repeated every 7 bits.
uint32_t repeatedStep(uint32_t k)
{
    // A toggle comes after its sample is written, so sample 0 still holds the initial 0.
    if (k == 0)
        return 0;
    // The step is cut to 7 bits so that the shifted copies do not overlap; the copy at bit 28
    // keeps only its low four bits. For k = 3, b is 2, the pattern is 0x20408102 and its
    // complement ends in 0x7EFD.
    const uint32_t b = (k - 1) & 0x7F;
    const uint32_t pattern = b | b << 7 | b << 14 | b << 21 | b << 28;
    return ~pattern;
}

TEST(DefaultDigitalSampleGenerator, EmptyListRepeatsTheStepEverySevenBits)
{
    FakeTimeBase clock;
    DefaultDigitalSampleGenerator digital({ScanEntry(3, 0, 16, 0xFFFF, 16)}, clock);
    Ring ring(4, 4, 0xEE);
    digital.generate(ring.buffer, 4);
    const uint32_t expected[] = {0x0000, 0xFFFF, 0xBF7E, 0x7EFD};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(static_cast<uint16_t>(ring.word16(k, 2)), expected[k]) << k;
        EXPECT_EQ(static_cast<uint16_t>(ring.word16(k, 2)), repeatedStep(k) & 0xFFFF) << k;
        // The entry starts at bit 16, so bytes 0 and 1 of every scan must keep the fill.
        EXPECT_EQ(static_cast<uint16_t>(ring.word16(k, 0)), 0xEEEE);
    }
}

TEST(DefaultDigitalSampleGenerator, ListedValuesAreUsedCyclically)
{
    FakeTimeBase clock;
    DefaultDigitalSampleGenerator digital({ScanEntry(3, 0, 0, 0xFF, 8)}, clock);
    ASSERT_TRUE(digital.setParam("ADD_VALUE", "5"));
    ASSERT_TRUE(digital.setParam("add_value", "9"));
    ASSERT_TRUE(digital.setParam("SET_TOGGLE_INTERVAL", "2"));
    Ring ring(2, 7, 0xEE);
    digital.generate(ring.buffer, 7);
    const uint8_t n5 = static_cast<uint8_t>(~5u);
    const uint8_t n9 = static_cast<uint8_t>(~9u);
    // With interval 2 the word changes after samples 0, 2 and 4. The first toggle takes the second
    // listed value, giving 0, then ~9 twice, ~5 twice and ~9 twice. The 0xEE between them is the
    // second byte of each two-byte scan, which the 8-bit entry leaves alone.
    const std::vector<uint8_t> expected {0, 0xEE, n9, 0xEE, n9, 0xEE, n5, 0xEE, n5, 0xEE, n9, 0xEE, n9, 0xEE};
    EXPECT_EQ(ring.memory, expected);
    EXPECT_EQ(digital.getParam("SET_TOGGLE_INTERVAL"), "2");
    EXPECT_EQ(digital.getParam("ADD_VALUE"), "");
}

TEST(DefaultDigitalSampleGenerator, TogglesStayOnTheIntervalAcrossCalls)
{
    FakeTimeBase clock;
    DefaultDigitalSampleGenerator digital({ScanEntry(3, 0, 0, 0xFFFFFFFF, 32)}, clock);
    ASSERT_TRUE(digital.setParam("SET_TOGGLE_INTERVAL", "2"));
    Ring ring(4, 6);
    digital.generate(ring.buffer, 3);
    // Without this step the second call would overwrite scans 0 to 2 instead of filling 3 to 5.
    ring.buffer.advanceWrite(3);
    digital.generate(ring.buffer, 3);
    // Toggles after samples 0, 2 and 4; steps (counter + j) / 2 with j from the remainder:
    // 0 at sample 0, 1 at sample 2, and in the second call (counter 3, j from 1) (3 + 2) / 2 = 2.
    const uint32_t step1 = ~0x10204081u;
    const uint32_t step2 = ~0x20408102u;
    const uint32_t expected[] = {0, 0xFFFFFFFF, 0xFFFFFFFF, step1, step1, step2};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(ring.word32(k, 0), expected[k]) << k;
}

TEST(DefaultDigitalSampleGenerator, IntervalBelowOneIsRefused)
{
    FakeTimeBase clock;
    DefaultDigitalSampleGenerator digital({ScanEntry(3, 0, 0, 0xFF, 8)}, clock);
    ASSERT_TRUE(digital.setParam("SET_TOGGLE_INTERVAL", "4"));
    // A refused interval answers false and must leave the earlier 4 in force.
    for (const char* refused : {"0", "-1", "-2147483648"}) {
        EXPECT_FALSE(digital.setParam("SET_TOGGLE_INTERVAL", refused)) << refused;
        EXPECT_EQ(digital.getParam("SET_TOGGLE_INTERVAL"), "4");
    }
    // Text that is no decimal integer throws instead of answering false; false is for a value out
    // of range or, as with SET_VALUE, an unknown key.
    EXPECT_THROW(digital.setParam("SET_TOGGLE_INTERVAL", ""), boost::bad_lexical_cast);
    EXPECT_THROW(digital.setParam("ADD_VALUE", "0xFF"), boost::bad_lexical_cast);
    EXPECT_FALSE(digital.setParam("SET_VALUE", "1"));
}

TEST(DefaultDigitalSampleGenerator, NegativeCountWritesNothingAndKeepsTheCount)
{
    FakeTimeBase clock;
    DefaultDigitalSampleGenerator digital({ScanEntry(3, 0, 0, 0xFF, 8)}, clock);
    Ring ring(1, 4, 0xEE);
    digital.generate(ring.buffer, -3);
    EXPECT_EQ(ring.memory, std::vector<uint8_t>(4, 0xEE));
    digital.generate(ring.buffer, 4);
    // The sequence starts at its initial 0, which shows that the call with -3 moved no counter. In
    // 8 bits step 1 is 0x81, as its second copy begins at bit 7, while step 2 is just 0x02.
    EXPECT_EQ(ring.memory, (std::vector<uint8_t> {0x00, 0xFF, static_cast<uint8_t>(~0x81u), static_cast<uint8_t>(~0x02u)}));
}

TEST(DefaultDigitalSampleGenerator, WriterKeepsBitsBeyondTheDataSize)
{
    FakeTimeBase clock;
    DefaultDigitalSampleGenerator digital({ScanEntry(3, 0, 0, 0xFFF, 12)}, clock);
    Ring ring(4, 2, 0xEE);
    digital.generate(ring.buffer, 2);
    // Only the low 12 bits change; the upper 20 keep the fill.
    EXPECT_EQ(ring.word32(0, 0), 0xEEEEE000u);
    EXPECT_EQ(ring.word32(1, 0), 0xEEEEEFFFu);
}

TEST(DefaultDigitalSampleGenerator, ResetStartsOver)
{
    FakeTimeBase clock;
    DefaultDigitalSampleGenerator digital({ScanEntry(3, 0, 0, 0xFFFF, 16)}, clock);
    ASSERT_TRUE(digital.setParam("ADD_VALUE", "1"));
    ASSERT_TRUE(digital.setParam("SET_TOGGLE_INTERVAL", "3"));
    Ring ring(2, 4);
    digital.generate(ring.buffer, 4);
    digital.reset();
    EXPECT_EQ(digital.getParam("SET_TOGGLE_INTERVAL"), "1");
    // The write position was not moved, so these four samples replace the earlier ones. They match
    // an empty list at interval 1, so reset dropped the added value and the toggle state as well
    // as the interval.
    digital.generate(ring.buffer, 4);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(static_cast<uint16_t>(ring.word16(k, 0)), repeatedStep(k) & 0xFFFF) << k;
}

} // namespace digital_generator_test
