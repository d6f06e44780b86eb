/*
 * Pins down when an entry or a channel description is valid, how masks are derived and merged, and
 * the exact text form. Descriptions are turned into entries by makeScanEntry, so some cases check
 * both types at once.
 */
#include "qorin_api/model/scandescriptor/make_scan_entry.h"

#include <gtest/gtest.h>

#include <sstream>

namespace scan_entry_test {

using acq_common::ScanEntry;

std::string textOf(const ScanEntry& entry)
{
    std::ostringstream out;
    out << entry;
    return out.str();
}

TEST(ScanEntry, DefaultEntryIsInvalidAndUnindexed)
{
    const ScanEntry entry;
    EXPECT_EQ(entry.BoardReadDataIdx, 0xFFFFFFFFu);
    EXPECT_FALSE(entry.isValid());
    // Type 10 lies just above the highest type accepted, 9, which the next line checks.
    EXPECT_FALSE(ScanEntry(10, 0, 0, 0xFF, 8).isValid());
    EXPECT_TRUE(ScanEntry(9, 0, 0, 0xFF, 8).isValid());
    EXPECT_FALSE(ScanEntry(0, 0, 0, 0xFF, 0).isValid());
}

TEST(ScanEntry, MergeTakesOthersTypeAndUnitesMasks)
{
    // The default mask is 0, so the result holds only bits that the merges bring in.
    ScanEntry word;
    EXPECT_TRUE(word.merge(ScanEntry(3, 5, 65, 0x2, 1), 0, 64, 8));
    EXPECT_TRUE(word.merge(ScanEntry(3, 6, 66, 0x4, 1), 0, 64, 8));
    EXPECT_EQ(word, ScanEntry(3, 0, 64, 0x6, 8, 0));
}

TEST(ScanEntry, TextFormGoldenAndStreamLeftDecimal)
{
    const ScanDescriptorData analog("AI3", Analog, 3, 40, 24);
    std::ostringstream out;
    // The mask is printed in hex; 255 would come out as ff if the stream were left that way.
    // Offset 40 is bit 8 of its word, so 24 bits from there give ffffff00.
    out << acq_common::makeScanEntry(analog) << 255;
    EXPECT_EQ(out.str(), "ChannelType = 0, ChannelNr = 3, Offset = 40, DataSize = 24, "
                         "BoardReadDataIdx = 4294967295, DataMask = ffffff00\n255");
    EXPECT_EQ(textOf(ScanEntry(-1, 1, 2, 0xABC, 3, 4)),
              "ChannelType = -1, ChannelNr = 1, Offset = 2, DataSize = 3, BoardReadDataIdx = 4, DataMask = abc\n");
}

TEST(ScanDescriptorData, BitMaskAndValidity)
{
    struct Case {
        uint32_t offset, size, mask;
    };
    // The mask is placed by the offset within a 32-bit word: 37 % 32 = 5 gives 1 << 5 = 0x20.
    // Sizes 0 and 64 yield an empty mask.
    for (const Case& c : {Case {64, 32, 0xFFFFFFFF}, Case {37, 1, 0x20}, Case {40, 24, 0xFFFFFF00},
                          Case {0, 0, 0}, Case {8, 64, 0}}) {
        EXPECT_EQ(ScanDescriptorData("AI0", Analog, 0, c.offset, c.size).getBitMask(), c.mask)
            << c.offset << "/" << c.size;
    }
    EXPECT_EQ(acq_common::makeScanEntry(ScanDescriptorData("AI0", Analog, 0, 64, 32)).DataMask, 0xFFFFFFFFu);

    // A counter of size 0 is invalid by itself and becomes valid through its child.
    ScanDescriptorData counter("CNT0", Counter, 0, 0, 0);
    EXPECT_FALSE(counter.isValid());
    counter.addChild(ScanDescriptorData("CNT0", CounterSub, 0, 32, 32));
    EXPECT_TRUE(counter.isValid());
    EXPECT_FALSE(ScanDescriptorData("AI0", InvalidKind, 0, 0, 16).isValid());
    EXPECT_FALSE(ScanDescriptorData("", Analog, 0, 0, 16).isValid());
}

} // namespace scan_entry_test
