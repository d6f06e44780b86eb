/*
 * Runs the start-up sequences of both power-board revisions and of the sub-module on a simulated
 * I2C bus. The fixture's parameter picks the revision, and its constructor names that revision's
 * trim routines in the board properties. Those routines are replaced by recorders with scripted
 * answers, so the tests see the order of the calls and how an error or a warning travels into the
 * result. Smaller channel counts show which channels get an expander and trims.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/board_init_73xx_power.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace power_init_test {

using boards_73xx_power::init_Qorin3_73xx_Power_V2;
using boards_73xx_power::initQorin_73xx_Power;
using boards_73xx_power::initQorin_73xx_Sub;

constexpr uint32_t kPowerWord = 0x40000;
// The sensor's one transfer as transferTexts() prints it: a write of 60 A0 to register 01 at
// address 0x90, the address the tests below refuse.
const std::string kTmp112Write = "@20000 90 w 01 60 A0";

// The trim routines of both revisions noted as "<cmr|ctrimm> <channel>", with scripted answers.
struct NotedPowerTrims {
    std::vector<std::string> calls;
    std::map<std::string, int> answers; // by call text

    // The routines capture this object, so it has to outlive the plugin table they are registered
    // in.
    board_plugins::BoardFamily family()
    {
        const auto note = [this](const char* name) {
            return [this, name](int, int channel) {
                const std::string call = std::string(name) + " " + std::to_string(channel);
                calls.push_back(call);
                const auto scripted = answers.find(call);
                // A call without a scripted answer succeeds with 0.
                return scripted != answers.end() ? scripted->second : 0;
            };
        };
        board_plugins::BoardFamily row {.name = "trims"};
        row.trimRoutines = {
            {"ChannelUpdateAI_73xx_Power::updateCMR", note("cmr")},
            {"ChannelUpdateAI_73xx_Power::updateCTrimm", note("ctrimm")},
            {"ChannelUpdateAI_73xx_Power_V2::updateCMR", note("cmr")},
            {"ChannelUpdateAI_73xx_Power_V2::updateCTrimm", note("ctrimm")},
        };
        return row;
    }
};

class PowerInit : public ::testing::TestWithParam<bool> {
protected:
    // GetParam() can be used here because GoogleTest sets the parameter before it constructs the
    // fixture.
    explicit PowerInit(int channels = 8) : front(channels)
    {
        const std::string suffix = v2() ? "_V2" : "";
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string(("<Properties><BoardSetup><BaseBoard><Updater>"
                                 "<ResCmrUpdateType>ResCmrUpdate_73xx_POWER" + suffix + "</ResCmrUpdateType>"
                                 "<CtrimmUpdateType>CtrimmUpdate_73xx_POWER" + suffix + "_Hf_Tune</CtrimmUpdateType>"
                                 "</Updater></BaseBoard></BoardSetup></Properties>").c_str());
        front.board().setPropertyDoc(properties);
    }
    bool v2() const { return GetParam(); }
    int32_t init() { return v2() ? init_Qorin3_73xx_Power_V2(0) : initQorin_73xx_Power(0); }
    uint32_t restWord() const { return v2() ? 0x8080 : 0x7777; }

    qn_testing::FrontEndBoard front;
    NotedPowerTrims trims;
    // Declared after trims, whose address its routines hold, and therefore destroyed first.
    qn_testing::ScopedBoardPlugins plugins {{trims.family()}};
};

TEST_P(PowerInit, EveryPowerChannelItsExpanderAndTrimsThenTheSensor)
{
    EXPECT_EQ(init(), 0);
    // The ports run against the channels: channel 4 sits on port 3 and channel 7 on port 0.
    for (uint32_t port = 0; port < 4; ++port) {
        // A set bit is an input on the TCA6424, so bits 0-19 become outputs. An expander that was
        // not set up still reads 0xFFFFFF.
        EXPECT_EQ(front.bus.group(kPowerWord, port).tca6424Direction, 0xF00000u) << port;
        // The trim routines are recorders that write nothing, so the rest word is still in place
        // at the end.
        EXPECT_EQ(front.bus.group(kPowerWord, port).tca6424, restWord()) << port;
    }
    EXPECT_EQ(trims.calls, (std::vector<std::string> {"cmr 4", "ctrimm 4", "cmr 5", "ctrimm 5", "cmr 6", "ctrimm 6",
                                                      "cmr 7", "ctrimm 7"}));
    EXPECT_EQ(front.bus.transferTexts().back(), kTmp112Write) << "the temperature sensor last";
    EXPECT_EQ(front.bus.muxControl(kPowerWord), v2() ? 0u : 1u) << "V1 stays on channel 7's port 0";
}

// An error on channel 5's CMR skips its C-trim only; the sequence answers the error.
TEST_P(PowerInit, AnErrorSkipsTheRestOfItsChannelOnly)
{
    trims.answers["cmr 5"] = ERR_SET_VALUE;
    // This warning comes after channel 5's error, so the result also shows that a warning does not
    // replace an earlier error.
    trims.answers["ctrimm 7"] = -124011;
    EXPECT_EQ(init(), ERR_SET_VALUE);
    EXPECT_EQ(trims.calls, (std::vector<std::string> {"cmr 4", "ctrimm 4", "cmr 5", "cmr 6", "ctrimm 6", "cmr 7",
                                                      "ctrimm 7"}));
    EXPECT_EQ(front.bus.transferTexts().back(), kTmp112Write);
}

TEST_P(PowerInit, AWarningSurvivesLaterSuccess)
{
    // Channel 4 comes first, so every later step succeeds after the warning and must not clear it.
    trims.answers["ctrimm 4"] = -124011;
    EXPECT_EQ(init(), -124011);
}

// A multiplexer that does not answer: no expander step of the channel, the next one handled;
// V2 still switches the multiplexer off after each.
TEST_P(PowerInit, AFailedSelectionSkipsTheChannelsExpanderAndTrims)
{
    front.bus.refuse(0xE0, kPowerWord, {}, false, 11); // every attempt of channel 4's
    EXPECT_EQ(init(), ERR_SET_VALUE);
    EXPECT_EQ(front.bus.group(kPowerWord, 3).tca6424Direction, 0xFFFFFFu) << "channel 4 untouched";
    EXPECT_EQ(front.bus.group(kPowerWord, 2).tca6424, restWord()) << "channel 5 handled";
    EXPECT_EQ(trims.calls.front(), "cmr 5");
    // V1 leaves the last selection standing, which is channel 7's port 0.
    EXPECT_EQ(front.bus.muxControl(kPowerWord), v2() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, PowerInit, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "V2" : "V1"; });

class PowerInitSixChannels : public PowerInit {
protected:
    PowerInitSixChannels() : PowerInit(6) {}
};

TEST_P(PowerInitSixChannels, OnlyChannelsFourAndFiveOnPortsThreeAndTwo)
{
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(trims.calls, (std::vector<std::string> {"cmr 4", "ctrimm 4", "cmr 5", "ctrimm 5"}));
    EXPECT_EQ(front.bus.group(kPowerWord, 3).tca6424, restWord());
    EXPECT_EQ(front.bus.group(kPowerWord, 2).tca6424, restWord());
    // Port 1 belongs to channel 6, which this board lacks.
    EXPECT_EQ(front.bus.group(kPowerWord, 1).tca6424Direction, 0xFFFFFFu);
}

// The derived fixture is a test suite of its own, so the instantiation of PowerInit does not cover
// it.
INSTANTIATE_TEST_SUITE_P(BothRevisions, PowerInitSixChannels, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "V2" : "V1"; });

class PowerInitFourChannels : public PowerInit {
protected:
    PowerInitFourChannels() : PowerInit(4) {}
};

TEST_P(PowerInitFourChannels, OnlyTheTemperatureSensorWhoseResultIsTheAnswer)
{
    EXPECT_EQ(init(), 0);
    // The whole transfer list is compared, so any multiplexer or expander access would fail the
    // test.
    EXPECT_EQ(front.bus.transferTexts(), (std::vector<std::string> {kTmp112Write}));
    front.bus.refuse(0x90);
    EXPECT_EQ(init(), ERR_SET_VALUE);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, PowerInitFourChannels, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "V2" : "V1"; });

TEST(SubModuleInit, TheTemperatureSensorAt4Hz12BitComparatorMode)
{
    // Even with eight channels the sub-module sequence touches no expander.
    qn_testing::FrontEndBoard front(8);
    EXPECT_EQ(initQorin_73xx_Sub(0), 0);
    EXPECT_EQ(front.bus.transferTexts(), (std::vector<std::string> {kTmp112Write}));
    front.bus.refuse(0x90);
    EXPECT_EQ(initQorin_73xx_Sub(0), ERR_SET_VALUE);
}

} // namespace power_init_test
