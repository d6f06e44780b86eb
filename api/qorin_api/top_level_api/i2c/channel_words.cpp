/*
 * Supplies the channel-clock words for particular board parts and edits two enable bits in a
 * control word. The functions keep no state; the last one changes the word passed by reference.
 */
#include "qorin_api/top_level_api/i2c/channel_words.h"

#include "qorin_api/top_level_api/i2c/i2c_spi.h"

namespace channel_words_detail {

constexpr uint32_t kChannel0 = 0x00010000;
constexpr uint32_t kChannel4 = 0x00100000;
constexpr uint32_t kChannel10 = 0x04000000;
constexpr uint32_t kChannel11 = 0x08000000;

// Masks in unsigned arithmetic, so bit 31 of the word is carried through like the other bits.
int32_t withEnable(int32_t word, uint32_t bit, int32_t enable)
{
    const auto value = static_cast<uint32_t>(word);
    if (enable == 1)
        return static_cast<int32_t>(value & ~bit);
    if (enable == 0)
        return static_cast<int32_t>(value | bit);
    return word;
}

} // namespace channel_words_detail

using namespace channel_words_detail;

uint32_t I2C_ChannelWordAiGroup(int32_t channel)
{
    if (channel >= 0 && channel <= 3)
        return kChannel0;
    if (channel >= 4 && channel <= 7)
        return kChannel4;
    return 0;
}

uint32_t I2C_TedsChannelWord_5138LV()
{
    return kChannel11;
}

uint32_t I2C_TedsChannelWord_8652dSTG()
{
    return kChannel10;
}

uint32_t I2C_TedsChannelWord_8652dACC()
{
    return kChannel10;
}

uint32_t I2C_TedsChannelWord_8652MULTI(int32_t channel)
{
    return I2C_ChannelBit(static_cast<uint32_t>(channel));
}

int32_t setActiveLowEnableBits(int32_t, int32_t, int32_t first, int32_t second, int32_t& word)
{
    // The two bits are handled independently: word 0 with first 0 and second 1 becomes 0x00020000.
    word = withEnable(withEnable(word, 0x00020000, first), 0x00010000, second);
    return 0;
}
