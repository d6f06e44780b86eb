#include "uni/api_support/crc.h"

#include <gtest/gtest.h>

#include <string_view>

namespace crc_test {

constexpr std::string_view kCheck = "123456789";

TEST(Crc16, CatalogueCheckValues)
{
    EXPECT_EQ(uni::crc16(kCheck.data(), kCheck.size()), 0xBB3D); // CRC-16/ARC

    uint16_t modbus = 0xFFFF;
    uni::crc16UpdateBlock(modbus, kCheck.data(), kCheck.size());
    EXPECT_EQ(modbus, 0x4B37); // CRC-16/MODBUS

    // 1-Wire memories run from 0 and transfer the inverse: CRC-16/MAXIM-DOW
    uint16_t running = 0;
    for (const char c : kCheck)
        uni::crc16Update(running, static_cast<uint8_t>(c));
    EXPECT_EQ(static_cast<uint16_t>(~running), 0x44C2);
}

TEST(Crc32, CatalogueCheckValue)
{
    EXPECT_EQ(uni::crc32(kCheck.data(), kCheck.size()), 0xCBF43926u);

    uint32_t running = 0xFFFFFFFF;
    for (const char c : kCheck)
        uni::crc32Update(running, static_cast<uint8_t>(c));
    EXPECT_EQ(~running, 0xCBF43926u);
}

TEST(Crc, SplitBlocksGiveTheSameValue)
{
    for (size_t split = 0; split <= kCheck.size(); ++split) {
        uint16_t crc16 = 0;
        uni::crc16UpdateBlock(crc16, kCheck.data(), split);
        uni::crc16UpdateBlock(crc16, kCheck.data() + split, kCheck.size() - split);
        EXPECT_EQ(crc16, 0xBB3D) << split;

        uint32_t crc32 = 0xFFFFFFFF;
        uni::crc32UpdateBlock(crc32, kCheck.data(), split);
        uni::crc32UpdateBlock(crc32, kCheck.data() + split, kCheck.size() - split);
        EXPECT_EQ(~crc32, 0xCBF43926u) << split;
    }
}

TEST(Crc, EmptyInput)
{
    EXPECT_EQ(uni::crc16(nullptr, 0), 0);
    EXPECT_EQ(uni::crc32(nullptr, 0), 0u);
    uint16_t crc16 = 0x1234;
    uni::crc16UpdateBlock(crc16, nullptr, 0);
    EXPECT_EQ(crc16, 0x1234);
    uint32_t crc32 = 0x12345678;
    uni::crc32UpdateBlock(crc32, nullptr, 0);
    EXPECT_EQ(crc32, 0x12345678u);
}

} // namespace crc_test
