#include "qorin_api/model/quirks/family_feature_bit_handlers.h"

#include <gtest/gtest.h>

namespace family_feature_bit_handlers_test {

using quirks::createFeatureBitHandler;

struct FamilyCase {
    uint32_t boardType;
    uint32_t insertedF0F5; // setFeatureBits(0xF0F, 5)
    uint32_t fromAllOnes;  // setFeatureBits(0, field of 0xFFFFFFFF)
};

// The multi board drops register bit 0 and clears word bit 8; reading takes all four bits.
TEST(FamilyFeatureBitHandlers, FieldInBitsEightToEleven)
{
    const FamilyCase cases[] = {
        {0x02000005, 0x50F, 0xF00},
        {0x0200000E, 0x50F, 0xF00},
        {0x0200000C, 0x40F, 0xE00},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.boardType);
        const auto handler = createFeatureBitHandler(c.boardType);
        EXPECT_EQ(handler->setFeatureBits(0xF0F, 0x5), c.insertedF0F5);
        EXPECT_EQ(handler->splitFeatureBits(0xBCD), std::make_pair(0x0CDu, 0xBu));
        EXPECT_EQ(handler->getFeatureBits(0xBCD), 0xBu);
        EXPECT_EQ(handler->setFeatureBits(0, handler->splitFeatureBits(0xFFFFFFFF).second), c.fromAllOnes);
    }
}

// Power and analog-output boards: the low 8 bits, whatever the new bits' width.
TEST(FamilyFeatureBitHandlers, LowByteOfPowerAndAnalogOutputBoards)
{
    for (const uint32_t boardType : {0x02000009u, 0x0200000Du, 0x0200000Fu, 0x02000014u}) {
        SCOPED_TRACE(::testing::Message() << std::hex << boardType);
        const auto handler = createFeatureBitHandler(boardType);
        EXPECT_EQ(handler->splitFeatureBits(0x12345678), std::make_pair(0x12345600u, 0x78u));
        EXPECT_EQ(handler->getFeatureBits(0x12345678), 0x78u);
        EXPECT_EQ(handler->setFeatureBits(0x12345678, 0xABCD), 0x123456CDu);
    }
}

// A handler derived for another position changes all three operations through the split.
TEST(FamilyFeatureBitHandlers, ReadingAndWritingFollowAnOverriddenSplit)
{
    struct Shifted : quirks::FeatureBitHandler7324dLV {
        std::pair<uint32_t, uint32_t> splitFeatureBits(uint32_t word) const override { return {word & ~0xFu, word & 0xFu}; }
    };
    const Shifted handler;
    EXPECT_EQ(handler.getFeatureBits(0x12345678), 0x8u);
    EXPECT_EQ(handler.setFeatureBits(0x12345678, 0x1), 0x12345770u);
}

} // namespace family_feature_bit_handlers_test
