/*
 * Runs the board's init sequence against a simulated front end and judges it by the chip contents,
 * the log of I2C transfers, the recorded sleeps and the noted trim calls. The fixture builds a
 * board with eight, four or no channels and installs the high-speed updater; a test then presets
 * chips or refused transfers before it calls the init. With eight channels, channel 2 is found at
 * word 0x40000 port 1, and channels 5 and 7 at word 0x80000 ports 2 and 3. The final test checks
 * the family's registry row and runs its trim routines.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/board_family_73xx_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/board_init_73xx_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"

#include "hsmulti_calibration.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/test/noted_trim_routines.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/top_level_api/cal/cal_access_factory.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"
#include "qorin_api/top_level_api/updaters/update_can/can_updater_factory.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace hsmulti_init_test {

using boards_73xx_multi::initQorin_73xx_Multi;
using hsmulti_test::kIndicatorWord;
using paramupdateai::ChannelUpdateAI_HighSpeed_Multi;
using qn_testing::FrontEndI2cBus;

// Bits 6 and 20-22. Bit 23, the low-current bit, is not included, so a test adds it where the bit
// should survive.
constexpr uint32_t kRest = 0x700040;
constexpr uint32_t kPowerUp[] = {0x20, 0x00, 0x03}; // both DAC outputs in normal operation

class HsMultiInit : public ::testing::Test {
protected:
    // The channel count decides the layout: 8 gives layout 1, 4 and 0 give layout 0. Document and
    // updater must be in place before a test calls the init.
    explicit HsMultiInit(int channels = 8) : front(channels)
    {
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string("<Properties><BoardSetup><BaseBoard><Updater>"
                                "<ResCmrUpdateType>ResCmrUpdate_73xx_MULTI</ResCmrUpdateType>"
                                "<CtrimmUpdateType>CtrimmUpdate_73xx_MULTI_Hf_Tune</CtrimmUpdateType>"
                                "</Updater></BaseBoard></BoardSetup></Properties>");
        front.board().setPropertyDoc(properties);
        front.installBackend(&BackendFactories::channelUpdateAI,
                             [](int board) { return std::make_shared<ChannelUpdateAI_HighSpeed_Multi>(board); });
    }
    std::shared_ptr<ChannelUpdateAI_HighSpeed_Multi> updater()
    {
        return std::dynamic_pointer_cast<ChannelUpdateAI_HighSpeed_Multi>(front.board().getBackends()->getChannelUpdateAI());
    }
    // The DAC power-up commands, by channel word and port.
    std::vector<std::pair<uint32_t, int>> powerUps() const
    {
        std::vector<std::pair<uint32_t, int>> where;
        // The four-iterator std::equal compares lengths too, so a longer write that merely begins
        // with these three bytes is not counted.
        for (const auto& t : front.bus.transfers())
            if (t.address == 0x1E && std::equal(t.bytes.begin(), t.bytes.end(), std::begin(kPowerUp), std::end(kPowerUp)))
                where.emplace_back(t.word, t.port);
        return where;
    }
    std::vector<std::string> transfersOf(uint32_t word, int port) const
    {
        // The texts keep bus order, so comparing the whole list checks the sequence of steps and
        // that the port got no other transfer.
        std::vector<std::string> texts;
        for (const auto& t : front.bus.transfers())
            if (t.word == word && t.port == port)
                texts.push_back(t.text());
        return texts;
    }

    qn_testing::FrontEndBoard front;
    front_end_test::NotedTrims trims;
    // Declared after trims because its initialiser calls trims.family(): members are built in this
    // order and destroyed in reverse.
    qn_testing::ScopedBoardPlugins plugins {{trims.family()}};
};

class HsMultiInitFourChannels : public HsMultiInit {
protected:
    HsMultiInitFourChannels() : HsMultiInit(4) {}
};

class HsMultiInitWithoutChannels : public HsMultiInit {
protected:
    HsMultiInitWithoutChannels() : HsMultiInit(0) {}
};

// The image bytes run lowest first: 84 40 00 70 carries 0x700040, and 84 40 10 72 carries
// 0x721040, the rest image with bits 12 and 17 inverted. The waits are shared by the channels:
// eight channels, but just three sleeps of 20 ms.
TEST_F(HsMultiInit, EightChannelsAtRestWithTheirDacsAndIndicators)
{
    // Channel 5's chip starts with bit 23 set, so the 70 read back in the second pass shows that
    // the first pass cleared it.
    front.bus.group(0x80000, 2).tca6424 = 0xFFFFFF;
    EXPECT_EQ(initQorin_73xx_Multi(0), 0);
    EXPECT_EQ(front.bus.writesTo(1, 0x140), (std::vector<uint32_t> {0x100000})) << "the clock reset";
    EXPECT_EQ(front.sleeps.sleeps(), (std::vector<uint32_t> {75, 20, 20, 20}));
    for (const uint32_t word : {0x40000u, 0x80000u}) {
        for (uint32_t port = 0; port < 4; ++port) {
            SCOPED_TRACE(testing::Message() << std::hex << word << " port " << port);
            EXPECT_EQ(front.bus.group(word, port).tca6424, kRest);
            EXPECT_EQ(front.bus.group(word, port).tca6408[1], 0);
            EXPECT_EQ(front.bus.group(word, port).tca6424Direction, 0u);
        }
    }
    // Channel 5, the expansion board's port 2: rest, directions, its bit 23 read back, pulse
    // (bits 12 and 17, and 4 and 6 of the second TCA6408 inverted), rest; then its low-current
    // state read, its trims and its DAC powered up on its own port.
    EXPECT_EQ(transfersOf(0x80000, 2), (std::vector<std::string> {
                                           "@80000:2 44 w 84 40 00 70", "@80000:2 42 w 01 00",
                                           "@80000:2 40 w 03 00", "@80000:2 42 w 03 00", "@80000:2 44 w 8C 00 00 00",
                                           "@80000:2 44 r 84 40 00 70",
                                           "@80000:2 44 w 84 40 10 72", "@80000:2 42 w 01 50",
                                           "@80000:2 44 w 84 40 00 70", "@80000:2 42 w 01 00",
                                           "@80000:2 44 r 84 40 00 70",
                                           "@80000:2 1E w 20 00 03",
                                       }));
    EXPECT_EQ(powerUps().size(), 8u);
    EXPECT_EQ(trims.calls.size(), 24u);
    EXPECT_EQ(front.bus.boardExpander(kIndicatorWord).direction, 0u);
    // A pair at (0, 1) reads as binary 10, so eight pairs make 0xAAAA in bits 0-15, and bits 16-23
    // are ones.
    EXPECT_EQ(front.bus.boardExpander(kIndicatorWord).output, 0xFFAAAAu) << "every channel's pair at (0, 1)";
}

// A direction register that was not written stays at its reset value, all inputs, which shows that
// the expansion board was left alone. The four indicator pairs fill bits 16-23 with 0xAA.
TEST_F(HsMultiInitFourChannels, TheBaseBoardsFourPorts)
{
    EXPECT_EQ(initQorin_73xx_Multi(0), 0);
    EXPECT_EQ(powerUps(), (std::vector<std::pair<uint32_t, int>> {{0x40000, 0}, {0x40000, 1}, {0x40000, 2}, {0x40000, 3}}));
    for (uint32_t port = 0; port < 4; ++port)
        EXPECT_EQ(front.bus.group(0x80000, port).tca6424Direction, 0xFFFFFFu) << "no expansion board";
    EXPECT_EQ(front.bus.boardExpander(kIndicatorWord).output, 0xAAFFFFu) << "pairs from bit 16";
}

// A channel whose first rest write failed keeps the low-current bit the chip holds: the
// second pass reads it back and the last one writes it again.
TEST_F(HsMultiInit, TheLowCurrentBitWhereTheFirstPassFailed)
{
    // Every chip starts in the low-current state, so only the channel whose first write is refused
    // can still hold the bit afterwards.
    for (const uint32_t word : {0x40000u, 0x80000u})
        for (uint32_t port = 0; port < 4; ++port)
            front.bus.group(word, port).tca6424 = 1u << 23;
    front.bus.refuse(0x44, 0x40000u, 1, false, 11); // channel 2's first write, every attempt
    // The refused rest write does not show in the result.
    EXPECT_EQ(initQorin_73xx_Multi(0), 0);
    EXPECT_EQ(front.bus.group(0x40000, 1).tca6424, kRest | (1u << 23));
    EXPECT_EQ(front.bus.group(0x40000, 0).tca6424, kRest) << "written as 0 by the first pass";
    // The flag holds the last channel read, so it says nothing about channel 2; getCmodState asks
    // that channel's chip instead.
    EXPECT_FALSE(updater()->wasLowCurrent()) << "the last channel's state: channel 7";
    ChannelI2CLocation channel2;
    kHighSpeedMultiChannelMap.locateChannelI2C(1, 2, channel2);
    EXPECT_EQ(updater()->getCmodState(channel2), 1);
}

// Each channel's chain is low-current read, trims, then DAC power-up, with the CMR trim ahead of
// the capacitance trim. ERR_SET_VALUE ends channel 2's chain, while the negative answer for
// channel 4 is only a warning. Channels 2 and 7 drop out, which leaves 8 - 2 = 6 power-ups.
TEST_F(HsMultiInit, AChainStopsAtItsFirstErrorForThatChannelOnly)
{
    front.bus.refuse(0x44, 0x80000u, 3, true); // channel 7's reads
    trims.cmrAnswers = {{2, ERR_SET_VALUE}, {4, -3}};
    EXPECT_EQ(initQorin_73xx_Multi(0), ERR_SET_VALUE);
    EXPECT_EQ(std::count(trims.calls.begin(), trims.calls.end(), "gain 7"), 0) << "initCmod failed: no trims";
    EXPECT_EQ(std::count(trims.calls.begin(), trims.calls.end(), "cap 2"), 0) << "a CMR error: no C-trim";
    EXPECT_EQ(std::count(trims.calls.begin(), trims.calls.end(), "cap 4"), 1) << "a warning goes on";
    const auto ups = powerUps();
    EXPECT_EQ(ups.size(), 6u) << "channels 2 and 7 without their DAC";
    EXPECT_EQ(std::count(ups.begin(), ups.end(), std::pair<uint32_t, int> {0x40000, 1}), 0);
    EXPECT_EQ(front.bus.boardExpander(kIndicatorWord).output, 0xFFAAAAu) << "the indicators still written";
}

// Without the high-speed class the rest passes, their 20 ms waits and the low-current read fall
// away. Trims, DAC power-ups and indicators do not depend on that class and still run for all
// eight channels.
TEST_F(HsMultiInit, AnotherUpdaterGetsNoRelayWorkNorCmod)
{
    front.installBackend(&BackendFactories::channelUpdateAI,
                         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_None>(board); });
    EXPECT_EQ(initQorin_73xx_Multi(0), 0);
    EXPECT_EQ(front.sleeps.sleeps(), (std::vector<uint32_t> {75}));
    for (const auto& t : front.bus.transfers())
        EXPECT_NE(t.address, 0x44) << t.text();
    EXPECT_EQ(trims.calls.size(), 24u);
    EXPECT_EQ(powerUps().size(), 8u);
    EXPECT_EQ(front.bus.boardExpander(kIndicatorWord).direction, 0u);
}

// The indicator expander belongs to the board, so it is set to outputs even when no channel needs
// it.
TEST_F(HsMultiInitWithoutChannels, OnlyTheBoardExpander)
{
    EXPECT_EQ(initQorin_73xx_Multi(0), 0);
    EXPECT_EQ(front.bus.chipTransfers(), 0u);
    EXPECT_EQ(front.bus.boardExpander(kIndicatorWord).direction, 0u);
    EXPECT_TRUE(trims.calls.empty());
}

// A plain TEST, because the fixture's board would supply the manager. FAIL() returns instead of
// throwing, so the handler cannot swallow it.
TEST(HsMultiInitAlone, NeedsTheBoardManager)
{
    try {
        initQorin_73xx_Multi(0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Singleton not instantiated");
    }
}

// The family's classes under the key values of the board's document that choose them.
TEST(HsMultiFamily, ItsRowOfTheRegistry)
{
    const board_plugins::BoardFamily family = boards_73xx_multi::boardFamily();
    EXPECT_EQ(family.name, "73XX_MULTI");
    const auto names = [](const auto& choices) {
        std::vector<std::string> out;
        for (const auto& choice : choices)
            out.push_back(choice.key);
        return out;
    };
    EXPECT_EQ(names(family.channelUpdaters), (std::vector<std::string> {"AiUpdate_73xx_MULTI"}));
    EXPECT_EQ(names(family.calAccesses), (std::vector<std::string> {"Cal_73XX_MULTI"}));
    EXPECT_EQ(names(family.canUpdaters), (std::vector<std::string> {"TAT_73XX_MULTI"}));
    EXPECT_EQ(names(family.tedsAccesses), (std::vector<std::string> {"Teds_73XX_MULTI"}));
    EXPECT_EQ(names(family.cntUpdaters), (std::vector<std::string> {"CntUpdate_73xx_MULTI"}));
    // ASSERT ends the test on a wrong count, so the index below cannot read an empty list.
    ASSERT_EQ(family.initSequences.size(), 1u);
    EXPECT_EQ(family.initSequences[0].name, "initQorin_73xx_Multi");
    EXPECT_EQ(family.trimRoutines.size(), 3u);

    // The trim routines run on an updater of their own; without factory values they write the
    // default trims to channel 2's chips.
    qn_testing::FrontEndBoard front;
    // Preset so that overwriting the whole byte would show: 0xF0 with 5 in its low half becomes
    // 0xF5.
    front.bus.group(0x40000, 1).tca6408[1] = 0xF0;
    for (const auto& routine : family.trimRoutines)
        EXPECT_EQ(routine.run(0, 2), 0) << routine.name;
    EXPECT_EQ(front.bus.group(0x40000, 1).tca6408[0], 0x77) << "both capacitance trims 7";
    EXPECT_EQ(front.bus.group(0x40000, 1).tca6408[1], 0xF5) << "gain trim 5, bits 4-7 kept";
    EXPECT_EQ(front.bus.group(0x40000, 1).tpl0401, 64);
}

} // namespace hsmulti_init_test
