/*
 * Checks the reference-output and digital-input update commands on a described board 0, with
 * recording strategies in place of the hardware ones. Each fixture sets the updater name and the
 * channel count that the command reads, and the tests then change one of these, the channel or the
 * strategy's answer. What a command did is read back from the recorded writes, the number of
 * strategies requested, the change flag and the scan state.
 */
#include "qorin_api/top_level_api/param_update/param_update_channel_aref.h"
#include "qorin_api/top_level_api/param_update/param_update_channel_di.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/fake_channel_strategies.h"
#include "qorin_api/top_level_api/param_update/test/updater_board.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/sim_config/api_configuration.h"

#include <gtest/gtest.h>

using param_update_test::UpdaterBoard;
using strings = std::vector<std::string>;


// A reference-output updater that records its writes and answers `result`.
class RecordingARefUpdater : public param_update_a_ref::IfUpdateARef {
public:
    // Records the call before answering, so a write that reports a failure is still counted.
    int updateHardware(int board, int channel) override
    {
        writes.emplace_back(board, channel);
        return result;
    }
    int setCalPwm(int, int) override { return 0; }
    int result = 0;
    std::vector<std::pair<int, int>> writes;
};

// Board 0 names a family's reference updater; each request makes one through the registry.
class ParamUpdateARef_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateARef_Test()
    {
        describe("TAT_7324_DLV", "", "", {{"ARefUpdateType", "ARefUpdate_7324_DLV"}});
        table[0].aref = 2;
        record().m_aref_changed = 1;
    }
    // Turns off the setting that the forced-write test turns on; it is reached through a free
    // function, not held by the fixture, and would otherwise carry over into later tests.
    ~ParamUpdateARef_Test() override { apiRuntimeSettings().forceUpdateARef = false; }

    std::shared_ptr<RecordingARefUpdater> strategy = std::make_shared<RecordingARefUpdater>();
    int made = 0;
    // Declared last and therefore destroyed first: the registered lambda reaches made and strategy
    // through this, and both must outlive the registration.
    qn_testing::ScopedBoardPlugins plugins {{{.name = "test family",
                                              .arefUpdaters = {{"Qorin7324Family", [this](int) {
                                                                    // Counts requests apart from writes, so a test can
                                                                    // tell that no strategy was asked for from one that
                                                                    // was asked for and wrote nothing.
                                                                    ++made;
                                                                    return strategy;
                                                                }}}}}};
};

// Board 0 has eight digital inputs and an updater name in lower case, so a test that keeps this
// setup also goes through the match that ignores case.
class ParamUpdateDi_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateDi_Test()
    {
        describe("TAT_DI39", "", "", {{"DiUpdateType", "diupdate_base"}});
        table[0].dio = 8;
        // Assigned in the constructor body because strategies is declared before strategy, which
        // does not exist yet while strategies is being initialised.
        strategies.di = strategy;
    }

    qn_testing::FakeChannelStrategies strategies;
    std::shared_ptr<qn_testing::FakeDiStrategy> strategy = std::make_shared<qn_testing::FakeDiStrategy>();
};


TEST_F(ParamUpdateARef_Test, OnlyChannelZeroIsWrittenWhenSelectedAndChanged)
{
    struct Case {
        const char* name;
        int channel;
        std::vector<int32_t> group;
        bool written;
    };
    const Case cases[] = {
        {"channel 0", 0, {}, true},
        {"all channels", 100000, {}, true},
        {"group holding 0", 100001, {1, 0}, true},
        {"channel 1 has nothing to write", 1, {}, false},
        {"group without 0", 100001, {1}, false},
        {"a channel past the count", 5, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strategy->writes.clear();
        record().m_aref_group = c.group;
        // Raised again for each case because a write clears it; without this, the cases after the
        // first written one would start with nothing to write.
        record().m_aref_changed = 1;
        EXPECT_EQ(ParamUpdateChannelARef(0, c.channel), 0);
        EXPECT_EQ(strategy->writes.size(), c.written ? 1U : 0U);
        // A case that writes nothing keeps the flag at 1, so the pending change stays pending.
        EXPECT_EQ(record().m_aref_changed, c.written ? 0 : 1);
    }
    EXPECT_EQ(strategy->writes.front(), std::make_pair(0, 0));
}

// With the flag at 0 the command returns before it requests a strategy; the force setting then
// brings the write about although the flag is still 0.
TEST_F(ParamUpdateARef_Test, UnchangedChannelIsWrittenOnlyWhenForced)
{
    record().m_aref_changed = 0;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), 0);
    EXPECT_EQ(made, 0) << "no strategy made";
    apiRuntimeSettings().forceUpdateARef = true;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), 0);
    EXPECT_EQ(strategy->writes.size(), 1U);
}

// A negative strategy result comes back as 0 and a positive one as it is. The change flag is
// cleared after both, and also when the updater name is unknown, so a failed update is not left
// pending.
TEST_F(ParamUpdateARef_Test, FailuresClearTheFlagAndWarningsAreDropped)
{
    strategy->result = -ERR_SET_VALUE;
    EXPECT_EQ(ParamUpdateChannelARef(0, 100000), 0);
    EXPECT_EQ(record().m_aref_changed, 0);

    record().m_aref_changed = 1;
    strategy->result = ERR_SET_VALUE;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), ERR_SET_VALUE);
    EXPECT_EQ(record().m_aref_changed, 0);

    record().m_aref_changed = 1;
    describe("TAT_7324_DLV", "", "", {{"ARefUpdateType", "ARefUpdate_Unknown"}});
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), ERR_BOARD_TYPE_NOT_VALID);
    EXPECT_EQ(record().m_aref_changed, 0);

    EXPECT_EQ(ParamUpdateChannelARef(129, 0), ERR_BOARD_NOT_FOUND);
    table[0].aref = 0;
    record().m_aref_changed = 1;
    // The calls above have already raised the counter; starting from 0 ties the check to the next
    // call alone.
    made = 0;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), 0);
    EXPECT_EQ(made, 0) << "no ARef channels";
}

TEST_F(ParamUpdateDi_Test, WholeBoardIsWrittenWhateverTheChannel)
{
    for (const int channel : {0, 7, 100000}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(paramUpdateChannelDI(0, channel), 0);
        // The count is the eight inputs given by the fixture, for channel 7 and channel 100000 as
        // well.
        EXPECT_EQ(board().getScanState().entries[3].count, 8U);
        EXPECT_EQ(board().getScanState().entries[3].elementSize, 4U);
    }
    // Three calls leave three equal entries: one write per call, with no trace of the channel
    // numbers.
    EXPECT_EQ(strategy->writes, (std::vector<int> {0, 0, 0}));
    // The factory is asked with the list's spelling, although the board's text is in lower case.
    EXPECT_EQ(strategies.calls.front(), "di 0 DiUpdate_Base") << "the type matched without case";
    EXPECT_EQ(diUpdateTypes().size(), 7U);
}

// A strategy result goes through two merges, first with the configuration result and then with 0
// in the channel entry point, and must survive both.
TEST_F(ParamUpdateDi_Test, ResultsPassThroughUnchanged)
{
    strategy->result = -5;
    EXPECT_EQ(paramUpdateChannelDI(0, 0), -5);
    strategy->result = ERR_SET_VALUE;
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_SET_VALUE);

    strategies.di = nullptr;
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_INTERNAL_ERROR) << "known type, strategy not available";

    describe("TAT_DI39", "", "", {{"DiUpdateType", "DiUpdate_Unknown"}});
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_BOARD_TYPE_NOT_VALID);
    describe("TAT_DI39");
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_BOARD_TYPE_NOT_VALID) << "no type at all";

    // The board still has no updater type here, so the 0 expected below also shows that the
    // channel count is tested before the name.
    table[0].dio = 0;
    strategies.calls.clear();
    device.clearLog();
    EXPECT_EQ(paramUpdateChannelDI(0, 0), 0);
    EXPECT_TRUE(strategies.calls.empty());
}
