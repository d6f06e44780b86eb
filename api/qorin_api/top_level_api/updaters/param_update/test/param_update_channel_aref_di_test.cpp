/*
 * Checks the reference-output and digital-input updates with updaters made through the plugin
 * registry. Each fixture puts an updater type name in the board's property document and registers
 * a factory for it; an update resolves the name, makes the updater and runs it. The factories
 * count their calls, which shows whether an update stopped before making one. The two paths follow
 * different rules: the reference update depends on the channel selection and a changed flag and
 * hides warnings, whereas the digital-input update covers the whole board and returns the
 * updater's code as it came.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_aref.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_di.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <gtest/gtest.h>

namespace param_update_channel_aref_di_test {

using param_update_test::UpdaterBoard;
using strings = std::vector<std::string>;


// A reference-output updater that records its writes and answers `result`.
class RecordingARefUpdater : public param_update_a_ref::IfUpdateARef {
public:
    int updateHardware(int board, int channel) override
    {
        writes.emplace_back(board, channel);
        return result;
    }
    int setCalPwm(int, int) override { return 0; }
    int result = 0;
    std::vector<std::pair<int, int>> writes;
};

// A DI updater that records its writes and answers `result`.
class RecordingDiUpdater : public paramupdatedi::IfUpdateDI {
public:
    int updateHardware(int board) override
    {
        writes.push_back(board);
        return result;
    }
    BOARD_CHANNEL_CONFIG getChannelConfig(int) override { return config; }
    int result = 0;
    // The update carries these two numbers into the board's scan state, where they are read back
    // as count 8 and element size 4.
    BOARD_CHANNEL_CONFIG config {8, 4};
    std::vector<int> writes;
};

// Board 0 names a family's reference updater; each request makes one through the registry.
class ParamUpdateARef_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateARef_Test()
    {
        describe("TAT_7324_DLV", "", "", {{"ARefUpdateType", "ARefUpdate_7324_DLV"}});
        // With two reference channels, channel 1 exists and still gets no write, while channel 5
        // lies past the end.
        table[0].aref = 2;
        record().m_aref_changed = 1;
    }
    // The force switch sits in settings that outlive the fixture, so it is reset here however the
    // test ended; left on, it would make later tests write unchanged channels.
    ~ParamUpdateARef_Test() override { apiRuntimeSettings().forceUpdateARef = false; }

    std::shared_ptr<RecordingARefUpdater> strategy = std::make_shared<RecordingARefUpdater>();
    int made = 0;
    // Declared after strategy and made because the factory uses both through this: members are
    // destroyed in reverse order, so the plugin holder goes before the objects its factory
    // touches.
    qn_testing::ScopedBoardPlugins plugins {{{.name = "test family",
                                              .arefUpdaters = {{"ARefUpdate_7324_DLV", [this](int) {
                                                                    ++made;
                                                                    return strategy;
                                                                }}}}}};
};

class ParamUpdateDi_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateDi_Test() { describe("TAT_7324_DLV", "", "", {{"DiUpdateType", "diupdate_7324_dlv"}}); table[0].dio = 8; }

    std::shared_ptr<RecordingDiUpdater> strategy = std::make_shared<RecordingDiUpdater>();
    int made = 0;
    qn_testing::ScopedBoardPlugins plugins {{{.name = "test family",
                                              .diUpdaters = {{"DiUpdate_7324_DLV", [this](int) {
                                                                  ++made;
                                                                  return strategy;
                                                              }}}}}};
};

TEST_F(ParamUpdateARef_Test, OnlyChannelZeroIsWrittenWhenSelectedAndChanged)
{
    struct Case {
        const char* name;
        int channel;
        std::vector<int32_t> group;
        bool written;
    };
    // 100000 selects all channels and 100001 those listed in m_aref_group. A selection that
    // contains channel 0 writes and clears the flag; the others return 0 and leave it at 1, even
    // the one beyond the channel count.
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
        // A case that writes clears the flag, so it is set again here; otherwise the next case
        // would be skipped as unchanged.
        record().m_aref_changed = 1;
        EXPECT_EQ(ParamUpdateChannelARef(0, c.channel), 0);
        EXPECT_EQ(strategy->writes.size(), c.written ? 1U : 0U);
        EXPECT_EQ(record().m_aref_changed, c.written ? 0 : 1);
    }
    EXPECT_EQ(strategy->writes.front(), std::make_pair(0, 0));
}

TEST_F(ParamUpdateARef_Test, UnchangedChannelIsWrittenOnlyWhenForced)
{
    record().m_aref_changed = 0;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), 0);
    EXPECT_EQ(made, 0) << "no strategy made";
    // The changed flag is still 0, so the single write expected below comes from the force setting
    // alone.
    apiRuntimeSettings().forceUpdateARef = true;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), 0);
    EXPECT_EQ(strategy->writes.size(), 1U);
}

TEST_F(ParamUpdateARef_Test, FailuresClearTheFlagAndWarningsAreDropped)
{
    // A negative code is a warning: the caller gets 0 and the flag is cleared as after a success.
    strategy->result = -ERR_SET_VALUE;
    EXPECT_EQ(ParamUpdateChannelARef(0, 100000), 0);
    EXPECT_EQ(record().m_aref_changed, 0);

    record().m_aref_changed = 1;
    // A positive code is returned, yet the flag is cleared as well, so a failed write is not
    // repeated by the next update unless the flag is set again or the write is forced.
    strategy->result = ERR_SET_VALUE;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), ERR_SET_VALUE);
    EXPECT_EQ(record().m_aref_changed, 0);

    record().m_aref_changed = 1;
    describe("TAT_7324_DLV", "", "", {{"ARefUpdateType", "ARefUpdate_Unknown"}});
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), ERR_BOARD_TYPE_NOT_VALID);
    EXPECT_EQ(record().m_aref_changed, 0);

    EXPECT_EQ(ParamUpdateChannelARef(129, 0), ERR_BOARD_NOT_FOUND);
    // The unknown updater type set above is still in place, so a result of 0 shows that the
    // channel count is tested before the type is resolved.
    table[0].aref = 0;
    record().m_aref_changed = 1;
    made = 0;
    EXPECT_EQ(ParamUpdateChannelARef(0, 0), 0);
    EXPECT_EQ(made, 0) << "no ARef channels";
}

TEST_F(ParamUpdateDi_Test, WholeBoardIsWrittenWhateverTheChannel)
{
    for (const int channel : {0, 7, 100000}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(paramUpdateChannelDI(0, channel), 0);
        EXPECT_EQ(board().getScanState().entries[3].count, 8U);
        EXPECT_EQ(board().getScanState().entries[3].elementSize, 4U);
    }
    EXPECT_EQ(strategy->writes, (std::vector<int> {0, 0, 0}));
    EXPECT_EQ(made, 3) << "the key matched without case; one updater per update";
}

TEST_F(ParamUpdateDi_Test, ResultsPassThroughUnchanged)
{
    // Unlike the reference update, a warning reaches the caller here: -5 is returned, not 0.
    strategy->result = -5;
    EXPECT_EQ(paramUpdateChannelDI(0, 0), -5);
    strategy->result = ERR_SET_VALUE;
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_SET_VALUE);

    describe("TAT_DI39", "", "", {{"DiUpdateType", "DiUpdate_73xx_ACC"}});
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_BOARD_TYPE_NOT_VALID) << "known key, no family provides its class";

    describe("TAT_DI39", "", "", {{"DiUpdateType", "DiUpdate_Unknown"}});
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_BOARD_TYPE_NOT_VALID);
    describe("TAT_DI39");
    EXPECT_EQ(paramUpdateChannelDI(0, 0), ERR_BOARD_TYPE_NOT_VALID) << "no type at all";

    // Puts back a type that resolves, so that a made count of 0 depends on the missing channels
    // alone and not on a failed lookup.
    describe("TAT_7324_DLV", "", "", {{"DiUpdateType", "DiUpdate_7324_DLV"}});
    table[0].dio = 0;
    made = 0;
    EXPECT_EQ(paramUpdateChannelDI(0, 0), 0);
    EXPECT_EQ(made, 0);
}

} // namespace param_update_channel_aref_di_test
