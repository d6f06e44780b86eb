// The 7324 dV board's CAN termination and counter inputs.

#include "qorin_api/top_level_api/boards/7324_DLV/board_family_7324_dlv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_can_7324_dv.h"
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_cnt_7324_dlv.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace side_7324_test {

using plugin_test::PluginBoard;

constexpr uint32_t kExpanderWord = 0x10000;
constexpr uint32_t kNotUsed = 0x7FFFFC00;
// The polarity is inverted: a set bit 20 means termination off, so a termination setting of 1
// leads to a cleared bit.
constexpr uint32_t kTerminationOff = 1u << 20;

const char* const kFamilyIdLed = "<BoardSetup><BaseBoard><IdLedType>IdLed_7324_DLV</IdLedType></BaseBoard></BoardSetup>";

// Channel 2 is the one changed, but the expectation covers all 16 control words, because the
// setting has to reach every word and not just the addressed channel's.
TEST(Qorin7324dVTermination, BitTwentyInTheImageAndEveryChannelsWord)
{
    const struct {
        int32_t termination;
        bool off;
    } cases[] = {{1, false}, {0, true}, {static_cast<int32_t>(kNotUsed), true}};
    // The third case shows that the not-used value counts as off, just like 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.termination);
        PluginBoard board(16);
        board.record().m_can_channels[2].termination = c.termination;
        // Each word gets its own low bit, so the OR over 16 channels is 0xFFFF. Bit 20 starts as
        // the opposite of the expected result, so an update that leaves the words alone fails in
        // both directions. The expected images are 0xFFFF for termination 1 and 0x10FFFF for the
        // other two cases.
        for (int ch = 0; ch < 16; ++ch)
            board.record().m_ai_control_words[static_cast<size_t>(ch)] = (1u << ch) | (c.off ? 0 : kTerminationOff);
        param_update_can::Qorin7324dV updater;
        EXPECT_EQ(updater.updateTermination(0, 2), 0);
        const std::vector<uint32_t> images = board.expanderImages(kExpanderWord);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0], 0xFFFFu | (c.off ? kTerminationOff : 0)) << "the channels' OR, no LED bits";
        for (int ch = 0; ch < 16; ++ch)
            EXPECT_EQ(board.record().m_ai_control_words[static_cast<size_t>(ch)], (1u << ch) | (c.off ? kTerminationOff : 0));

        // An unchanged setting is still written again: the list grows to two equal images.
        EXPECT_EQ(updater.updateTermination(0, 2), 0);
        EXPECT_EQ(board.expanderImages(kExpanderWord), (std::vector<uint32_t> {images[0], images[0]})) << "twice the same";
    }
}

TEST(Qorin7324dVTermination, TheFamilyIdLedStateAndABoardWithoutChannels)
{
    // Declared before the board, the registration is destroyed after it and so covers the board's
    // whole life.
    const qn_testing::ScopedBoardPlugins plugins({boards_7324_dlv::boardFamily()});
    PluginBoard board(0, kFamilyIdLed);
    param_update_can::Qorin7324dV updater;
    // Off comes first and on second: 0x500000 is bit 22 plus bit 20, 0x400000 is bit 22 alone.
    board.record().m_can_channels[0].termination = 0;
    EXPECT_EQ(updater.updateTermination(0, 0), 0);
    board.record().m_can_channels[0].termination = 1;
    EXPECT_EQ(updater.updateTermination(0, 0), 0);
    // Bits 22-23 as 01; bit 20 follows the setting without any channel word to carry it.
    EXPECT_EQ(board.expanderImages(kExpanderWord), (std::vector<uint32_t> {0x500000, 0x400000}));
}

TEST(Qorin7324dVTermination, RefusedChannelsAndAFailedWrite)
{
    PluginBoard board(4);
    param_update_can::Qorin7324dV updater;
    // With four channels, -1 and 4 are the nearest values outside the valid range 0 to 3.
    for (const int channel : {-1, 4})
        EXPECT_EQ(updater.updateTermination(0, channel), ERR_CAN_CHANNEL_NOT_VALID) << channel;
    // No byte on the bus shows that the channel check comes before any hardware access.
    EXPECT_EQ(board.bus.byteCalls(), 0);

    board.record().m_can_channels[3].termination = 0;
    // The bus fails only from here on, after the refusals were checked on a working one. Channel 3
    // is updated but word 1 is examined, so the record must be changed in the other channels'
    // words even though the write fails.
    board.bus.failAll();
    EXPECT_EQ(updater.updateTermination(0, 3), ERR_SET_VALUE);
    EXPECT_EQ(board.record().m_ai_control_words[1] & kTerminationOff, kTerminationOff)
        << "the words carry the setting for the next analog update";
}

// Gives the 16-channel board a set of backends whose counter factory makes the 7324 updater, so
// that getCntInputSelect works with that updater's tables.
class Counter7324Inputs : public ::testing::Test {
protected:
    Counter7324Inputs()
    {
        BackendFactories factories;
        factories.channelUpdateCnt = [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCnt7324dLV>(); };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board.board().setBackends(backends);
    }
    PluginBoard board {16};
};

// The expected byte is the same for channels -1 to 3. Inversion adds 0x40 to a mapped source: 21
// gives 0x81 plain and 0xC1 inverted. An inversion of kNotUsed acts as inverted, as source 20 with
// 0xC0 shows, while a source of kNotUsed gives 0x40 with either inversion value.
TEST_F(Counter7324Inputs, SelectorBytesOfTheFourCounters)
{
    const struct {
        uint32_t source, inversion;
        uint8_t byte;
    } cases[] = {
        {21, 0, 0x81},       {21, 1, 0xC1},         {kNotUsed, 0, 0x40}, {kNotUsed, 1, 0x40}, {12, 1, 0x40},
        {240, 0, 0x00},      {10, 0, 0x8A},         {14, 1, 0xCE},       {20, kNotUsed, 0xC0}, {22, 0, 0x82},
        {31, 0, 0x93},       {40, 1, 0xD7},         {41, 0, 0x9D},       {42, 1, 0xCF},       {32, 0, 0x00}, // DI1
    };
    for (int channel = -1; channel <= 3; ++channel)
        for (const auto& c : cases)
            EXPECT_EQ(getCntInputSelect(0, channel, c.source, c.inversion), c.byte)
                << "channel " << channel << " source " << c.source << " inversion " << c.inversion;
    // The 0 for a channel without a table equals the byte of sources 240 and 32, so the value
    // alone does not tell the cases apart.
    EXPECT_EQ(getCntInputSelect(0, 4, 21, 0), 0) << "no table for channel 4";
    EXPECT_TRUE(param_update_cnt::ChannelUpdateCnt7324dLV().getSourceSelectMap(4).empty());
}

} // namespace side_7324_test
