// The CMR and C-trim commands: the routine the board's keys name, and the errors of both.

#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace trim_update_commands_test {

// Board 0 with two AI channels, the given "Updater" keys and a registry whose one family has the
// power board's CMR routine, recording what it is called with.
class TrimCommands : public ::testing::Test {
protected:
    // The board manager has to exist before a test can reach board 0, and the device table says
    // there is one board with two AI channels. The plugin table is installed last, and the one it
    // replaces is kept for the destructor.
    TrimCommands()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).m_channel_counts.ai = 2;
        auto plugins = std::make_shared<board_plugins::BoardPluginTable>();
        board_plugins::BoardFamily family;
        family.name = "power";
        // The lambda reads routineResult at the time of the call, so a test can set it after
        // construction. Because it holds this, the table must not stay installed longer than the
        // fixture lives.
        family.trimRoutines.push_back({"ChannelUpdateAI_73xx_Power::updateCMR", [this](int board, int channel) {
                                           calls.push_back(std::to_string(board) + " " + std::to_string(channel));
                                           return routineResult;
                                       }});
        plugins->add(family);
        previousPlugins_ = board_plugins::setBoardPlugins(plugins);
    }
    // Puts the former plugin table back first, so that the registry no longer leads to a lambda
    // pointing at this fixture.
    ~TrimCommands() override
    {
        board_plugins::setBoardPlugins(previousPlugins_);
        QorinBoardMgr::DestroyInstance();
    }

    // Replaces the whole property document. An empty argument still yields an Updater element,
    // only without keys, which the C-trim command treats differently from having no setup.
    void setKeys(const std::string& updater)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(("<P><BoardSetup><BaseBoard><Updater>" + updater + "</Updater></BaseBoard></BoardSetup></P>").c_str());
        board()->setPropertyDoc(doc);
    }
    QorinBoard* board() const { return QorinBoardMgr::instance()->getBoard(0); }

    qn_testing::ScopedDeviceTable table;
    // One "board channel" entry for each run of the registered routine.
    std::vector<std::string> calls;
    int routineResult = 0;

private:
    std::shared_ptr<const board_plugins::BoardPluginTable> previousPlugins_;
};

TEST_F(TrimCommands, TheKeysChooseTheRoutine)
{
    // Both commands run on the same keys, and each looks at its own key only, so a row holds two
    // independent expectations.
    struct Case {
        const char* updater;
        int cmr;
        int ctrimm;
    };
    // In the first row the missing keys give 0 for CMR but ERR_TARGET_UNKNOWN for C-trim. Matching
    // ignores case but not blanks: "rescmrupdate_51xx" is found, "ResCmrUpdate_None " with its
    // trailing blank is not.
    const Case cases[] = {
        {"", 0, ERR_TARGET_UNKNOWN},
        {"<ResCmrUpdateType>ResCmrUpdate_None</ResCmrUpdateType><CtrimmUpdateType>CtrimmUpdate_None</CtrimmUpdateType>", 0, 0},
        {"<ResCmrUpdateType>rescmrupdate_51xx</ResCmrUpdateType><CtrimmUpdateType>Other</CtrimmUpdateType>", 0,
         ERR_INTERNAL_ERROR},
        {"<ResCmrUpdateType>ResCmrUpdate_None </ResCmrUpdateType>", ERR_INTERNAL_ERROR, ERR_TARGET_UNKNOWN},
        // Class routines no family registered yet.
        {"<ResCmrUpdateType>ResCmrUpdate_TIRVO</ResCmrUpdateType>"
         "<CtrimmUpdateType>CtrimmUpdate_86XX_LV_ACC</CtrimmUpdateType>",
         ERR_FUNCTION_NOT_IMPLEMENTED, ERR_FUNCTION_NOT_IMPLEMENTED},
        // The EEPROM-based routines need the base EEPROM document.
        {"<ResCmrUpdateType>ResCmrUpdate_MULTI</ResCmrUpdateType><CtrimmUpdateType>CtrimmUpdate_51XX</CtrimmUpdateType>",
         ERR_INTERNAL_ERROR, ERR_INTERNAL_ERROR},
        {"<ResCmrUpdateType>ResCmrUpdate_DACC</ResCmrUpdateType>", ERR_INTERNAL_ERROR, ERR_TARGET_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updater);
        setKeys(c.updater);
        EXPECT_EQ(CmdUpdateResCMR(0, 1072, 100000), c.cmr);
        EXPECT_EQ(CmdUpdateCTRIMM(0, 1073, 100000), c.ctrimm);
    }
    // Without a property document even the C-trim command answers 0, since the setup is tested
    // before the key.
    board()->setPropertyDoc(nullptr);
    EXPECT_EQ(CmdUpdateResCMR(0, 1072, 0), 0);
    EXPECT_EQ(CmdUpdateCTRIMM(0, 1073, 0), 0) << "no board setup at all";
    // No row names the one registered routine, so nothing may have been recorded.
    EXPECT_TRUE(calls.empty());
}

TEST_F(TrimCommands, AFamilyRoutineTakesTheChannelArgumentUnchanged)
{
    setKeys("<ResCmrUpdateType>ResCmrUpdate_73xx_POWER</ResCmrUpdateType>");
    // A negative code shows that merging with the initial 0 leaves the routine's result as it is.
    routineResult = -4;
    EXPECT_EQ(CmdUpdateResCMR(0, 1072, 100001), -4);
    // The group argument 100001 arrives undivided: a registry routine resolves the channels
    // itself.
    EXPECT_EQ(calls, std::vector<std::string> {"0 100001"});
}

TEST_F(TrimCommands, TheLowVoltageCTrimmSkipsChannelsWithoutAValue)
{
    setKeys("<CtrimmUpdateType>CtrimmUpdate_51XX</CtrimmUpdateType>");
    // Both channel nodes exist but are empty, so calibration is found and CMRCap/ID0 is not; each
    // channel is skipped and the result keeps its initial 0.
    auto eeprom = std::make_shared<pugi::xml_document>();
    eeprom->load_string("<BaseEEPROM><BaseCal><AI0/><AI1/></BaseCal></BaseEEPROM>");
    board()->setBaseEepromXml(eeprom, 0);
    board()->selectCalNodes();
    EXPECT_EQ(CmdUpdateCTRIMM(0, 1073, 100000), 0) << "no CMRCap value: nothing written";
    EXPECT_EQ(CmdUpdateCTRIMM(0, 1073, 5), 0) << "a channel beyond the board: an empty list";

    eeprom->load_string("<BaseEEPROM><BaseCal><AI0/></BaseCal></BaseEEPROM>");
    // Loading discards the old tree, so nodes selected from it are no longer valid and have to be
    // selected again. With AI1 gone, channel 0 is skipped and channel 1 ends the routine with the
    // error.
    board()->selectCalNodes();
    EXPECT_EQ(CmdUpdateCTRIMM(0, 1073, 100000), ERR_INTERNAL_ERROR) << "a channel without calibration";
}

} // namespace trim_update_commands_test
