#include "qorin_api/sim/one_wire/ds2430a.h"

#include "wire_script.h"

#include <gtest/gtest.h>

namespace ow_test::ds2430a_test {

using qorin_api_sim::ds2430a::Device;

TEST(Ds2430aDevice, MemoryWrapsWithinItsThirtyTwoBytes)
{
    Device chip(1);
    const std::vector<uint8_t> memory = counting(0x80, 32);
    EXPECT_EQ(chip.writeMemory(memory.data(), memory.size(), 0), 32U);
    play(chip, join({select(), writes({0xF0, 30}), reads({0x9E, 0x9F, 0x80, 0x81})}));
    // The scratchpad wraps as well; the key 0xA5 copies it, another key does not.
    play(chip, join({select(), writes({0x0F, 31, 0x01, 0x02}), select(), writes({0x55, 0x00}), {readNothing()}}));
    std::vector<uint8_t> read(32);
    chip.readMemory(read.data(), read.size(), 0);
    EXPECT_EQ(read, memory);
    play(chip, join({select(), writes({0x55, 0xA5}), {readNothing(), refusedWrite(0x00)}}));
    chip.readMemory(read.data(), read.size(), 0);
    EXPECT_EQ(read[31], 0x01);
    EXPECT_EQ(read[0], 0x02);
    EXPECT_EQ(read[1], 0x81); // read memory loaded the rest of the scratchpad
}

TEST(Ds2430aDevice, ApplicationRegisterLocksOnce)
{
    Device chip(1);
    EXPECT_FALSE(chip.isAppRegisterLocked());
    play(chip, join({select(), writes({0x99, 0x06, 0xA1, 0xA2, 0xA3}), select(), writes({0xC3, 0x06}),
                     reads({0xA1, 0xA2, 0xA3})}));
    play(chip, join({select(), writes({0x5A, 0xA5}), select(), writes({0x66, 0x00}), reads({0xFC, 0xFF})}));
    EXPECT_TRUE(chip.isAppRegisterLocked());
    uint8_t reg[8] = {};
    chip.readAppRegister(reg, 8, 0);
    EXPECT_EQ(reg[6], 0xA1);
    EXPECT_EQ(reg[7], 0xA2);
    EXPECT_EQ(reg[0], 0xA3);
    // Locked: a second copy and lock goes straight to done, a write into the scratchpad no
    // longer shows, since the read copies the register first.
    play(chip, join({select(), writes({0x99, 0x06, 0x00}), select(), writes({0x5A}), {readNothing(), refusedWrite(0xA5)}}));
    play(chip, join({select(), writes({0xC3, 0x06}), reads({0xA1})}));
    chip.readAppRegister(reg, 8, 0);
    EXPECT_EQ(reg[6], 0xA1);
    // A status validation byte other than 0 reads nothing.
    play(chip, join({select(), writes({0x66, 0x01}), reads({0xFF})}));
    chip.unlockAppRegister();
    EXPECT_FALSE(chip.isAppRegisterLocked());
}

TEST(Ds2430aDevice, UnknownCommandIsRefused)
{
    Device chip(1);
    play(chip, join({select(), {refusedWrite(0x33)}}));
    EXPECT_EQ(chip.romState(), qorin_api_sim::onewire::BaseDevice::RomState::WaitingForRomCommand);
}

} // namespace ow_test::ds2430a_test
