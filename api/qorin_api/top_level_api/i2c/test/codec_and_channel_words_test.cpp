/*
 * Checks a codec's register writes on a fake bus, and the functions that turn channel numbers and
 * enable flags into words. The codec tests judge a call by the bus trace, where a refused call
 * leaves nothing. The word tests need no board.
 */
#include "qorin_api/top_level_api/i2c/channel_words.h"
#include "qorin_api/top_level_api/i2c/i2c_AK4452.h"

#include "chip_bus_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace codec_and_channel_words_test {

class Ak4452Codec : public ::testing::Test, public chip_test::ChipBusBoard {};

TEST_F(Ak4452Codec, AMapOfAnotherSizeIsRefusedUnsent)
{
    // 12 and 14 lie on either side of 13, and 0 is the empty map.
    for (const size_t size : {size_t {0}, size_t {12}, size_t {14}}) {
        const std::vector<i2c_ak4452::AK4452Reg> map(size);
        EXPECT_EQ(set_AK4452RegMap(0, 0x20, 0x1000000, map), ERR_PARAM_INVALID) << size;
    }
    EXPECT_EQ(bus.trace(), "");
}

TEST_F(Ak4452Codec, OnlyTheLowByteOfAValueIsSent)
{
    EXPECT_EQ(set_AK4452Reg(0, 0x20, 0x1000000, 5, {0x181, false}), 0);
    EXPECT_EQ(bus.trace(), "@01000000 S20 05 81P");
}

TEST(I2CChannelWords, WordsOfTheBoardParts)
{
    // Channels 0 to 3 share one word and 4 to 7 another, so the rows sit on the edges 3, 4, 7 and
    // 8. Outside the groups the answer is 0.
    const std::pair<int32_t, uint32_t> groups[] = {{0, 0x00010000}, {3, 0x00010000}, {4, 0x00100000},
                                                   {7, 0x00100000}, {8, 0},          {-1, 0}};
    for (const auto& [channel, word] : groups)
        EXPECT_EQ(I2C_ChannelWordAiGroup(channel), word) << channel;
    EXPECT_EQ(I2C_TedsChannelWord_5138LV(), 0x08000000u);
    EXPECT_EQ(I2C_TedsChannelWord_8652dSTG(), 0x04000000u);
    EXPECT_EQ(I2C_TedsChannelWord_8652dACC(), 0x04000000u);
    EXPECT_EQ(I2C_TedsChannelWord_8652MULTI(7), 0x00800000u);
    EXPECT_EQ(I2C_TedsChannelWord_8652MULTI(8), 0u);
}

TEST(I2CChannelWords, ActiveLowEnableBits)
{
    struct Case {
        int32_t first, second, before, after;
    };
    // first governs bit 17 and second bit 16, and a 1 clears the bit while a 0 sets it. So 1/0 on
    // an empty word gives 0x00010000.
    const Case cases[] = {
        {1, 0, 0x00000000, 0x00010000},
        {0, 1, 0x00030000, 0x00020000},
        {2, -1, 0x12345678, 0x12345678},
        {1, 1, -1, static_cast<int32_t>(0xFFFCFFFF)},
    };
    for (const Case& c : cases) {
        int32_t word = c.before;
        EXPECT_EQ(setActiveLowEnableBits(3, 9, c.first, c.second, word), 0);
        EXPECT_EQ(word, c.after) << c.first << "/" << c.second;
    }
}

} // namespace codec_and_channel_words_test
