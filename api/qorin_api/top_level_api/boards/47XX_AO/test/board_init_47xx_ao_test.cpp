/*
 * Runs the family's board initialisation against the simulated I2C bus and registers, and judges
 * it by the traffic it leaves. The fixture base supplies an open board 0 with four output
 * channels, and a test may add the family's channel updater before the run. Helpers reduce the
 * recorded frames to multiplexer selections and expander direction writes, so order and counts can
 * be compared.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/board_init_47xx_ao.h"

#include "ao_47xx_board_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace board_init_47xx_ao_test {

using Bytes = std::vector<std::vector<uint8_t>>;

class Ao47xxBoardInit : public ::testing::Test, public ao_47xx_test::Ao47xxBoard {
protected:
    // Replaces the fixture's backends, which have no channel updater; to have an effect it must
    // run before the initialisation.
    void withUpdater()
    {
        BackendFactories factories;
        factories.channelUpdateAI = [](int board) {
            return std::make_shared<paramupdateai::ChannelUpdateAI_47xx_AO>(board);
        };
        installBackends(factories);
    }
    // The multiplexer controls written, in order, "E0:01" ...
    std::vector<std::string> selections() const
    {
        // A two-byte frame to 0xE0 or 0xE2 is a multiplexer address with its control byte; longer
        // frames belong to other chips.
        std::vector<std::string> found;
        for (const auto& frame : bus.frames())
            if (frame.bytes.size() == 2 && (frame.bytes[0] == 0xE0 || frame.bytes[0] == 0xE2))
                found.push_back(fmt::format("{:02X}:{:02X}", frame.bytes[0], frame.bytes[1]));
        return found;
    }
    size_t directionWrites() const
    {
        const Bytes frames = bus.framesTo(0x40);
        return static_cast<size_t>(std::count(frames.begin(), frames.end(), std::vector<uint8_t> {0x40, 0x03, 0x00}));
    }
};

TEST_F(Ao47xxBoardInit, FourChannelsBehindTheFirstMultiplexer)
{
    withUpdater();
    EXPECT_EQ(board_47xx_ao::initQorin_47xx_AO(0), 0);
    EXPECT_EQ(writes(0x140), std::vector<uint32_t> {0x100000}) << "one clock path reset";
    // Control bytes are 1 << channel, so channel 2 is E0:04. Without an updater each channel is
    // selected once and not released, as the last test shows; the second selection and the release
    // to 00 come with the updater.
    EXPECT_EQ(selections(), (std::vector<std::string> {"E0:01", "E0:01", "E0:00", "E0:02", "E0:02", "E0:00", "E0:04",
                                                       "E0:04", "E0:00", "E0:08", "E0:08", "E0:00"}));
    EXPECT_EQ(directionWrites(), 4U);
    EXPECT_EQ(bus.framesTo(0x20).size(), 8U) << "each channel's codec image and run";
    EXPECT_EQ(bus.port(0xE0, 0x08), 0x06);
}

TEST_F(Ao47xxBoardInit, EightChannelsAlsoBehindTheExpansionMultiplexer)
{
    record().m_channel_counts.ai = 8;
    withUpdater();
    EXPECT_EQ(board_47xx_ao::initQorin_47xx_AO(0), 0);
    std::vector<std::string> first;
    // Drops the releases and merges neighbouring repeats, leaving the order in which channels are
    // visited.
    for (const std::string& s : selections())
        if (s != "E0:00" && s != "E2:00" && (first.empty() || first.back() != s))
            first.push_back(s);
    // Channels 4-7 start again at control 01 on the second multiplexer: channel 6 is E2:04.
    EXPECT_EQ(first, (std::vector<std::string> {"E0:01", "E0:02", "E0:04", "E0:08", "E2:01", "E2:02", "E2:04", "E2:08"}));
    EXPECT_EQ(bus.port(0xE2, 0x04), 0x06);
    EXPECT_EQ(bus.value(1, 0x314), 0x01010101U) << "each expansion channel on its own high-resolution DAC";
}

TEST_F(Ao47xxBoardInit, AFailedSelectionSkipsOnlyItsChannel)
{
    withUpdater();
    // Control 0x04 is 1 << 2, hence channel 2.
    bus.refuseSelection(0xE0, 0x04);
    EXPECT_EQ(board_47xx_ao::initQorin_47xx_AO(0), ERR_SET_VALUE);
    EXPECT_EQ(directionWrites(), 3U);
    // The bus reports 0 for a port that was neither preset nor written.
    EXPECT_EQ(bus.port(0xE0, 0x04), 0x00) << "channel 2 got no start sequence";
    EXPECT_EQ(bus.port(0xE0, 0x08), 0x06) << "channel 3 still did";
}

TEST_F(Ao47xxBoardInit, WithoutTheFamilyUpdaterOrChannels)
{
    EXPECT_EQ(board_47xx_ao::initQorin_47xx_AO(0), 0);
    EXPECT_EQ(selections(), (std::vector<std::string> {"E0:01", "E0:02", "E0:04", "E0:08"})) << "the last stays selected";
    EXPECT_EQ(directionWrites(), 4U);
    EXPECT_TRUE(bus.framesTo(0x20).empty());

    // Empties what the first run recorded; its frames and its 0x140 write would otherwise count in
    // the checks below.
    bus.clearTrace();
    bus.clearLog();
    record().m_channel_counts.ai = 0;
    EXPECT_EQ(board_47xx_ao::initQorin_47xx_AO(0), 0);
    EXPECT_EQ(writes(0x140), std::vector<uint32_t> {0x100000});
    EXPECT_TRUE(bus.frames().empty());
}

} // namespace board_init_47xx_ao_test
