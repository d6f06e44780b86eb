/*
 * Tests the 1-Wire ROM search against a simulated line. A search resets the line, sends Search ROM
 * and settles the 64 bits one at a time, taking the 0 branch first where chips disagree and coming
 * back for the 1 branch on a later pass. The same tests run with the bridge's triplet and with
 * single bit slots, which must find the same codes in the same order.
 */
#include "qorin_api/top_level_api/channels/teds_hw/one_wire_search.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/one_wire_crc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace one_wire_search_test {

using Code = std::vector<uint8_t>;

// A 1-Wire line of chips answering Search ROM: every chip still taking part drives its bit,
// then the complement, onto a wired-AND line and drops out when the master writes the other
// bit. The triplet works as the bridge's does (status bit 5 the bit, 6 the complement, 7 the
// direction taken).
class WiredAndLine : public teds::IfTEDSHWConnection {
public:
    WiredAndLine(std::vector<Code> chips, bool withTriplet) : chips_(std::move(chips)), triplet_(withTriplet) {}

    int32_t resetLine() override
    {
        // Counted so that a test can tell whether a search touched the line.
        ++resets;
        // Every chip takes part again after a reset. This also sizes the list, so a reset must
        // come before the first bit slot.
        taking_.assign(chips_.size(), true);
        searching_ = false;
        return chips_.empty() ? ERROR_TEDS_NOT_FOUND : 0;
    }
    int32_t writeByte(uint8_t value) override
    {
        // Any command other than Search ROM leaves the chips silent.
        searching_ = value == 0xF0;
        position_ = 0;
        phase_ = 0;
        return 0;
    }
    int32_t readByte(uint8_t& out) override
    {
        out = 0xFF;
        return 0;
    }
    int32_t readBit(uint8_t& out) override
    {
        out = 1;
        // Without a search, or after both reads of a position, no chip drives the line and it
        // reads 1.
        if (!searching_ || phase_ > 1)
            return 0;
        // A chip pulls the line low for a 0 bit in the first read and for a 1 bit in the second.
        // Chips that agree on 1 give 1, 0; on 0 they give 0, 1; chips that disagree give 0, 0; and
        // with none left it stays 1, 1.
        for (size_t n = 0; n < chips_.size(); ++n)
            if (taking_[n] && bitOf(chips_[n], position_) == (phase_ == 1))
                out = 0;
        ++phase_;
        return 0;
    }
    int32_t writeBit(uint32_t bit) override
    {
        // Chips only drop out here; none comes back before the next reset.
        for (size_t n = 0; n < chips_.size(); ++n)
            if (bitOf(chips_[n], position_) != ((bit & 1u) != 0))
                taking_[n] = false;
        ++position_;
        phase_ = 0;
        return 0;
    }
    bool supportsTriplet() override { return triplet_; }
    int32_t triplet(uint32_t direction, uint8_t& out) override
    {
        uint8_t first = 0;
        uint8_t second = 0;
        readBit(first);
        readBit(second);
        // Two different reads mean the remaining chips agree and their bit is taken. Two 1s mean
        // nobody answered and 1 is taken; only two 0s, a discrepancy, leave the choice to the
        // direction.
        const uint32_t taken = first != second ? first : first != 0 ? 1u : direction & 1u;
        writeBit(taken);
        out = static_cast<uint8_t>(first << 5 | second << 6 | taken << 7);
        return 0;
    }
    int32_t selectChannel(uint8_t) override { return 0; }
    int detect1WNodeDevice() override { return chips_.empty() ? 1 : 2; }
    int32_t checkLine() override { return 0; }

    int resets = 0;

private:
    // Lowest bit of each byte first, with positions from 0 to 63. The search's discrepancies count
    // from 1, so its 10 is position 9 here.
    static bool bitOf(const Code& code, int position) { return ((code[position / 8] >> (position % 8)) & 1) != 0; }

    std::vector<Code> chips_;
    bool triplet_;
    std::vector<bool> taking_;
    bool searching_ = false;
    int position_ = 0;
    int phase_ = 0;
};

// The ROM code in line order: family, six serial bytes with the lowest first, then the CRC over
// those seven. Serial 0x0102030405 becomes 05 04 03 02 01 00.
Code romCode(uint8_t family, uint64_t serial)
{
    Code code {family};
    for (int n = 0; n < 6; ++n)
        code.push_back(static_cast<uint8_t>(serial >> (8 * n)));
    code.push_back(teds::oneWireCrc8(code.data(), code.size()));
    return code;
}

std::vector<Code> searchAll(teds::OneWireSearch& search)
{
    std::vector<Code> found;
    for (bool more = search.first(); more; more = search.next())
        found.push_back(search.romCode());
    return found;
}

class OneWireSearch : public ::testing::TestWithParam<bool> {};

TEST_P(OneWireSearch, OneChip)
{
    WiredAndLine line({romCode(0x2D, 0x0102030405)}, GetParam());
    teds::OneWireSearch search(line);
    ASSERT_TRUE(search.first());
    EXPECT_EQ(search.romCode(), romCode(0x2D, 0x0102030405));
    EXPECT_EQ(search.lastDiscrepancy(), 0);
    EXPECT_TRUE(search.lastDeviceFlag());
    // A finished search stays finished: next() fails repeatedly without resetting the line.
    const int resets = line.resets;
    EXPECT_FALSE(search.next());
    EXPECT_FALSE(search.next());
    EXPECT_EQ(line.resets, resets);
}

TEST_P(OneWireSearch, DiscrepancyInTheSerial)
{
    // Position 10 is bit 1 of byte 1.
    const Code low = romCode(0x2D, 0x0001);
    const Code high = romCode(0x2D, 0x0003);
    // The higher code is listed first to show that the order found comes from the bits, not from
    // the line's list.
    WiredAndLine line({high, low}, GetParam());
    teds::OneWireSearch search(line);
    ASSERT_TRUE(search.first());
    EXPECT_EQ(search.romCode(), low);
    EXPECT_EQ(search.lastDiscrepancy(), 10);
    // Position 10 lies beyond the eight family bits, so the family discrepancy stays 0.
    EXPECT_EQ(search.lastFamilyDiscrepancy(), 0);
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.romCode(), high);
    EXPECT_TRUE(search.lastDeviceFlag());
    EXPECT_FALSE(search.next());
}

TEST_P(OneWireSearch, DiscrepancyInTheFamily)
{
    // 0x2D and 0x29 first differ at bit 2 (position 3).
    WiredAndLine line({romCode(0x2D, 7), romCode(0x29, 7)}, GetParam());
    teds::OneWireSearch search(line);
    ASSERT_TRUE(search.first());
    EXPECT_EQ(search.romCode()[0], 0x29);
    EXPECT_EQ(search.lastFamilyDiscrepancy(), 3);
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.romCode()[0], 0x2D);
}

TEST_P(OneWireSearch, NothingValidFound)
{
    WiredAndLine empty({}, GetParam());
    teds::OneWireSearch none(empty);
    EXPECT_FALSE(none.first());
    EXPECT_EQ(none.romCode(), Code(8, 0));

    Code badCrc = romCode(0x2D, 5);
    // One flipped bit makes the CRC wrong. The chip answers all 64 bits, yet the code is rejected
    // and the search state is back at zero.
    badCrc[7] ^= 0x01;
    WiredAndLine line({badCrc}, GetParam());
    teds::OneWireSearch search(line);
    EXPECT_FALSE(search.first());
    EXPECT_EQ(search.lastDiscrepancy(), 0);
    EXPECT_FALSE(search.lastDeviceFlag());
    EXPECT_EQ(search.romCode(), Code(8, 0));

    // The CRC of seven zero bytes is 0, so this code passes the CRC check and has to be rejected
    // for its family code 0.
    WiredAndLine zeroFamily({Code(8, 0)}, GetParam());
    teds::OneWireSearch zero(zeroFamily);
    EXPECT_FALSE(zero.first());
}

TEST_P(OneWireSearch, NextWithoutFirstStartsOver)
{
    WiredAndLine line({romCode(0x2D, 1), romCode(0x2D, 2)}, GetParam());
    teds::OneWireSearch search(line);
    // A new search has no discrepancy to return to, so next() walks the line just as first()
    // would.
    ASSERT_TRUE(search.next());
    // Serial 2 has the 0 bit at the first difference (position 9).
    EXPECT_EQ(search.romCode(), romCode(0x2D, 2));
    ASSERT_TRUE(search.next());
    EXPECT_EQ(search.romCode(), romCode(0x2D, 1));
}

TEST_P(OneWireSearch, TwentyRandomChipsInBitOrder)
{
    std::mt19937_64 random(94);
    std::vector<Code> chips;
    // Family codes run from 1 to 255, since 0 would be rejected, and the mask keeps the 48 bits
    // that six serial bytes can hold.
    for (int n = 0; n < 20; ++n)
        chips.push_back(romCode(static_cast<uint8_t>(1 + random() % 255), random() & 0xFFFFFFFFFFFFull));
    // The zero branch first: ascending by the bits in line order.
    std::vector<Code> expected = chips;
    // Comparing whole bytes would give another order, because the lowest bit comes first on the
    // line: 0x02 sorts before 0x01. Equal codes return false, as std::sort requires.
    std::sort(expected.begin(), expected.end(), [](const Code& a, const Code& b) {
        for (int position = 0; position < 64; ++position) {
            const bool bitA = ((a[position / 8] >> (position % 8)) & 1) != 0;
            const bool bitB = ((b[position / 8] >> (position % 8)) & 1) != 0;
            if (bitA != bitB)
                return !bitA;
        }
        return false;
    });
    WiredAndLine line(chips, GetParam());
    teds::OneWireSearch search(line);
    // Equality also proves that no chip is missed or found twice.
    EXPECT_EQ(searchAll(search), expected);
}

INSTANTIATE_TEST_SUITE_P(TripletAndBitByBit, OneWireSearch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Triplet" : "BitByBit"; });

} // namespace one_wire_search_test
