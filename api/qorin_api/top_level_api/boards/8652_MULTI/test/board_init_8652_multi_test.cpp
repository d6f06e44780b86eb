/*
 * Checks the ADC reset and board initialisation of the standard and custom A boards by reading
 * back the I2C frames and register writes recorded by a fake bus. The reset fixture sets the
 * stored control words, runs a reset and compares the expander images, the stored words and the
 * pauses. The init fixture builds on it and adds a view of the PCA9554 writes. Since frames carry
 * the channel word that was selected when they were sent, each helper can pick out the traffic of
 * one segment.
 */
#include "qorin_api/top_level_api/boards/8652_MULTI/adc_reset_8652_multi.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/board_init_8652_multi.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace multi8652_init_test {

using boards_8652_multi::initQorin_8652MULTI;
using boards_8652_multi::initQorin_8652MULTI_A;

// The plugin board's bus, with the TCA6424 of one channel word not acknowledging.
class RefusingBus : public qn_testing::FakeI2cBus {
public:
    using FakeI2cBus::FakeI2cBus;
    // While empty it compares unequal to every word, so the bus then behaves like the plain fake.
    std::optional<uint32_t> refusedWord;

    uint32_t registerWrite(void* handle, uint32_t bar, uint32_t offset, uint32_t data) override
    {
        // Remembers the selected segment, since the byte writes below do not say which channel
        // they go to. The write is still passed on.
        if (bar == 1 && offset == kChannelClockRegister)
            word_ = data;
        return FakeI2cBus::registerWrite(handle, bar, offset, data);
    }
    uint32_t writeByteI2C(void* handle, uint8_t data, I2cWriteForm form) override
    {
        // Matches only the address byte, sent with a start and no stop, with the read/write bit
        // masked off. Returning here keeps the refused transfer out of the recorded frames.
        if (form == I2cWriteForm::startNoStop && (data & 0xFE) == 0x44 && refusedWord == word_)
            return 513;
        return FakeI2cBus::writeByteI2C(handle, data, form);
    }

private:
    uint32_t word_ = 0;
};

// Three channels are enough to show that a failure on the middle one leaves its neighbours alone.
class Multi8652Reset : public ::testing::Test {
protected:
    explicit Multi8652Reset(int channels = 3) : board(channels) {}
    static uint32_t word(int channel) { return 0x10000u << channel; }
    std::vector<uint32_t> images(int channel) const
    {
        std::vector<uint32_t> values;
        // Collects full output images: address 0x44, command 0x84 for an auto-incrementing write
        // from output port 0, then three bytes, lowest first. The bytes 00 84 00 read back as
        // 0x8400.
        for (const auto& frame : bus.frames())
            if (frame.channel == word(channel) && frame.bytes.size() == 5 && frame.bytes[0] == 0x44 &&
                frame.bytes[1] == 0x84)
                values.push_back(frame.bytes[2] | frame.bytes[3] << 8 | static_cast<uint32_t>(frame.bytes[4]) << 16);
        return values;
    }
    // A reference into the board record, so tests can both preset and check the stored word.
    uint32_t& shadow(int channel) { return board.record().m_ai_control_words.at(static_cast<size_t>(channel)); }

    // Order matters: the bus is built after the board whose bus it replaces, and is destroyed
    // before it.
    plugin_test::PluginBoard board;
    RefusingBus bus {DevGetBackendMode()}; // replaces the board's bus while it lives
};

TEST_F(Multi8652Reset, BothPassesOfEachVariant)
{
    struct Case {
        bool standard;
        uint32_t shadow;
        uint32_t reset;
        uint32_t restored;
    };
    // The reset image is the stored word with the variant's pattern toggled and bit 20 low; the
    // restored word is the stored one with bit 20 high. In the third case 0x8400 toggled with
    // 0x8400 gives 0, and the restored word is 0x108400.
    for (const Case& c : {Case {true, 0x00100000, 0x00008400, 0x00100000}, Case {false, 0x00100000, 0x00C08404, 0x00100000},
                          Case {true, 0x00008400, 0x00000000, 0x00108400}}) {
        bus.clearTrace();
        bus.clearLog();
        for (int channel = 0; channel < 3; ++channel)
            shadow(channel) = c.shadow;
        const int result = c.standard ? ADCReset_8652_MULTI_STD().ADCReset(0) : ADCReset_8652_MULTI_S1().ADCReset(0);
        EXPECT_EQ(result, 0);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(images(channel), (std::vector<uint32_t> {c.reset, c.restored})) << channel << " " << std::hex << c.shadow;
            EXPECT_EQ(shadow(channel), c.restored);
        }
        // Bit 5 goes up, bit 31 joins it, bit 5 drops, then bit 31 drops. The sequence runs once
        // per reset, not once per channel.
        EXPECT_EQ(bus.writesTo(1, 124), (std::vector<uint32_t> {0x20, 0x80000020, 0x80000000, 0}));
    }
}

TEST_F(Multi8652Reset, PausesOfTheVariants)
{
    EXPECT_EQ(ADCReset_8652_MULTI_STD().ADCReset(0), 0);
    EXPECT_EQ(board.sleeps.sleeps(), (std::vector<uint32_t> {10, 10, 20}));
    EXPECT_EQ(ADCReset_8652_MULTI_S1().ADCReset(0), 0);
    // The recorder is not emptied in between, so the second list holds the standard board's three
    // pauses followed by the custom board's two.
    EXPECT_EQ(board.sleeps.sleeps(), (std::vector<uint32_t> {10, 10, 20, 10, 10}));
}

TEST_F(Multi8652Reset, RegisterFailuresStillRestoreTheChannels)
{
    // An unreadable register must not be written, yet the channels still have to come out of
    // reset.
    bus.failReads(1, 124);
    shadow(1) = 0x00100000;
    EXPECT_EQ(ADCReset_8652_MULTI_STD().ADCReset(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(images(1), (std::vector<uint32_t> {0x8400, 0x100000})) << "out of reset although the register failed";
    EXPECT_TRUE(bus.writesTo(1, 124).empty());
}

TEST_F(Multi8652Reset, OneFailingExpanderLeavesTheOthersRestored)
{
    bus.refusedWord = word(1);
    const int result = ADCReset_8652_MULTI_STD().ADCReset(0);
    EXPECT_GT(result, 0);
    // Tells the expander's bus error apart from the code that a failing reset register gives.
    EXPECT_NE(result, ERR_INTERNAL_ERROR);
    EXPECT_EQ(images(0), (std::vector<uint32_t> {0x8400, 0x100000}));
    EXPECT_EQ(images(2), (std::vector<uint32_t> {0x8400, 0x100000}));
    EXPECT_TRUE(images(1).empty());
    // The stored word is restored even though no image reached this expander.
    EXPECT_EQ(shadow(1), 0x100000u);
}

class Multi8652Init : public Multi8652Reset {
protected:
    // Register 1 of a PCA9554 holds the outputs and register 3 the directions, where a 0 bit means
    // output. The device number selects the address: device 1 answers at 0x72.
    std::vector<uint8_t> pca9554(uint32_t channelWord, int device, uint8_t reg = 1) const
    {
        std::vector<uint8_t> values;
        for (const auto& frame : bus.frames())
            if (frame.channel == channelWord && frame.bytes.size() == 3 && frame.bytes[0] == 0x70 + 2 * device &&
                frame.bytes[1] == reg)
                values.push_back(frame.bytes[2]);
        return values;
    }
};

TEST_F(Multi8652Init, StandardBoard)
{
    shadow(1) = 0x123;
    initQorin_8652MULTI(0);
    EXPECT_EQ(pca9554(word(0), 0), (std::vector<uint8_t> {0x00, 0x01, 0x02, 0x00})) << "the routing expander's pulses";
    // All eight pins are outputs during the pulses; afterwards the upper four become inputs.
    EXPECT_EQ(pca9554(word(0), 0, 3), (std::vector<uint8_t> {0x00, 0xF0}));
    for (const int device : {0, 1, 3}) {
        EXPECT_EQ(pca9554(0x4000000, device, 3), std::vector<uint8_t> {0x00}) << device;
        ASSERT_FALSE(pca9554(0x4000000, device).empty());
        // Only the first output write is compared, because channel LED writes follow on device 1.
        EXPECT_EQ(pca9554(0x4000000, device).front(), 0xFF) << device;
    }
    EXPECT_EQ(shadow(1), 0x100000u) << "cleared, then restored by the ADC reset";
    EXPECT_EQ(images(1), (std::vector<uint32_t> {0x8400, 0x100000}));
    for (int channel = 0; channel < 3; ++channel) {
        bool poweredUp = false;
        // Looks for the DAC's power command 0x20 with both channel bits set in the last byte. The
        // frame may come anywhere in the trace.
        for (const auto& frame : bus.frames())
            poweredUp |= frame.channel == word(channel) && frame.bytes.size() == 4 && frame.bytes[0] == 0x1E &&
                         frame.bytes[1] == 0x20 && frame.bytes[3] == 0x03;
        EXPECT_TRUE(poweredUp) << channel;
    }
}

TEST_F(Multi8652Init, CustomABoardLeavesTheBoardExpandersAlone)
{
    shadow(1) = 0x123;
    initQorin_8652MULTI_A(0);
    for (const auto& frame : bus.frames())
        EXPECT_NE(frame.bytes.front() & 0xF0, 0x70) << "no PCA9554 on " << std::hex << frame.channel;
    // This variant does not clear the stored word first, so 0x123 takes part in the toggling: the
    // reset image is 0xC08527.
    EXPECT_EQ(images(1), (std::vector<uint32_t> {(0x123u ^ 0xC08404u), 0x100123u}));
}

class Multi8652InitWithoutChannels : public Multi8652Init {
protected:
    // Runs after the base fixture has built its three channels, so only the count in the record is
    // zero.
    Multi8652InitWithoutChannels() { board.record().m_channel_counts.ai = 0; }
};

TEST_F(Multi8652InitWithoutChannels, StandardBoardStillSetsUpItsExpanders)
{
    initQorin_8652MULTI(0);
    EXPECT_TRUE(pca9554(word(0), 0).empty()) << "the pulses belong to channel 0";
    // The all-output setting written before the pulses is missing as well; only the final
    // direction is left.
    EXPECT_EQ(pca9554(word(0), 0, 3), std::vector<uint8_t> {0xF0});
    EXPECT_EQ(pca9554(0x4000000, 1), std::vector<uint8_t> {0xFF}) << "no channel LED";
    // The reset register still gets its full sequence without a channel.
    EXPECT_EQ(bus.writesTo(1, 124).size(), 4u);
}

} // namespace multi8652_init_test
