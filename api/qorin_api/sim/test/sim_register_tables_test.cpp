#include "qorin_api/sim/sim_behaviour_item.h"
#include "qorin_api/sim/sim_register_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sim_register_tables_test {

using namespace sim;

// The value of the row at offset; fails the test when no row has it.
uint32_t valueAt(const auto& table, uint32_t offset)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const SimRegisterValue& row) { return row.offset == offset; });
    EXPECT_NE(found, table.end()) << std::hex << offset;
    return found == table.end() ? 0xBADu : found->value;
}

// Rows one word apart from offset 0.
void expectWordRows(const auto& table)
{
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].offset, 4 * i);
}

TEST(SimCanFdResetImage, ThirtyNineRegistersOfWhichThirteenAreNonZero)
{
    ASSERT_EQ(SimCanFdResetImage.size(), 39u);
    expectWordRows(SimCanFdResetImage);
    EXPECT_EQ(valueAt(SimCanFdResetImage, 0x00), 0xCAFDu);
    EXPECT_EQ(valueAt(SimCanFdResetImage, 0x04), 0x10u);
    EXPECT_EQ(valueAt(SimCanFdResetImage, 0x2C), 0x18060u);
    EXPECT_EQ(valueAt(SimCanFdResetImage, 0x70), 0x8888u);
    EXPECT_EQ(valueAt(SimCanFdResetImage, 0x90), 0xDEADBEEFu);
    EXPECT_EQ(valueAt(SimCanFdResetImage, 0x98), 0u);
    EXPECT_EQ(std::count_if(SimCanFdResetImage.begin(), SimCanFdResetImage.end(),
                            [](const SimRegisterValue& row) { return row.value != 0; }),
              13);
}

TEST(SimCanFdChannelBlockImage, EightWordsAllZeroButTheStatus)
{
    ASSERT_EQ(SimCanFdChannelBlockImage.size(), 8u);
    expectWordRows(SimCanFdChannelBlockImage);
    for (const SimRegisterValue& row : SimCanFdChannelBlockImage)
        EXPECT_EQ(row.value, row.offset == 0x04 ? 4u : 0u) << row.offset;
}

TEST(SimCanFdInfoBlock, NamesTheCoreInLittleEndianAsciiAndDescribesFourControllers)
{
    ASSERT_EQ(SimCanFdInfoBlock.size(), 24u);
    expectWordRows(SimCanFdInfoBlock);
    EXPECT_EQ(SimCanFdInfoBlockBase, 0x6400u);
    EXPECT_EQ(valueAt(SimCanFdInfoBlock, 0x00), 0x01040010u);

    std::string name;
    for (uint32_t offset = 0x04; offset <= 0x0C; offset += 4) {
        const uint32_t word = valueAt(SimCanFdInfoBlock, offset);
        for (int byte = 0; byte < 4; ++byte) {
            const char c = static_cast<char>((word >> (8 * byte)) & 0xFF);
            if (c != '\0')
                name += c;
        }
    }
    EXPECT_EQ(name, "CTU CAN FD");
    EXPECT_EQ(valueAt(SimCanFdInfoBlock, 0x0C) >> 16, 0u);

    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t descriptor = 0x20 + 0x10 * k;
        EXPECT_EQ(valueAt(SimCanFdInfoBlock, 0x10 + 4 * k), 0x00100020u + 0x10 * k) << k; // points at it
        EXPECT_EQ(valueAt(SimCanFdInfoBlock, descriptor), (k << 28) | (0x7000 + 0x1000 * k)) << k;
        EXPECT_EQ(valueAt(SimCanFdInfoBlock, descriptor + 4), 0x07270E00u) << k;
        EXPECT_EQ(valueAt(SimCanFdInfoBlock, descriptor + 8), 0u) << k;
        EXPECT_EQ(valueAt(SimCanFdInfoBlock, descriptor + 12), 0x01000000u | (0x6300 + 0x20 * k)) << k;
    }
}

TEST(SimSubConfigRegisterOffsets, FifteenRegistersWithoutTheGaps)
{
    const auto& list = SimSubConfigRegisterOffsets;
    EXPECT_EQ(list.size(), 15u);
    EXPECT_EQ(list.front(), 0x358u);
    EXPECT_EQ(list[2], 0x364u);
    EXPECT_EQ(list[3], 0x370u);
    EXPECT_EQ(list.back(), 0x39Cu);
    for (uint32_t gap : {0x35Cu, 0x368u, 0x36Cu, 0x350u})
        EXPECT_EQ(std::find(list.begin(), list.end(), gap), list.end()) << std::hex << gap;
}

TEST(SimChannelUpdateCodeMap, FourKeysEachWithItsTwoCodes)
{
    ASSERT_EQ(SimChannelUpdateCodeMap.size(), 4u);
    struct Case {
        uint32_t key;
        bool present;
        uint32_t first;
        uint32_t second;
    };
    const Case cases[] = {{0, true, 1, 0}, {2, true, 2, 3}, {4, true, 4, 1}, {8, true, 8, 4},
                          {1, false, 0, 0}, {3, false, 0, 0}, {16, false, 0, 0}, {0xFFFFFFFF, false, 0, 0}};
    for (const Case& c : cases) {
        const SimChannelUpdateCodes* codes = findSimChannelUpdateCodes(c.key);
        ASSERT_EQ(codes != nullptr, c.present) << c.key;
        if (codes != nullptr) {
            EXPECT_EQ(codes->first, c.first) << c.key;
            EXPECT_EQ(codes->second, c.second) << c.key;
        }
    }
}

TEST(SimSpiFaultKind, NamesCompareExactly)
{
    EXPECT_EQ(SimSpiBehaviourNames[0], "invalid");
    EXPECT_EQ(simSpiFaultKindOf("spi_timeout"), SimSpiFaultKind::SpiTimeout);
    EXPECT_EQ(simSpiFaultKindOf("spi_disconnect"), SimSpiFaultKind::SpiDisconnect);
    for (const char* other : {"SPI_TIMEOUT", "Spi_Disconnect", "spi_timeout ", "invalid", ""})
        EXPECT_EQ(simSpiFaultKindOf(other), SimSpiFaultKind::None) << other;
    static_assert(sizeof(SimBehaviourItem::kind) == 1);
}

} // namespace sim_register_tables_test
