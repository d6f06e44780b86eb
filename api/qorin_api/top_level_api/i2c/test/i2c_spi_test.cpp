/*
 * Covers the selection of an I2C clock channel and the register reads and multiplexer calls that
 * take such a channel word. The first tests use a recording backend and look at raw register reads
 * and writes. The later ones run on ChipBusBoard, whose bus shows whether a chip was addressed, or
 * on a scripted access object. The timeout test replaces the steady clock, so time moves only when
 * the code sleeps.
 */
#include "qorin_api/top_level_api/i2c/i2c_spi.h"

#include "chip_bus_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

namespace i2c_spi_test {

int fakeNowMs = 0;
int fakeSteadyMs()
{
    return fakeNowMs;
}

class I2CSetChnClkSourceTest : public ::testing::Test {
protected:
    // The old mode is read in the initializer list, before the body switches to the simulator;
    // read later, it would restore the wrong mode.
    I2CSetChnClkSourceTest() : previousMode_(DevGetBackendMode())
    {
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        deviceTable().count = 1;
        table.record(0).DrvHandle = reinterpret_cast<void*>(1);
    }
    // The mode and simulationActive are global, so a value left behind would change how later
    // tests run.
    ~I2CSetChnClkSourceTest() override
    {
        DevSetBackendMode(previousMode_);
        simulationActive = false;
    }

    // Collects the written words in call order and also checks that each write went to register
    // 0x50 of bar 1. Those checks run only in tests that call this.
    std::vector<uint64_t> writes() const
    {
        std::vector<uint64_t> words;
        for (const auto& call : backend.calls())
            if (call.operation == "registerWrite") {
                EXPECT_EQ(call.arguments[1], 1u);
                EXPECT_EQ(call.arguments[2], 0x50u);
                words.push_back(call.arguments[3]);
            }
        return words;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend backend{DEV_BACKEND_SIMULATOR};
    qn_testing::FakeSleepContext sleeps;

private:
    int previousMode_;
};

TEST(I2CChannelBitTest, ChannelsZeroToSevenOnly)
{
    // The bit is 16 + channel, so 0 gives 0x00010000 and 7 gives 0x00800000. The cast turns -1
    // into the largest uint32_t, which falls under the same upper limit as 8.
    EXPECT_EQ(I2C_ChannelBit(0), 0x00010000u);
    EXPECT_EQ(I2C_ChannelBit(7), 0x00800000u);
    EXPECT_EQ(I2C_ChannelBit(8), 0u);
    EXPECT_EQ(I2C_ChannelBit(static_cast<uint32_t>(-1)), 0u);
}

TEST_F(I2CSetChnClkSourceTest, RefusesWordsThatAreNotOneChannelBit)
{
    // The words cover no bit, two channel bits, one bit outside the accepted ones, and a valid bit
    // with a stray low or high one.
    for (uint32_t word : {0u, 0x00030000u, 0x10000000u, 0x04000001u, 0x84000000u}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(I2C_SetChnClkSource(0, word), 12121212);
    }
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(I2CSetChnClkSourceTest, WritesAValidWordToTheChannelClockRegister)
{
    EXPECT_EQ(I2C_SetChnClkSource(0, 0x00010000), 0);
    EXPECT_EQ(I2C_SetChnClkSource(0, 0x08000000), 0);
    EXPECT_EQ(writes(), (std::vector<uint64_t>{0x00010000, 0x08000000}));
    EXPECT_TRUE(sleeps.sleeps().empty());
}

TEST_F(I2CSetChnClkSourceTest, FiveRefusedWritesGiveSetValueAfterFivePauses)
{
    // The backend's 513 is not passed on; the caller gets 776. A pause follows the fifth write
    // too, so there are as many pauses as writes.
    backend.setAnswer("registerWrite", 513);
    EXPECT_EQ(I2C_SetChnClkSource(0, 0x02000000), 776);
    EXPECT_EQ(writes().size(), 5u);
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t>(5, 5)));
}

TEST_F(I2CSetChnClkSourceTest, BusyChannelSwitchTimesOutOnRealBoards)
{
    table.record(0).m_board_type = 0x020D7324;
    // Bit 31 set means the switch is still busy; the idle test below answers 0.
    backend.setResults("registerRead", {0x80000000});
    fakeNowMs = 0;
    const auto previous = uni::setSteadyMsSource(&fakeSteadyMs);
    // Takes over from the fixture's sleeps and moves the fake clock by the time slept. Without it
    // the clock would stand at 0 and the 100 ms limit would never be reached.
    struct AdvancingSleep : qn_testing::FakeSleepContext {
        void sleepMs(uint32_t ms) const override { fakeNowMs += static_cast<int>(ms); }
    } advancing;
    EXPECT_EQ(I2C_SetChnClkSource(0, 0x02000000), 23232323);
    EXPECT_GE(fakeNowMs, 100);
    EXPECT_LE(fakeNowMs, 101);

    // Simulated boards stop after the first poll.
    simulationActive = true;
    // Drops the calls of the timed-out run, so the count below covers the second call alone.
    backend.clear();
    EXPECT_EQ(I2C_SetChnClkSource(0, 0x02000000), 0);
    size_t reads = 0;
    for (const auto& call : backend.calls())
        reads += call.operation == "registerRead";
    EXPECT_EQ(reads, 1u);
    // The time source is global and must be put back before the test ends. The checks above are
    // EXPECTs, so a failed one does not skip this line.
    uni::setSteadyMsSource(previous);
}

TEST_F(I2CSetChnClkSourceTest, IdleChannelSwitchEndsThePolling)
{
    table.record(0).m_board_type = 0x020D7324;
    backend.setResults("registerRead", {0});
    EXPECT_EQ(I2C_SetChnClkSource(0, 0x00020000), 0);
    // An idle switch still costs one sleep of 1 ms.
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t>{1}));
}

} // namespace i2c_spi_test

namespace i2c_spi_test::i2c_primitives_test {

class I2CRegisterPrimitives : public ::testing::Test, public chip_test::ChipBusBoard {};

TEST_F(I2CRegisterPrimitives, SixteenBitReadTakesTheFirstByteAsTheLowOne)
{
    uint16_t value = 0;
    // The bytes arrive as 34, 12 and give 0x12 * 256 + 0x34 = 0x1234.
    bus.answerReads({0x34, 0x12});
    EXPECT_EQ(I2C_ReadReg16B(0, 0x40, 0, &value, 0x04000000), 0);
    EXPECT_EQ(value, 0x1234);

    uint8_t byte = 0;
    bus.answerReads({0xA5});
    EXPECT_EQ(I2C_ReadReg8B(0, 0xE0, 2, &byte, 0x04000000), 0);
    EXPECT_EQ(byte, 0xA5);
}

TEST_F(I2CRegisterPrimitives, FailedReadsClearTheByteAndKeepTheWord)
{
    // The start values 0x77 and 0x7777 show what a failure does to the output: the 8-bit read sets
    // it to 0, the 16-bit read leaves it. A caller must go by the result, not by the value.
    uint8_t byte = 0x77;
    // A zero word is refused in each of the 25 attempts: the chip is never addressed.
    EXPECT_EQ(I2C_ReadReg8B(0, 0xE0, 2, &byte, 0), 775);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(bus.byteCalls(), 0);

    uint16_t word = 0x7777;
    bus.failAll();
    EXPECT_EQ(I2C_ReadReg16B(0, 0x40, 0, &word, 0x04000000), 775);
    EXPECT_EQ(word, 0x7777);
}

TEST_F(I2CRegisterPrimitives, NullOutputAnswersOneWithoutTransfer)
{
    EXPECT_EQ(I2C_ReadReg8B(0, 0xE0, 2, nullptr, 0x04000000), 1);
    EXPECT_EQ(I2C_ReadReg16B(0, 0xE0, 2, nullptr, 0x04000000), 1);
    EXPECT_EQ(bus.trace(), "");
}

TEST_F(I2CRegisterPrimitives, MultiplexerSwitchesThroughTheAccessObject)
{
    auto access = std::make_shared<chip_test::ScriptedI2CAccess>();
    installI2CAccess(access);
    // The 8-bit address is shifted right by one, so E0 and E1 both become 70. Channel 2 is sent as
    // 1 << 2 = 04. Channels 9 and -1 send 00, the same byte as deselecting, and still answer 0.
    EXPECT_EQ(selectChannel(0, 0xE0, 0x10000, 2), 0);
    EXPECT_EQ(selectChannel(0, 0xE0, 0x10000, 9), 0);
    EXPECT_EQ(selectChannel(0, 0xE1, 1, -1), 0);
    EXPECT_EQ(deselectChannels(0, 0xE0, 0x10000), 0);
    // One scripted failure gives one recorded call, so a failed deselection is not tried again.
    access->results = {-1};
    EXPECT_EQ(deselectChannels(0, 0xE0, 0x10000), -1) << "its result unchanged";
    EXPECT_EQ(access->calls, (std::vector<std::string> {"wb 70 04 @10000", "wb 70 00 @10000", "wb 70 00 @1",
                                                        "wb 70 00 @10000", "wb 70 00 @10000"}));

    installI2CAccess(nullptr);
    EXPECT_EQ(selectChannel(0, 0xE0, 0x10000, 2), ERR_INTERNAL_ERROR);
    EXPECT_EQ(deselectChannels(0, 0xE0, 0x10000), ERR_INTERNAL_ERROR);
}

} // namespace i2c_spi_test::i2c_primitives_test
