/*
 * Checks two register updates against the bus of the board fixture: the DI bus enable word, made
 * from groups of used discrete channels, and the stream enable word, made from two bits per analog
 * channel. A test edits the board record, runs the updater and compares the words the bus logged.
 * The updaters take the settings from the record at the call, so one object can be run again after
 * a change.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdatedi_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/update_stream_data_en_47xx_ao_reg.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>

namespace di_stream_enable_47xx_ao_test {

using namespace qorin_47xx_ao;
using Words = std::vector<uint32_t>;

constexpr uint32_t kDioBusEnable = 0x40A0;
constexpr uint32_t kStreamDataEnable = 0x90;

class Ao47xxDioBus : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    std::array<uint8_t, 2> busFlags() { return {record().m_di_bus[0].enabled, record().m_di_bus[1].enabled}; }
    paramupdatedi::UpdateDI_47xx_ao updater;
};

TEST_F(Ao47xxDioBus, GroupsOfTheUsedChannels)
{
    // Channel 10 gives bit 1 and channel 17 bit 2, so {2, 12, 18} sets three bits: 1 + 2 + 4 = 7.
    // Bits 0 and 2 have a flag in the record and bit 1 has none, which is why channel 10 alone
    // leaves both flags at 0.
    const struct {
        std::vector<int> used;
        uint8_t usedByte;
        uint32_t value;
        std::array<uint8_t, 2> flags;
        BOARD_CHANNEL_CONFIG state;
    } rows[] = {
        {{10}, 1, 2, {0, 0}, {1, 1}},
        {{17}, 1, 4, {0, 1}, {1, 1}},
        {{2, 12, 18}, 1, 7, {1, 1}, {3, 1}},
        {{}, 1, 0, {0, 0}, {0, 0}},
        {{0, 9, 19}, 2, 0, {0, 0}, {0, 0}}, // a Used byte that is not exactly 1
    };
    for (const auto& row : rows) {
        bus.clearLog();
        record().m_channel_counts.dio = 20;
        // Both flags start at 1, so a row that expects 0 proves that the update clears them.
        record().m_di_bus = {{{1}, {1}}};
        for (auto& channel : record().m_di_channels)
            channel.used = 0;
        for (const int c : row.used)
            record().m_di_channels[static_cast<size_t>(c)].used = row.usedByte;
        EXPECT_EQ(updater.updateHardware(0), 0);
        EXPECT_EQ(writes(kDioBusEnable), Words {row.value});
        EXPECT_EQ(busFlags(), row.flags);
        EXPECT_EQ(updater.getChannelConfig(0), row.state);
    }
    // The channel count bounds the scan: channel 3 is marked used, but with a count of 0 it adds
    // no bit.
    record().m_channel_counts.dio = 0;
    record().m_di_channels[3].used = 1;
    bus.clearLog();
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(writes(kDioBusEnable), Words {0}) << "no DI channel";
}

TEST_F(Ao47xxDioBus, AnUnconfirmedBusEnableWriteIsAnError)
{
    record().m_channel_counts.dio = 20;
    record().m_di_channels[2].used = 1;
    bus.failWrites(1, kDioBusEnable);
    EXPECT_EQ(updater.updateHardware(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(busFlags(), (std::array<uint8_t, 2> {1, 0}));
}

class Ao47xxStreamEnable : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    void output(int c, uint32_t used, uint32_t mode)
    {
        channel(c).Used = used;
        channel(c).Mode = mode;
    }
    paramupdateai::UpdateStreamDataEn_47xx_AO_Reg updater {0};
};

TEST_F(Ao47xxStreamEnable, TwoBitsPerStreamingChannelByResolution)
{
    output(0, 1, kStreamOutput);
    output(1, 1, kFunctionGenerator);
    output(2, 0, kStreamOutput);
    output(3, 1, kStreamOutput);
    // Channels 0 and 3 stream, so their pairs are bits 0-1 and 6-7. The pair is 01 at 24 bits
    // (0x01 + 0x40 = 0x41), 11 at 32 and 10 at 16; at 20 bits it is 00 and the call still answers
    // 0. Channel 1 plays a generator and channel 2 is unused, so neither adds bits.
    for (const auto& [resolution, mask] : {std::pair {24u, 0x41u}, std::pair {32u, 0xC3u}, std::pair {16u, 0x82u},
                                           std::pair {20u, 0u}}) {
        record().m_sample_rates[1].resolution = resolution;
        EXPECT_EQ(updater.updateStreamDataEn(), 0);
        EXPECT_EQ(bus.value(1, kStreamDataEnable), mask) << resolution;
    }
    output(0, 1, kConstOutput);
    output(3, 1, kModeOff);
    record().m_sample_rates[1].resolution = 24;
    EXPECT_EQ(updater.updateStreamDataEn(), 0);
    EXPECT_EQ(writes(kStreamDataEnable).back(), 0U) << "no stream: 0 is written";
}

TEST_F(Ao47xxStreamEnable, ChannelsBeyondTheRegisterAndFailures)
{
    record().m_channel_counts.ai = 20;
    record().m_sample_rates[1].resolution = 32;
    // Two bits each let 16 channels fill the 32-bit register: channel 15 owns bits 30-31, while
    // channel 16 is left out without an error.
    output(15, 1, kStreamOutput);
    output(16, 1, kStreamOutput);
    EXPECT_EQ(updater.updateStreamDataEn(), 0);
    EXPECT_EQ(bus.value(1, kStreamDataEnable), 0xC0000000u);
    bus.failWrites(1, kStreamDataEnable);
    EXPECT_EQ(updater.updateStreamDataEn(), ERR_INTERNAL_ERROR);
    deviceTable().count = 0;
    EXPECT_EQ(paramupdateai::UpdateStreamDataEn_47xx_AO_Reg(5).updateStreamDataEn(), ERR_BOARD_NOT_FOUND);
}

} // namespace di_stream_enable_47xx_ao_test
