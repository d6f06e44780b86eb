/*
 * Checks the lookup of entries by channel type and number, where a miss yields a default entry and
 * a hit the first match in list order.
 */
#include "qorin_api/model/scandescriptor/scan_descriptor.h"

#include <gtest/gtest.h>

namespace scan_descriptor_test {

using acq_common::ScanDescriptor;
using acq_common::ScanEntry;

TEST(ScanDescriptor, FindOnEmptyListGivesTheInvalidDefault)
{
    const ScanDescriptor list;
    EXPECT_EQ(list.getScanSize(), 0);
    const ScanEntry& entry = list.find(0, 0);
    EXPECT_EQ(entry, ScanEntry());
    EXPECT_FALSE(entry.isValid());
    EXPECT_TRUE(list.findAll(0, 0).empty());
}

TEST(ScanDescriptor, FindTakesTheFrontMostAndTellsTypesApart)
{
    ScanDescriptor list;
    // All three share channel number 2, so only the type tells sub from the others. The last one
    // ends at bit 64 + 32 = 96, which is 12 bytes.
    const ScanEntry first(1, 2, 0, 0xFFFFFFFF, 32);
    const ScanEntry sub(2, 2, 32, 0xFFFFFFFF, 32);
    const ScanEntry second(1, 2, 64, 0xFFFFFFFF, 32);
    list.setEntries({first, sub, second});
    list.setScanSize(12);

    EXPECT_EQ(list.find(1, 2), first);
    EXPECT_EQ(list.find(2, 2), sub);
    EXPECT_EQ(list.findAll(1, 2), (std::vector<ScanEntry> {first, second}));
    EXPECT_EQ(list.getScanSize(), 12);

    list.setEntries({});
    EXPECT_TRUE(list.getEntries().empty());
}

} // namespace scan_descriptor_test
