/*
 * Runs the accelerometer board's init sequence on a simulated front end and compares what it
 * leaves behind: register writes, waits, expander states and the compensation routines called. The
 * fixture supplies the property document and the updater backend that the sequence consults, and a
 * test replaces either one before it calls initQorin_73xx_ACC. Compensation routines are swapped
 * for recording ones through a scoped plugin table. The last two tests do without the fixture, one
 * to run with no board manager and one to look at the family's registry row.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/board_family_73xx_acc.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/board_init_73xx_acc.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdateai_73xx_acc.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace board_init_73xx_acc_test {

using boards_73xx_acc::initQorin_73xx_ACC;

// The board's keys for the compensation commands.
std::shared_ptr<pugi::xml_document> setupDocument(const char* cmr, const char* ctrimm)
{
    auto document = std::make_shared<pugi::xml_document>();
    const std::string text = std::string("<Properties><BoardSetup><BaseBoard><Updater><ResCmrUpdateType>") + cmr +
                             "</ResCmrUpdateType><CtrimmUpdateType>" + ctrimm +
                             "</CtrimmUpdateType></Updater></BaseBoard></BoardSetup></Properties>";
    // pugixml parses its own copy of the string, so the document stays valid after text is gone.
    document->load_string(text.c_str());
    return document;
}

// Board 0 with both compensation keys at None and the accelerometer updater installed, so a plain
// init here does the relay work but no compensation.
class Acc73xxInit : public ::testing::Test {
protected:
    // The channel count is a parameter so that a derived fixture can build the same board with no
    // channels.
    explicit Acc73xxInit(int channels = 8) : front(channels)
    {
        front.board().setPropertyDoc(setupDocument("ResCmrUpdate_None", "CtrimmUpdate_None"));
        useAccelerometerUpdater();
    }
    void useAccelerometerUpdater()
    {
        front.installBackend(&BackendFactories::channelUpdateAI, [](int board) {
            return std::make_shared<paramupdateai::ChannelUpdateAI_73XX_ACC>(board);
        });
    }
    std::vector<uint32_t> clockResets() const { return front.bus.writesTo(1, 0x140); }

    qn_testing::FrontEndBoard front;
};

TEST_F(Acc73xxInit, RelaysAtRestAndTheClockReset)
{
    EXPECT_EQ(initQorin_73xx_ACC(0), 0);
    EXPECT_EQ(clockResets(), (std::vector<uint32_t> {0x100000}));
    // The three waits of 20 come with the accelerometer updater: with another updater only the 75
    // is left, while a board without channels still has all four.
    EXPECT_EQ(front.sleeps.sleeps(), (std::vector<uint32_t> {75, 20, 20, 20}));
    // Two clock words with four ports each make eight chip groups, as many as the fixture has
    // channels.
    for (const uint32_t word : {0x40000u, 0x80000u}) {
        for (uint32_t port = 0; port < 4; ++port) {
            const auto& chips = front.bus.group(word, port);
            // 0x100080 is bits 20 and 7; the other outputs rest low.
            EXPECT_EQ(chips.tca6424, 0x100080u) << word << "/" << port;
            EXPECT_EQ(chips.tca6408[1], 0u);
            // On these expanders a direction bit of 0 makes the pin an output.
            EXPECT_EQ(chips.tca6408Direction[0], 0u);
            EXPECT_EQ(chips.tca6424Direction, 0u);
        }
    }
}

// Compensation routines that note the channels they are run for.
board_plugins::BoardFamily noting(std::vector<std::string>& calls)
{
    board_plugins::BoardFamily family {.name = "trims"};
    const auto note = [&calls](const char* name) {
        // The routine keeps a reference to calls, so the family must not be used after the
        // caller's vector is gone. The name is copied as a pointer, which is enough for string
        // literals.
        return [&calls, name](int, int channel) {
            calls.push_back(name + std::to_string(channel));
            return 0;
        };
    };
    family.trimRoutines = {{"ChannelUpdateAI_HighSpeed_Multi::updateGainCompResCMR", note("cmr ")},
                           {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompResCMR", note("divider ")},
                           {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompCapCMR", note("ctrimm ")}};
    return family;
}

TEST_F(Acc73xxInit, ABoardWithAnotherUpdaterGetsOnlyTheCompensations)
{
    front.installBackend(&BackendFactories::channelUpdateAI, [](int board) {
        return std::make_shared<paramupdateai::ChannelUpdateAI_None>(board);
    });
    // Declared before the plugins, so it outlives the routines that write to it.
    std::vector<std::string> calls;
    const qn_testing::ScopedBoardPlugins plugins({noting(calls)});
    front.board().setPropertyDoc(setupDocument("ResCmrUpdate_73xx_MULTI", "CtrimmUpdate_73xx_MULTI_Hf_Tune"));
    EXPECT_EQ(initQorin_73xx_ACC(0), 0);
    EXPECT_EQ(front.bus.chipTransfers(), 0u) << "no relay or direction work";
    EXPECT_EQ(front.sleeps.sleeps(), (std::vector<uint32_t> {75}));
    // Eight channels with three routines each make 24 calls, and channel 7's ctrimm comes last.
    EXPECT_EQ(calls.size(), 24u) << "every channel's three routines";
    EXPECT_EQ(calls.back(), "ctrimm 7");
}

TEST_F(Acc73xxInit, ACmrErrorSkipsTheCTrimOfThatChannelOnly)
{
    std::vector<std::string> calls;
    board_plugins::BoardFamily family {.name = "trims"};
    const auto cmr = [&](int, int channel) {
        calls.push_back("cmr " + std::to_string(channel));
        // Two kinds of failure are told apart: channel 3's code skips its ctrimm and becomes the
        // result of the init, while the -4 of channel 5 does neither.
        return channel == 3 ? int {ERR_SET_VALUE} : channel == 5 ? -4 : 0;
    };
    family.trimRoutines = {{"ChannelUpdateAI_HighSpeed_Multi::updateGainCompResCMR", cmr},
                           {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompResCMR", [](int, int) { return 0; }},
                           {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompCapCMR", [&](int, int channel) {
                                calls.push_back("ctrimm " + std::to_string(channel));
                                return 0;
                            }}};
    const qn_testing::ScopedBoardPlugins plugins({family});
    front.board().setPropertyDoc(setupDocument("ResCmrUpdate_73xx_MULTI", "CtrimmUpdate_73xx_MULTI_Hf_Tune"));
    EXPECT_EQ(initQorin_73xx_ACC(0), ERR_SET_VALUE);
    // The order shows that the sequence goes channel by channel, not routine by routine; "ctrimm
    // 3" is the one entry left out.
    const std::vector<std::string> expected {"cmr 0", "ctrimm 0", "cmr 1", "ctrimm 1", "cmr 2", "ctrimm 2", "cmr 3",
                                             "cmr 4", "ctrimm 4", "cmr 5", "ctrimm 5", "cmr 6", "ctrimm 6", "cmr 7",
                                             "ctrimm 7"};
    EXPECT_EQ(calls, expected);
}

// Same setup with zero channels, which separates the board-wide steps from those done per channel.
class Acc73xxInitWithoutChannels : public Acc73xxInit {
protected:
    Acc73xxInitWithoutChannels() : Acc73xxInit(0) {}
};

TEST_F(Acc73xxInitWithoutChannels, OnlyTheClockResetAndTheWaits)
{
    EXPECT_EQ(initQorin_73xx_ACC(0), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
    EXPECT_EQ(clockResets().size(), 1u);
    EXPECT_EQ(front.sleeps.sleeps(), (std::vector<uint32_t> {75, 20, 20, 20}));
}

TEST(Acc73xxInitAlone, NeedsTheBoardManager)
{
    // The message is compared as well as the type, hence the explicit try. FAIL leaves the test at
    // once if nothing is thrown.
    try {
        initQorin_73xx_ACC(0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Singleton not instantiated");
    }
}

TEST(Acc73xxFamily, ItsRowOfTheRegistry)
{
    const board_plugins::BoardFamily family = boards_73xx_acc::boardFamily();
    EXPECT_EQ(family.name, "73XX_ACC");
    // A fatal check, because element 0 is read next.
    ASSERT_EQ(family.channelUpdaters.size(), 1u);
    EXPECT_EQ(family.channelUpdaters[0].key, "AiUpdate_73xx_ACC");
    ASSERT_EQ(family.initSequences.size(), 1u);
    EXPECT_EQ(family.initSequences[0].name, "initQorin_73xx_ACC");
    // Declared before the updater, so the board is destroyed after it.
    qn_testing::FrontEndBoard front;
    const auto updater = family.channelUpdaters[0].make(0);
    EXPECT_NE(std::dynamic_pointer_cast<paramupdateai::ChannelUpdateAI_73XX_ACC>(updater), nullptr);
}

} // namespace board_init_73xx_acc_test
