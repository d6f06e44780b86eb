#include "qorin_api/model/quirks/feature_bit_handler.h"

#include <gtest/gtest.h>

namespace feature_bit_handler_test {

using quirks::createFeatureBitHandler;
using quirks::FeatureBitHandlerDefault;
using quirks::FeatureBitHandlerSoftware;
using quirks::IfFeatureBitHandler;

TEST(FeatureBitHandlerDefault, KeepsTheFeatureBitsInTheLowHalf)
{
    const FeatureBitHandlerDefault handler;
    EXPECT_EQ(handler.getFeatureBits(0x12345678), 0x5678u);
    EXPECT_EQ(handler.setFeatureBits(0x12345678, 0xABCD), 0x1234ABCDu);
    EXPECT_EQ(handler.setFeatureBits(0x12345678, 0x1ABCD), 0x1234ABCDu);
    EXPECT_EQ(handler.splitFeatureBits(0x12345678), std::make_pair(0x12340000u, 0x5678u));
}

TEST(FeatureBitHandlerSoftware, HasNoFeatureBits)
{
    const FeatureBitHandlerSoftware handler;
    for (uint32_t w : {0u, 0x12345678u, 0xFFFFFFFFu}) {
        EXPECT_EQ(handler.getFeatureBits(w), 0u);
        EXPECT_EQ(handler.setFeatureBits(w, 0xFFFF), w);
        EXPECT_EQ(handler.splitFeatureBits(w), std::make_pair(w, 0u));
    }
}

TEST(FeatureBitHandler, SplitThenSetGivesTheFeatureSetBack)
{
    const FeatureBitHandlerDefault defaultHandler;
    const FeatureBitHandlerSoftware softwareHandler;
    for (const IfFeatureBitHandler* handler : {static_cast<const IfFeatureBitHandler*>(&defaultHandler),
                                               static_cast<const IfFeatureBitHandler*>(&softwareHandler)}) {
        for (uint32_t w : {0u, 1u, 0x8000FFFFu, 0xFFFFFFFFu, 0x0F0F0F0Fu}) {
            const auto [rest, bits] = handler->splitFeatureBits(w);
            EXPECT_EQ(handler->setFeatureBits(rest, bits), w);
            EXPECT_EQ(handler->getFeatureBits(w), bits);
        }
    }
}

TEST(CreateFeatureBitHandler, ChoosesByBoardTypeWord)
{
    EXPECT_EQ(createFeatureBitHandler(0x0200000B)->getFeatureBits(0xFFFFFFFF), 0u);
    for (uint32_t word : {0x02000006u, 0x02000010u, 0u})
        EXPECT_EQ(createFeatureBitHandler(word)->getFeatureBits(0x12345678), 0x5678u) << std::hex << word;
}

} // namespace feature_bit_handler_test
