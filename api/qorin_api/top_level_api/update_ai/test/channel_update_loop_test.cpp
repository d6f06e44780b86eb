/*
 * Follows the loop that brings changed analog input channels to the hardware. A test marks
 * channels in the board record, runs ParamUpdateChannelAI with a fake updater and compares the
 * fake's call log. For each selected channel the loop calls update, gain and offset, then come the
 * post-updates after a wait, and finalize closes the run. Forced updates and the channel group are
 * settings outside the fixture, so its destructor resets them.
 */
#include "qorin_api/top_level_api/update_ai/channel_update_loop.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include <gtest/gtest.h>

namespace channel_update_loop_test {

using strings = std::vector<std::string>;
using paramupdateai::ParamUpdateChannelAI;

class ChannelUpdateLoop_Test : public ::testing::Test, public param_update_test::UpdaterBoard {
protected:
    ChannelUpdateLoop_Test()
    {
        table[0].ai = 8;
        // Gives the fake the same record the loop works on.
        updater->record = &record();
        install(updater);
    }
    ~ChannelUpdateLoop_Test() override
    {
        // Both settings outlive the fixture; left set, they would change which channels the next
        // test updates.
        apiRuntimeSettings().forceUpdateAI = false;
        aiGroupList(0).clear();
    }
    void install(std::shared_ptr<paramupdateai::IfChannelUpdate> channelUpdater)
    {
        BackendFactories factories;
        // The requested board number is ignored, so a test can hand board 0 an updater that
        // belongs to another board or none at all.
        factories.channelUpdateAI = [channelUpdater](int) { return channelUpdater; };
        installBackends(factories);
    }
    void changed(std::initializer_list<int> channels, int used = 1)
    {
        for (const int channel : channels) {
            record().m_ai_update[static_cast<size_t>(channel)].changed = 1;
            record().m_ai_channels[static_cast<size_t>(channel)].Used = static_cast<uint32_t>(used);
        }
    }
    int changedFlag(int channel) { return record().m_ai_update[static_cast<size_t>(channel)].changed; }

    std::shared_ptr<qn_testing::FakeChannelUpdateAI> updater = std::make_shared<qn_testing::FakeChannelUpdateAI>(0);
};

TEST_F(ChannelUpdateLoop_Test, ChangedChannelsAreUpdatedAndResultsFolded)
{
    changed({1, 4});
    // Errors are positive and warnings negative. The error of channel 1 neither skips its gain and
    // offset calls nor stops channel 4, and it outranks the later warning -5.
    updater->results["update 1"] = ERR_SET_VALUE;
    updater->results["update 4"] = -5;
    EXPECT_EQ(ParamUpdateChannelAI(0, TARGET_INDEX_ALL), ERR_SET_VALUE);
    EXPECT_EQ(updater->calls, (strings {"update 1", "gain 1", "offset 1", "update 4", "gain 4", "offset 4", "finalize"}));
    EXPECT_EQ(changedFlag(1), 0) << "a failed channel is still marked updated";
    EXPECT_EQ(changedFlag(4), 0);

    // Folding rules: the first warning is kept against later warnings, an error replaces a
    // warning, and a later error replaces an earlier one.
    const std::pair<std::vector<std::pair<std::string, int>>, int> folds[] = {
        {{{"update 1", -3}, {"gain 1", -4}, {"offset 4", -5}}, -3}, // first warning
        {{{"update 1", -3}, {"gain 4", ERR_GET_VALUE}}, ERR_GET_VALUE},
        {{{"update 1", ERR_SET_VALUE}, {"finalize", ERR_GET_VALUE}}, ERR_GET_VALUE}, // later error
    };
    for (const auto& [results, expected] : folds) {
        // Needed in every round, because the previous run cleared the changed flags and the loop
        // would skip both channels.
        changed({1, 4});
        updater->results.clear();
        for (const auto& [call, r] : results)
            updater->results[call] = r;
        EXPECT_EQ(ParamUpdateChannelAI(0, TARGET_INDEX_ALL), expected);
    }
}

TEST_F(ChannelUpdateLoop_Test, SelectionForceAndTheChannelBound)
{
    updater->results["finalize"] = -7;
    // finalize runs even when no channel was updated, and its result still counts.
    EXPECT_EQ(ParamUpdateChannelAI(0, 3), -7) << "channel 3 unchanged: only finalize";
    EXPECT_EQ(updater->calls, strings {"finalize"});

    changed({2, 5, 6});
    aiGroupList(0) = {2, 5};
    updater->calls.clear();
    ParamUpdateChannelAI(0, TARGET_INDEX_GROUP);
    EXPECT_EQ(updater->calls, (strings {"update 2", "gain 2", "offset 2", "update 5", "gain 5", "offset 5", "finalize"}));
    // Channel 6 is changed but not in the group, so its mark survives for a later run.
    EXPECT_EQ(changedFlag(6), 1);
    aiGroupList(0).clear();
    updater->calls.clear();
    ParamUpdateChannelAI(0, TARGET_INDEX_GROUP);
    EXPECT_EQ(updater->calls, strings {"finalize"}) << "an empty group";

    apiRuntimeSettings().forceUpdateAI = true;
    record().m_ai_channels[1].Used = 1;
    updater->calls.clear();
    ParamUpdateChannelAI(0, 1);
    EXPECT_EQ(updater->calls, (strings {"update 1", "gain 1", "offset 1", "finalize"})) << "forced, though unchanged";

    table[0].ai = 32; // the records end at 32 channels; the bound is checked with ALL
    apiRuntimeSettings().forceUpdateAI = false;
    // Removes the mark left over from the group step; otherwise channel 6 would be updated ahead
    // of channel 31 and take the log position checked below.
    record().m_ai_update[6].changed = 0;
    changed({31});
    updater->calls.clear();
    ParamUpdateChannelAI(0, 40);
    EXPECT_EQ(updater->calls, strings {"finalize"}) << "a channel beyond the count";
    ParamUpdateChannelAI(0, TARGET_INDEX_ALL);
    // The log was not cleared after the run for channel 40, so entry 0 is that run's finalize and
    // entry 1 the first call of this run.
    EXPECT_EQ(updater->calls[1], "update 31");
}

TEST_F(ChannelUpdateLoop_Test, UnusedChannelWaitsUntilUsedUnlessTheUpdaterWantsIt)
{
    changed({2}, 0);
    ParamUpdateChannelAI(0, TARGET_INDEX_ALL);
    EXPECT_EQ(updater->calls, strings {"finalize"});
    // Clearing the mark here would lose the change: once the channel is used, nothing would tell
    // the loop to write it.
    EXPECT_EQ(changedFlag(2), 1) << "kept for a later update";
    record().m_ai_channels[2].Used = 1;
    ParamUpdateChannelAI(0, TARGET_INDEX_ALL);
    EXPECT_EQ(updater->calls[1], "update 2");

    changed({3}, 0);
    // The updater can ask for channels to be updated although they are unused; the loop then
    // treats channel 3 like a used one.
    updater->disabledUpdates = {3};
    updater->calls.clear();
    ParamUpdateChannelAI(0, TARGET_INDEX_ALL);
    EXPECT_EQ(updater->calls[0], "update 3");
}

TEST_F(ChannelUpdateLoop_Test, PostUpdateAfterTheLongestWait)
{
    changed({1, 3});
    // Channel 1 asks for 10 and channel 3 for 40. Both post-updates come after all channel
    // updates, and every recorded sleep is the larger value, so neither channel is served too
    // early.
    updater->postWaits = {{1, 10}, {3, 40}};
    EXPECT_EQ(ParamUpdateChannelAI(0, TARGET_INDEX_ALL), 0);
    EXPECT_EQ(updater->calls, (strings {"update 1", "gain 1", "offset 1", "update 3", "gain 3", "offset 3", "post 1",
                                        "post 3", "finalize"}));
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {40, 40}));
    // The request is cleared after it is served, or the next run would wait and post-update again.
    for (const int channel : {1, 3}) {
        EXPECT_EQ(record().m_ai_update[static_cast<size_t>(channel)].PostUpdateNeeded, 0);
        EXPECT_EQ(record().m_ai_update[static_cast<size_t>(channel)].postUpdateWait, 0U);
    }
    changed({1});
    updater->postWaits.clear();
    ParamUpdateChannelAI(0, TARGET_INDEX_ALL);
    // The sleep list accumulates over both runs, so a size still at 2 means the second run added
    // none.
    EXPECT_EQ(sleeps.sleeps().size(), 2U) << "no post-update, no wait";
}

TEST_F(ChannelUpdateLoop_Test, BoardChecks)
{
    // The cast turns -1 into 0xFFFFFFFF, which is refused like 129 as a board out of range.
    EXPECT_EQ(ParamUpdateChannelAI(static_cast<uint32_t>(-1), TARGET_INDEX_ALL), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ParamUpdateChannelAI(129, TARGET_INDEX_ALL), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(clearChannelUpdateAI(0), 0);
    EXPECT_EQ(updater->calls.back(), "clear");

    // This updater reports board 3 while it is asked for board 0. The mismatch is refused with the
    // same code as a missing updater.
    install(std::make_shared<qn_testing::FakeChannelUpdateAI>(3));
    EXPECT_EQ(ParamUpdateChannelAI(0, TARGET_INDEX_ALL), ERR_BOARD_TYPE_NOT_VALID) << "a foreign updater";
    EXPECT_EQ(clearChannelUpdateAI(0), ERR_BOARD_TYPE_NOT_VALID);
    install(nullptr);
    EXPECT_EQ(ParamUpdateChannelAI(0, TARGET_INDEX_ALL), ERR_BOARD_TYPE_NOT_VALID);
    EXPECT_EQ(clearChannelUpdateAI(0), ERR_BOARD_TYPE_NOT_VALID);
    // The null updater is still installed, so the result 0 shows that the channel count is looked
    // at before the updater.
    table[0].ai = 0;
    EXPECT_EQ(ParamUpdateChannelAI(0, TARGET_INDEX_ALL), 0) << "no AI channels, no updater needed";
}

} // namespace channel_update_loop_test
