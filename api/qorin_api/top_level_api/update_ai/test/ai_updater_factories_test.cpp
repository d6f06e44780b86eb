/*
 * Checks which updater object each key in a board's description leads to. A test writes the keys
 * into the description, calls a factory and looks at two things: the type of the returned object
 * and the list of rows that were asked. Rows come from a made-up plug-in family whose entries log
 * their key and board number, so an empty list shows that the factory built the object itself or
 * found no match. Keys are compared as whole words, ignoring case and surrounding blanks.
 */
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/top_level_api/update_ai/adc_enable_updaters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ai_updater_factories_test {

using strings = std::vector<std::string>;

// A recording choice of each key value the tests name.
board_plugins::BoardFamily testFamily(std::vector<std::string>& asked)
{
    using namespace paramupdateai;
    using qn_testing::recordingChoice;
    // The entries keep a reference to asked, so that vector must outlive the family and whatever
    // table it is registered in.
    board_plugins::BoardFamily family {.name = "test family"};
    for (const char* key : {"AiUpdate_73xx_ACC", "AiUpdate_7324_DLV_32", "AiUpdate_7324_DLV", "AiUpdate_51xx_xxx_l1b",
                            "AiUpdate_TIRVO", "AiUpdate_47xx_AO"})
        family.channelUpdaters.push_back(recordingChoice<IfChannelUpdate, qn_testing::FakeChannelUpdateAI>(key, asked));
    family.adcEnUpdaters.push_back(recordingChoice<IfUpdateAdcEn, UpdateAdcEnNoneUpdater>("UpdateAdcEnTirvoUpdater", asked));
    // This entry and the two analog output ones below return empty pointers, so tests can judge
    // them by the log alone and not by the factory's result.
    family.streamDataEnUpdaters.push_back(
        {"StreamDataEn_47xx_AO", [&asked](int board) -> std::shared_ptr<IfUpdateStreamDataEn> {
             asked.push_back("StreamDataEn " + std::to_string(board));
             return nullptr;
         }});
    family.aoPatternUpdaters.push_back({"AiUpdate_47xx_AO", [&asked](int board) {
                                            asked.push_back("AOPattern " + std::to_string(board));
                                            return std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> {};
                                        }});
    family.aoConstValueUpdaters.push_back({"AiUpdate_47xx_AO", [&asked](int board) {
                                               asked.push_back("AoConstValue " + std::to_string(board));
                                               return std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> {};
                                           }});
    return family;
}

class AiUpdaterFactories_Test : public ::testing::Test, public param_update_test::UpdaterBoard {
protected:
    // Replaces the board's whole set of updater keys; a call with an empty map leaves the board
    // without any.
    void keys(const std::map<std::string, std::string>& updaters) { describe("TAT_7324_DLV", "", "Avalon", updaters); }

    // Must stay above plugins: members are built in order, and testFamily binds its entries to
    // this vector, which is then also destroyed after them.
    std::vector<std::string> asked;
    qn_testing::ScopedBoardPlugins plugins {{testFamily(asked)}};
};

TEST_F(AiUpdaterFactories_Test, ChannelUpdaterKeysReachTheRowThatAnswersThem)
{
    // The first key differs from its row in case and in blanks and still matches. The logged name
    // is the row's own spelling followed by the board number.
    const std::pair<const char*, const char*> cases[] = {
        {"  aiupdate_73XX_acc \t", "AiUpdate_73xx_ACC 0"},
        {"AiUpdate_7324_DLV_32", "AiUpdate_7324_DLV_32 0"},
        {"AiUpdate_7324_DLV", "AiUpdate_7324_DLV 0"},
        {"AiUpdate_51xx_xxx_l1b", "AiUpdate_51xx_xxx_l1b 0"},
        {"AiUpdate_TIRVO", "AiUpdate_TIRVO 0"},
    };
    for (const auto& [key, made] : cases) {
        SCOPED_TRACE(key);
        asked.clear();
        // The log is emptied first, so the comparison below also proves that no second row was
        // asked, for example AiUpdate_7324_DLV for the key ending in _32.
        keys({{"AiUpdateType", key}});
        EXPECT_NE(createChannelUpdateAI(0), nullptr);
        EXPECT_EQ(asked, strings {made});
    }
}

TEST_F(AiUpdaterFactories_Test, NoneUpdaterIsBuiltHereAndUnknownKeysGiveNothing)
{
    keys({{"AiUpdateType", "AiUpdate_None"}});
    const auto none = createChannelUpdateAI(0);
    ASSERT_NE(dynamic_cast<paramupdateai::ChannelUpdateAI_None*>(none.get()), nullptr);
    EXPECT_EQ(none->getBoardNo(), 0);
    EXPECT_TRUE(asked.empty());

    // AiUpdate_7324 is merely the beginning of two rows' keys and must not match either, and the
    // class name of the none updater is no key for it.
    for (const char* key : {"AiUpdate_7324", "ChannelUpdateAI_None", "", "AiUpdate_8652_V"}) {
        keys({{"AiUpdateType", key}});
        EXPECT_EQ(createChannelUpdateAI(0), nullptr) << key << ": a value no row answers";
    }
    keys({});
    EXPECT_EQ(createChannelUpdateAI(0), nullptr) << "no key";
    EXPECT_TRUE(asked.empty());
}

// Needs no board: the none updater keeps the number it is given and touches neither record nor
// device. The two yes/no questions are answered with false, so the update loop has no reason to
// treat a channel specially.
TEST(AiUpdaterFactories_None, EveryOperationAnswersZero)
{
    paramupdateai::ChannelUpdateAI_None none(5);
    tagBOARD_AI_CHANNEL_PROP block;
    EXPECT_EQ(none.getBoardNo(), 5);
    EXPECT_FALSE(none.updateWhenDisabled(3));
    EXPECT_FALSE(none.determineCoupling(3));
    const int results[] = {none.initHardwareInfo(), none.updateSpecialGain(1), none.updateSpecialOffset(1),
                           none.updateChannel(1), none.postUpdateChannel(1), none.finalizeUpdate(),
                           none.updateDataPathDependencies(1), none.clearPendingUpdates(),
                           none.updateShuntResistance(block), none.updateEffectiveDelayCompensation(1, block),
                           none.updateDigitalFilters(1)};
    for (const int r : results)
        EXPECT_EQ(r, 0);
}

TEST_F(AiUpdaterFactories_Test, AdcEnableKeysAreNotTheClassNames)
{
    // For the two Avalon updaters the key puts the words in another order than the class name,
    // whereas the Cyclone and none updaters further down have keys equal to their class names.
    keys({{"AdcEnUpdateType", "UpdateAdcEnAvalonOneReg"}});
    EXPECT_EQ(createUpdateAdcEn(0), nullptr) << "the class name is no key";
    keys({{"AdcEnUpdateType", "AdcEnUpdateAvalonOneReg"}});
    EXPECT_NE(dynamic_cast<paramupdateai::UpdateAdcEnAvalonOneReg*>(createUpdateAdcEn(0).get()), nullptr);
    keys({{"AdcEnUpdateType", " adcenupdateavalontworeg"}});
    EXPECT_NE(dynamic_cast<paramupdateai::UpdateAdcEnAvalonTwoReg*>(createUpdateAdcEn(0).get()), nullptr);
    keys({{"AdcEnUpdateType", "UpdateAdcEnCyclone3WithAi"}});
    EXPECT_NE(dynamic_cast<paramupdateai::UpdateAdcEnCyclone3WithAi*>(createUpdateAdcEn(0).get()), nullptr);
    keys({{"AdcEnUpdateType", "UpdateAdcEnNoneUpdater"}});
    EXPECT_NE(dynamic_cast<paramupdateai::UpdateAdcEnNoneUpdater*>(createUpdateAdcEn(0).get()), nullptr);
    // The four updaters above are built by the factory itself, without a plug-in row.
    EXPECT_TRUE(asked.empty());
    keys({{"AdcEnUpdateType", "UpdateAdcEnTirvoUpdater"}});
    createUpdateAdcEn(0);
    EXPECT_EQ(asked, strings {"UpdateAdcEnTirvoUpdater 0"}) << "the second family's plug-in";
}

TEST_F(AiUpdaterFactories_Test, AnalogOutputUpdatersOnlyForTheAnalogOutputKey)
{
    // StreamDataEn_47xx is just the beginning of the row's key, and AiUpdate_8652_V has no row, so
    // none of the three factories may ask the family.
    keys({{"AiUpdateType", "AiUpdate_8652_V"}, {"StreamDataEnUpdateType", "StreamDataEn_47xx"}});
    createUpdateAOPattern(0);
    createUpdateAoConstValue(0);
    createUpdateStreamDataEn(0);
    EXPECT_TRUE(asked.empty());

    // The pattern and constant value factories read the same AiUpdateType key as the channel
    // updater, so one key selects three objects. Stream data enable has a key of its own.
    keys({{"AiUpdateType", "AiUpdate_47xx_AO"}, {"StreamDataEnUpdateType", "streamdataen_47XX_AO"}});
    createChannelUpdateAI(0);
    createUpdateAOPattern(0);
    createUpdateAoConstValue(0);
    createUpdateStreamDataEn(0);
    // The log follows the order of the calls above, one entry for each factory.
    EXPECT_EQ(asked, (strings {"AiUpdate_47xx_AO 0", "AOPattern 0", "AoConstValue 0", "StreamDataEn 0"}));
}

// A plain TEST without the fixture, so no board manager exists. Board numbers above 128 are turned
// away before the manager is needed; board 0 does need it and throws.
TEST(AiUpdaterFactories_NoManager, AnalogOutputAboveBoard128AnswersEmptyAndOthersThrow)
{
    EXPECT_EQ(createUpdateAoConstValue(129), nullptr);
    EXPECT_EQ(createUpdateAOPattern(0xFFFFFFFFu), nullptr);
    EXPECT_THROW(createChannelUpdateAI(0), std::runtime_error);
}

} // namespace ai_updater_factories_test
