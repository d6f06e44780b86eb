/*
 * Checks the shift-register engine (data at offset 0x200, control at 0x204) and the DAC8568 engine
 * (data at 0x90, status and start at 0x94). Each transfer waits for its busy bit to clear, writes
 * the data, then writes the start. The registers are plain memory here, so a busy bit changes only
 * when a test presets it or the code writes the register. A counting clock lets the waits run out
 * without real time passing.
 */
#include "qorin_api/top_level_api/i2c/spi_engine.h"

#include "chip_bus_fixture.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace spi_engine_test {

int clockMs = 0;
// Every look at the clock costs a millisecond, so that every wait ends.
int tickingClock()
{
    return clockMs++;
}

class SerialEngines : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    // The clock source is global, so the previous one is kept and put back in the destructor.
    SerialEngines() : previousClock_(uni::setSteadyMsSource(&tickingClock))
    {
        clockMs = 0;
        record().m_channel_counts.ai = 8;
    }
    ~SerialEngines() override { uni::setSteadyMsSource(previousClock_); }

    std::vector<uint32_t> writesTo(uint32_t offset) const { return bus.writesTo(1, offset); }

private:
    uni::SteadyMsSource previousClock_;
};

TEST_F(SerialEngines, ShiftRegisterWriteStartsTheChannelsTransfer)
{
    // The register file keeps the start bit: the engine is made idle again before each write.
    bus.preset(1, 0x204, 0x00170000);
    EXPECT_EQ(ShiftReg_Write(0, 3, 0x14, false), 0);
    bus.preset(1, 0x204, 0x00170000);
    EXPECT_EQ(ShiftReg_Write(0, 100000, 0x14, true), 0);
    // The flag adds 0x20 to the data: 0x14 becomes 0x34. Channel 3 sets bit 3 of the control word
    // and 100000 sets all 16 channel bits; the start bit 0x10000000 is added and 0x00170000 is
    // kept.
    EXPECT_EQ(writesTo(0x200), (std::vector<uint32_t> {0x14, 0x34}));
    EXPECT_EQ(writesTo(0x204), (std::vector<uint32_t> {0x10170008, 0x1017FFFF}));
}

TEST_F(SerialEngines, ShiftRegisterWriteRefusesWhatItCannotAddress)
{
    for (const int board : {129, -1})
        EXPECT_EQ(ShiftReg_Write(board, 0, 0x14, false), ERR_BOARD_NOT_FOUND) << board;
    EXPECT_EQ(ShiftReg_Write(0, 8, 0x14, false), 0) << "at the AI channel count: nothing to do";
    for (const int channel : {16, -1, 99999})
        EXPECT_EQ(ShiftReg_Write(0, channel, 0x14, false), ERR_PARAM_INVALID) << channel;
    EXPECT_TRUE(bus.writes().empty());
    // Not even the busy bit may be read for a refused call.
    EXPECT_TRUE(bus.reads().empty());
}

TEST_F(SerialEngines, ShiftRegisterBusyForFiftyMillisecondsWritesNothing)
{
    bus.preset(1, 0x204, 0x10000000);
    EXPECT_EQ(ShiftReg_Write(0, 1, 0x14, false), ERR_SET_VALUE);
    EXPECT_TRUE(bus.writes().empty());
    // Each look at the clock adds 1 ms, so the upper bound leaves room for a few extra looks
    // around the 50 ms limit.
    EXPECT_GE(clockMs, 50);
    EXPECT_LE(clockMs, 55);
    EXPECT_FALSE(sleeps.sleeps().empty());
}

TEST_F(SerialEngines, AFailedDataWriteStillStartsTheTransfer)
{
    bus.failWrites(1, 0x200);
    EXPECT_EQ(ShiftReg_Write(0, 0, 0x14, false), ERR_SET_VALUE);
    // The error is reported, yet the start is still written once.
    EXPECT_EQ(writesTo(0x204).size(), 1u);
}

TEST_F(SerialEngines, ShiftRegisterInitSetsTheBitCount)
{
    // Bits 16 to 19 hold the count less one: 8 gives 7 and 1 gives 0. Both 0 and 16 give 15. The
    // all-ones preset shows which other bits are cleared.
    const std::pair<int, uint32_t> cases[] = {{8, 0xDE17FFFF}, {0, 0xDE1FFFFF}, {16, 0xDE1FFFFF}, {1, 0xDE10FFFF}};
    for (const auto& [bits, written] : cases) {
        bus.preset(1, 0x204, 0xFFFFFFFF);
        EXPECT_EQ(ShiftReg_Init(0, 5, bits), 0);
        EXPECT_EQ(bus.value(1, 0x204), written) << bits;
    }
    bus.failWrites(1, 0x204);
    EXPECT_EQ(ShiftReg_Init(0, 5, 8), ERR_SET_VALUE);
}

TEST_F(SerialEngines, Dac8568FrameAndStartCodeAfterTheEnginesOwnBusyBit)
{
    // The status is preset before each call because the start code just written stays in the
    // register and could read as busy; code 2 equals the accelerometer DAC's busy bit.
    bus.preset(1, 0x94, 0x10); // busy for the strain-gauge DACs only
    EXPECT_EQ(SPI_SetDAC8568(0, 0x13, 0x1AAAA), 0);
    bus.preset(1, 0x94, 0x02); // busy for the accelerometer DAC only
    EXPECT_EQ(SPI_SetDAC8568_STG_I(0, 3, 0xAAAA), 0);
    bus.preset(1, 0x94, 0x00);
    EXPECT_EQ(SPI_SetDAC8568_STG_V(0, 7, 0x0001), 0);
    // The channel sits in bits 20 to 23 and the value in bits 4 to 19. Channel 0x13 is cut to 3
    // and 0x1AAAA to AAAA, which gives 0x033AAAA0.
    EXPECT_EQ(writesTo(0x90), (std::vector<uint32_t> {0x033AAAA0, 0x033AAAA0, 0x03700010}));
    EXPECT_EQ(writesTo(0x94), (std::vector<uint32_t> {1, 2, 1}));
}

TEST_F(SerialEngines, Dac8568StillBusyAfterEightMillisecondsWritesNothing)
{
    const chip_test::DevLog log(4);
    bus.preset(1, 0x94, 0x12);
    EXPECT_EQ(SPI_SetDAC8568_STG_V(0, 0, 1), ERR_SET_VALUE);
    EXPECT_EQ(SPI_SetDAC8568(0, 0, 1), ERR_SET_VALUE);
    EXPECT_EQ(writesTo(0x90).size(), 0u);
    EXPECT_EQ(writesTo(0x94).size(), 0u);
    const std::vector<std::string> lines = log.messages();
    for (const char* text : {"TimeoutCondition", "Error on Timeout an Busy", " uint32 status = 0x00000000,",
                             " uint32 SPITimer.GetStatus() = 0x00000000,", "ERR_SET_VALUE (0x0308)"})
        EXPECT_TRUE(log.hasLineEnding(text)) << text;
    EXPECT_FALSE(log.hasLineEnding("BusyCleared"));
}

TEST_F(SerialEngines, FailedDacWritesAreAllMade)
{
    bus.failWrites(1, 0x90);
    EXPECT_EQ(SPI_SetDAC8568(0, 0, 1), ERR_SET_VALUE);
    EXPECT_EQ(writesTo(0x94), (std::vector<uint32_t> {1}));
}

} // namespace spi_engine_test
