#include "qorin_api/top_level_api/src/hardware_check_slots.h"

#include <gtest/gtest.h>

namespace {

TEST(HardwareCheckSlots_Load, OneEmptySlotPerBoardNumber)
{
    auto& slots = hardwareCheckSlots();
    ASSERT_EQ(slots.size(), 129u);
    for (const HardwareCheckSlot& slot : slots) {
        EXPECT_TRUE(slot.text.empty());
        EXPECT_EQ(slot.state, 0);
    }
    EXPECT_EQ(&hardwareCheckSlots()[128], &slots[128]);
}

} // namespace
