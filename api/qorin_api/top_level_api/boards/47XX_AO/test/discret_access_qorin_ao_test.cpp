/*
 * Checks how discrete outputs are switched through one register of the board. Setting or clearing
 * a channel, or all of them with the number 100000, reads the register, changes the bits concerned
 * and writes it back, while a group write skips the read and replaces the word. The tests vary
 * directions, the channel count and failing accesses, then compare the register and the bus log.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/discret_access_qorin_ao.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace discret_access_qorin_ao_test {

constexpr uint32_t kOutputs = 0x40AC;
constexpr int kAll = 100000;

// 20 discrete channels: 0-9 outputs, 10-11 inputs, 12-19 input/outputs; the register preset.
class Ao47xxDiscrete : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    Ao47xxDiscrete()
    {
        record().m_channel_counts.dio = 20;
        for (int i = 0; i < 20; ++i)
            record().m_di_channels[static_cast<size_t>(i)].Direction = i < 10 ? 2 : i < 12 ? 1 : 3;
        bus.preset(1, kOutputs, kPreset);
    }
    uint32_t reg() const { return bus.value(1, kOutputs); }

    static constexpr uint32_t kPreset = 0x00C00801; // bits 0, 11, 22, 23
    discret::DiscretQorinAO outputs {0};
};

TEST_F(Ao47xxDiscrete, SingleChannelsUseTheirBit)
{
    // From channel 12 on, the bit is the channel number plus 4: 13 is bit 17 and 19 is bit 23.
    // Channels below 12 use the bit of their own number.
    EXPECT_EQ(outputs.set(13), 0);
    EXPECT_EQ(reg(), kPreset | (1u << 17));
    EXPECT_EQ(outputs.clear(0, false), 0);
    EXPECT_EQ(reg(), (kPreset | (1u << 17)) & ~1u);
    EXPECT_EQ(outputs.set(19), 0);
    EXPECT_EQ(reg() & (1u << 23), 1u << 23);
}

TEST_F(Ao47xxDiscrete, EveryOutputAtOnceSkipsTheInputs)
{
    EXPECT_EQ(outputs.set(kAll), 0);
    // Channels 0-9 give 0x3FF and 12-19 give 0xFF0000. Input 10 stays 0, and bit 11 is set only
    // because the preset had it.
    EXPECT_EQ(reg(), 0x00FF03FFu | kPreset);
    EXPECT_EQ(outputs.clear(kAll, false), 0);
    EXPECT_EQ(reg(), 0x00000800u) << "input 11 keeps its bit";
    EXPECT_EQ(outputs.clear(kAll, true), 0);
    EXPECT_EQ(reg(), 0U);
}

TEST_F(Ao47xxDiscrete, InputsAreRefusedUnlessForced)
{
    bus.preset(1, kOutputs, 0x08);
    record().m_di_channels[3].Direction = 1;
    EXPECT_EQ(outputs.clear(3, false), ERROR_DI_DIRECTION_NOT_VALID);
    EXPECT_EQ(bus.writesTo(1, kOutputs), std::vector<uint32_t> {0x08}) << "written back unchanged";
    EXPECT_EQ(outputs.set(3), ERROR_DI_DIRECTION_NOT_VALID);
    EXPECT_EQ(outputs.clear(3, true), 0);
    EXPECT_EQ(reg(), 0U);
}

TEST_F(Ao47xxDiscrete, ChannelsWithoutABit)
{
    EXPECT_EQ(outputs.set(25), 0) << "beyond the 20 channels: written back unchanged";
    EXPECT_EQ(reg(), kPreset);
    record().m_channel_counts.dio = 40;
    // Channels 20-27 take bits 24-31, so 28 would need bit 32 and has none. Named alone, such a
    // channel is an error before any write; in a call for all channels it is passed over and the
    // call succeeds.
    for (size_t i = 20; i < 40; ++i)
        record().m_di_channels[i].Direction = 2;
    bus.clearLog();
    EXPECT_EQ(outputs.set(30), ERR_DI_CHANNEL_NOT_VALID);
    EXPECT_EQ(outputs.clear(28, true), ERR_DI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(bus.writes().empty());
    EXPECT_EQ(outputs.set(kAll), 0);
    EXPECT_EQ(reg(), 0xFFFF0BFFu) << "channels 0-27 reach the top bit, 28 and up are skipped";
}

TEST_F(Ao47xxDiscrete, AFailedReadWritesNothing)
{
    bus.failReads(1, kOutputs);
    EXPECT_EQ(outputs.set(1), ERR_GET_VALUE);
    EXPECT_EQ(outputs.clear(kAll, true), ERR_GET_VALUE);
    EXPECT_TRUE(bus.writes().empty());
}

TEST_F(Ao47xxDiscrete, AnUnconfirmedWrite)
{
    bus.failWrites(1, kOutputs);
    EXPECT_EQ(outputs.set(1), ERR_INTERNAL_ERROR);
    // As an input the channel now also raises the direction error, but the register is still
    // written back, and that failure replaces the earlier code.
    record().m_di_channels[1].Direction = 1;
    EXPECT_EQ(outputs.set(1), ERR_INTERNAL_ERROR) << "the later error wins";
    EXPECT_EQ(outputs.setGroup(0, 1), ERR_INTERNAL_ERROR);
}

TEST_F(Ao47xxDiscrete, GroupValuesHaveTheirOwnLayout)
{
    // Value bits 0-11 keep their place and value bits 12-17 go to register bits 24-29, so 0x3F000
    // becomes 0x3F000000. The preset's bits 11, 22 and 23 vanish because nothing is merged.
    EXPECT_EQ(outputs.setGroup(0, 0x0003F001), 0);
    EXPECT_EQ(reg(), 0x3F000001u);
    EXPECT_EQ(outputs.setGroup(0, -1), 0) << "every bit of the value";
    EXPECT_EQ(reg(), 0x3F000FFFu);
    bus.clearLog();
    EXPECT_EQ(outputs.setGroup(1, 0xFF), ERR_DI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(bus.writes().empty());
    EXPECT_TRUE(bus.reads().empty()) << "a group write does not read the register";
}

} // namespace discret_access_qorin_ao_test
