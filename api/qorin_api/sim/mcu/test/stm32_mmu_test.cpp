#include "qorin_api/sim/mcu/stm32_mmu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace mcu_test::stm32_mmu_test {

using mcu_sim::stm32::kAccessorRows;
using mcu_sim::stm32::Mmu;
using mcu_sim::stm32::Store;
using Bytes = std::vector<uint8_t>;

TEST(Stm32MemoryMap, RowsInLookupOrder)
{
    EXPECT_EQ(std::count_if(kAccessorRows.begin(), kAccessorRows.end(), [](const auto& row) { return row.controllerOnly; }),
              18);
    EXPECT_TRUE(std::is_sorted(kAccessorRows.begin(), kAccessorRows.end(),
                               [](const auto& a, const auto& b) { return a.base > b.base; }));
    const auto& flash = kAccessorRows[1];
    EXPECT_EQ(flash.base, 0x08000000U);
    EXPECT_EQ(flash.length, 0x40000U);
    EXPECT_EQ(flash.store, Store::Flash);
    EXPECT_EQ(flash.kind, 0);
    const auto& block = kAccessorRows[5];
    EXPECT_EQ(block.base, 0x11A0U);
    EXPECT_EQ(block.length, 6U);
    EXPECT_EQ(block.windowStart, 0x1108U);
    EXPECT_EQ(block.windowEnd, 0x11BAU);
    EXPECT_EQ(block.storeOffset, 0x108U);
    const auto& low = kAccessorRows.back();
    EXPECT_EQ(low.base, 0U);
    EXPECT_EQ(low.kind, 0);
    EXPECT_EQ(Mmu(true).accessors().size(), 30U);
    EXPECT_EQ(Mmu(false).accessors().size(), 12U);
}

TEST(Stm32Mmu, AccessRules)
{
    struct Case {
        const char* name;
        uint32_t address;
        std::size_t count; // bytes read or written
        bool write;
        bool protect;
        const char* error; // null: allowed
    };
    const Case cases[] = {
        {"flash under protection", 0x08000000, 4, true, true, "Memory is read only"},
        {"flash without protection", 0x08000000, 4, true, false, nullptr},
        {"the last flash byte", 0x0803FFFF, 1, true, false, nullptr},
        {"past the flash", 0x0803FFFF, 2, false, false, "Invalid access"},
        {"SRAM under protection", 0x2001FFFC, 4, true, true, nullptr},
        {"the 0x00FF1100 window is read-only under protection", 0x00FF1100, 1, true, true, "Memory is read only"},
        {"the 0x00FF1100 window reads to 0x00FF1300", 0x00FF1100, 0x201, false, true, nullptr},
        {"4 to 7 fail", 0x4, 1, false, true, "Invalid access"},
        {"a read from 0x1104 into 0x1108 crosses windows", 0x1104, 5, false, true, "Invalid access"},
        {"the four bytes at 0 are read-only under protection", 0x0, 1, true, true, "Memory is read only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mmu mmu(false);
        mmu.setWriteProtect(c.protect);
        try {
            if (c.write) {
                mmu.write(c.address, Bytes(c.count, 0x42));
                EXPECT_EQ(mmu.read(c.address, c.count - 1), Bytes(c.count, 0x42));
            } else {
                EXPECT_EQ(mmu.read(c.address, c.count - 1).size(), c.count);
            }
            EXPECT_EQ(c.error, nullptr);
        } catch (const std::runtime_error& error) {
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

TEST(Stm32Mmu, LowWindowsMirrorTheirStores)
{
    Mmu mmu(true);
    mmu.write(0x1108, Bytes(178, 0x11));
    mmu.write(0x07000208 + 4, {0xAB});
    EXPECT_EQ(mmu.read(0x20000108, 177), Bytes(178, 0x11));
    EXPECT_EQ(mmu.read(0x20C, 0), Bytes{0xAB});
    EXPECT_EQ(mmu.read(0x07000000, 3), (Bytes{0x03, 0x02, 0x01, 0x00}));
    mmu.setWriteProtect(false);
    mmu.write(0x08000010, {0x00});
    mmu.eraseFlash();
    EXPECT_EQ(mmu.read(0x08000010, 0), Bytes{0xFF});
}

} // namespace mcu_test::stm32_mmu_test
