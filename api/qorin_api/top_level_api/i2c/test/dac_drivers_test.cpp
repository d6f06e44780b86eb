/*
 * Checks the bytes that the DAC drivers put on the fake I2C bus, and that refused selectors or a
 * failed channel selection send none. The tests compare the trace with a text: the channel word
 * after @, S before the address byte, the data bytes in hex, and P at the end. The trace grows
 * across calls until clearTrace().
 */
#include "qorin_api/top_level_api/i2c/dac_drivers.h"

#include "chip_bus_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace dac_drivers_test {

class DacDrivers : public ::testing::Test, public chip_test::ChipBusBoard {};

TEST_F(DacDrivers, Dac7678DataWordsAndCommandBytes)
{
    struct Case {
        std::function<int32_t()> call;
        const char* bytes;
    };
    // Power words carry channel n in bit n + 5: channel 3 with mode 1 is 0x6000 + 0x0100, sent as
    // 61 00. Channel 8 stands for all eight (0xFF << 5 = 1F E0), and 9 sets no channel bit. DAC
    // values are 12 bits, left-aligned, so 0xABC and 0x1ABC both go out as AB C0.
    const Case cases[] = {
        {[] { return PowerUpDownDAC7678(0, 2, 0x08000000, 8, 0); }, "S94 40 1F E0P"},
        {[] { return PowerUpDownDAC7678(0, 2, 0x08000000, 8, 1); }, "S94 40 7F E0P"},
        {[] { return PowerUpDownDAC7678(0, 2, 0x08000000, 8, 2); }, "S94 40 1F E0P"},
        {[] { return PowerUpDownDAC7678(0, 2, 0x08000000, 3, 1); }, "S94 40 61 00P"},
        {[] { return PowerUpDownDAC7678(0, 2, 0x08000000, 9, 1); }, "S94 40 60 00P"},
        {[] { return PowerUpDownDAC7678(0, 0, 0x08000000, 0, 0); }, "S90 40 00 20P"},
        {[] { return SetIntRefDAC7678(0, 2, 0x08000000, false); }, "S94 80 00 00P"},
        {[] { return SetDAC7678(0, 2, 0x08000000, 3, 0xABC, 2); }, "S94 33 AB C0P"},
        {[] { return SetDAC7678(0, 2, 0x08000000, 3, 0xABC, 0); }, "S94 03 AB C0P"},
        {[] { return SetDAC7678(0, 2, 0x08000000, kDac7678AllChannels, 0x1ABC, 1); }, "S94 3F AB C0P"},
        {[] { return SetDAC7678(0, 2, 0x08000000, 12, 0xFFF, 1); }, "S94 30 FF F0P"},
    };
    for (const Case& c : cases) {
        bus.clearTrace();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(bus.trace(), std::string("@08000000 ") + c.bytes);
    }
}

TEST_F(DacDrivers, Dac7678AnswersAFailedSelectionAndSendsNothing)
{
    EXPECT_EQ(SetDAC7678(0, 2, 0, 3, 0xABC, 2), 12121212);
    // The channel word is written to register 0x50, so failing that write stops the call before
    // the chip is addressed.
    bus.failWrites(1, 0x50);
    EXPECT_EQ(PowerUpDownDAC7678(0, 2, 0x08000000, 8, 0), ERR_SET_VALUE);
    EXPECT_EQ(sleeps.sleeps().size(), 5u) << "the selection's own five tries";
    EXPECT_EQ(bus.byteCalls(), 0);
}

TEST_F(DacDrivers, Mcp4725SelectsInEveryAttemptAndAnswersTheLastFailure)
{
    // The top four bits of 0xF234 are dropped, because that place in the first byte holds the
    // chip's command and power-down bits.
    EXPECT_EQ(Set_MCP4725(0, 0xC0, 0x00400000, 0xF234), 0);
    EXPECT_EQ(bus.trace(), "@00400000 SC0 02 34P");
    bus.clearTrace();
    EXPECT_EQ(Set_MCP4725(0, 0xC0, 0x00400001, 0x1234), 12121212) << "the refused word, every attempt";
    EXPECT_EQ(bus.byteCalls(), 0);
}

TEST_F(DacDrivers, Ad56x7SelectorsOutOfRangeSendNothing)
{
    EXPECT_EQ(I2C_SetAD5667R(0, 0x1E, 0, 0x1234, 3, false), ERR_SET_VALUE);
    EXPECT_EQ(I2C_SetAD5667R(0, 0x1E, 3, 0x1234, 0, false), ERR_SET_VALUE);
    EXPECT_EQ(I2C_SetAD5667R(0, 0x1E, -1, 0x1234, 0, false), ERR_SET_VALUE);
    EXPECT_EQ(I2C_PowerUpDownAD5627R(0, 0x18, 3, true), ERR_SET_VALUE);
    EXPECT_EQ(bus.trace(), "");

    // Byte 17 holds command 2 in bits 5 to 3 and address 7, both DACs, in bits 2 to 0. One
    // selector 2 is thus sent as it is and the other becomes 7.
    EXPECT_EQ(I2C_SetAD5667R(0, 0x1E, 2, 0x1234, 2, false), 0);
    EXPECT_EQ(I2C_PowerUpDownAD5627R(0, 0x18, 2, false), 0);
    EXPECT_EQ(I2C_SetIntRefAD5627R(0, 0x1E, false), 0);
    EXPECT_EQ(bus.trace(), "S1E 17 12 34P S18 20 00 33P S1E 38 00 00P");
}

TEST_F(DacDrivers, TheGuardByteGetsAClosingFrameEvenAfterAFailedOne)
{
    // The low byte 5D with the last argument true brings the extra frame 30 00 00. The AD5627R
    // takes 12 bits, so its low byte goes out as 50 and can't be 5D.
    EXPECT_EQ(I2C_SetAD5667R(0, 0x1E, 0, 0x125D, 0, true), 0);
    EXPECT_EQ(bus.trace(), "S1E 00 12 5D S1E 30 00 00P");
    bus.clearTrace();
    EXPECT_EQ(I2C_SetAD5667R(0, 0x1E, 0, 0x125D, 0, false), 0);
    EXPECT_EQ(I2C_SetAD5627R(0, 0x18, 0, 0x125D, 0), 0) << "never guarded";
    EXPECT_EQ(bus.trace(), "S1E 00 12 5DP S18 00 12 50P");

    bus.clearTrace();
    bus.failNext(11);
    EXPECT_EQ(I2C_SetAD5667R(0, 0x1E, 1, 0x995D, 1, true), ERR_SET_VALUE);
    ASSERT_EQ(bus.frames().size(), 1u);
    // The data frame never got through, so the one recorded frame is the closing one, sent
    // although the call answers a failure.
    EXPECT_EQ(bus.frames()[0].bytes, (std::vector<uint8_t> {0x1E, 0x30, 0x00, 0x00}));
}

TEST_F(DacDrivers, Ad5667BothChannelsInOneFrame)
{
    // Here 5D is the high byte of the second value, followed by 01, and no closing frame appears.
    EXPECT_EQ(I2C_SetAD5667y(0, 0x1E, 0x04000000, 0x1234, 0x5D01, true), 0);
    EXPECT_EQ(bus.trace(), "@04000000 S1E 00 12 34 11 5D 01P");
    bus.clearTrace();
    EXPECT_EQ(I2C_SetAD5667y(0, 0x1E, 0, 0x1234, 0x015D, true), ERR_SET_VALUE) << "a zero word is refused";
    EXPECT_EQ(bus.byteCalls(), 0);
}

TEST_F(DacDrivers, PowerDownOutOfRangeStillWritesItsCallLine)
{
    // The log must be set up before the call. A refused call leaves no bus trace, so its lines are
    // the only sign of how far it got.
    const chip_test::DevLog log(3);
    EXPECT_EQ(I2C_PowerUpDownAD5627R(0, 0x18, 3, true), ERR_SET_VALUE);
    EXPECT_TRUE(log.hasLineEnding("Call"));
    EXPECT_FALSE(log.hasLineEnding(LookupErrorConstantText(ERR_SET_VALUE))) << "no error line";
}

} // namespace dac_drivers_test
