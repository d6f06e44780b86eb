/*
 * Runs the hardware check of simulated boards from the property call down to the stored XML
 * documents and checks which steps ran, in which order and with what outcome. Nested property
 * calls end in the fake services, which record their texts, while the memory and GA-pin commands
 * run directly and pass because simulation is on. Board configurations go through a small handler
 * row whose writer reports to the fixture. Each test starts from two freshly described boards, so
 * results cannot leak from one test to the next.
 */
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/hwtest/src/board_hardware_check.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "check_fixture.h"

#include <gtest/gtest.h>

namespace board_hardware_check_test {

using namespace hwtest;
using hwcheck_testing::masked;
using hwcheck_testing::stored;

// The handler row holds plain function pointers without a context, so the writer reaches the
// current fixture through this pointer. It is set only while a fixture lives; calling the writer
// outside that time would dereference null.
std::vector<std::string>* configWrites = nullptr;

int32_t readConfig(int32_t board, int32_t, std::string& out)
{
    // The text carries the board number, so that a configuration written back to the wrong board
    // would show up in the recorded writes.
    out = "<Configuration board=\"" + std::to_string(board) + "\" />";
    return 0;
}

int32_t writeConfig(int32_t board, int32_t, const std::string& value)
{
    configWrites->push_back(std::to_string(board) + ":" + value);
    return 0;
}

constexpr PropHandlerEntry kConfigRow[] {
    {{1, kListRefused, nullptr, kListRefused, nullptr, PropHandler {&writeConfig}},
     {1, kListRefused, nullptr, kListRefused, nullptr, PropHandler {&readConfig}}, "config", false, false},
    {},
};

// Base has one I2C sequence and two commands, Con only an I2C sequence. The differing content lets
// the tests tell which target's steps were taken.
constexpr const char* kDescription = R"(<HardwareCheck Target="Base">
    <I Type="I2C" Adress="0xA0" CMD="0x01">Base chip</I>
    <M Type="Command" CMD="BoardRamCheck">Board RAM</M>
    <G Type="Command" CMD="GA_PIN_Check">GA pins</G>
  </HardwareCheck>
  <HardwareCheck Target="Con"><I Type="I2C" Adress="0x40" CMD="0x01">Con chip</I></HardwareCheck>)";

// Two simulated boards with base and connector tests; the checks' nested property calls only
// recorded, the board configurations read and written through a "config" row.
class BoardHardwareCheck : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so the boards, the services and
    // the handler row already exist when the simulation flag is exchanged. The boards are
    // described only afterwards, in the body.
    BoardHardwareCheck() : simulated_(simulationActive.exchange(true))
    {
        configWrites = &writes;
        for (int n = 0; n < 2; ++n) {
            boards.describe(n, kDescription);
            boards.table[n].ai = 4;
        }
    }
    ~BoardHardwareCheck() override
    {
        // Cleared before the members are destroyed, so the pointer never refers to a dead vector.
        configWrites = nullptr;
        simulationActive = simulated_;
    }

    // Gives the text "null" when no document was stored for that target, which the tests use to
    // show that the other target stayed untouched.
    std::string document(bool base, int board = 0)
    {
        SelfTestContext& context = boards.board(board).getSelfTestContext();
        return masked(stored(base ? context.hardwareCheckBase().get(0) : context.hardwareCheckConnector().get(0)));
    }

    hwcheck_testing::CheckBoards boards {2};
    hwcheck_testing::FakeCheckServices services;
    std::vector<std::string> writes;
    ScopedPropHandlerTable configRow {14, kConfigRow};

private:
    bool simulated_;
};

TEST_F(BoardHardwareCheck, ConRunsOnlyTheI2CStep)
{
    EXPECT_EQ(SetHardwareCheck(0, 0, "Con", ""), 0);
    // The whole vector is compared, so one additional nested call would fail the test.
    EXPECT_EQ(services.texts, std::vector<std::string> {"BoardId0 i2ccheck="});
    EXPECT_TRUE(boardTests(0).commandTests.empty()) << "the memory and GA-pin checks returned at once";
    EXPECT_EQ(document(true), "null");
    EXPECT_EQ(document(false),
              "<Check Target=\"Con\" Type=\"HardwareCheck\" Test=\"I2CCheck\" Passed=\"True\"><Date>*</Date>"
              "<Time>*</Time><BaseBoardTemp>False</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp></Check>");
    // The configuration read before the run is written back once, and only for the board that was
    // addressed.
    EXPECT_EQ(writes, std::vector<std::string> {"0:<Configuration board=\"0\" />"});
}

TEST_F(BoardHardwareCheck, BaseRunsEveryBoardStepInOrder)
{
    // The lower-case target also shows that the spelling is matched without regard to case.
    EXPECT_EQ(SetHardwareCheck(0, 0, "base", ""), 0);
    EXPECT_EQ(services.texts, (std::vector<std::string> {"BoardId0 i2ccheck=", "BoardId0/Base datatransfercheck=ConfigBrds",
                                                         "BoardId0/Base datatransfercheck=ExecuteBrds",
                                                         "BoardId0 cancheck="}));
    EXPECT_EQ(document(false), "null");
    // The I2C check itself ran through the recorded property: its sequence is not loaded here.
    EXPECT_EQ(document(true),
              "<Check Target=\"Base\" Type=\"HardwareCheck\" Test=\"I2CCheck\" Passed=\"True\"><Date>*</Date>"
              "<Time>*</Time><BaseBoardTemp>False</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>"
              "<ID0 Device=\"Board RAM\" Passed=\"True\" /><ID1 Device=\"GA pins\" Passed=\"True\" /></Check>");

    EXPECT_EQ(SetHardwareCheck(0, 0, "Base1", ""), ERR_TARGET_UNKNOWN) << "steps run, generation refuses";
    EXPECT_EQ(SetHardwareCheck(0, 0, "Other", ""), ERR_TARGET_UNKNOWN);
}

TEST_F(BoardHardwareCheck, ExcitationTestRunsOnlyTheAnalogStep)
{
    // Seeds a failed RAM test. The excitation run does not repeat the memory step, so this failure
    // must still appear in the new Base document; had the step run, simulation would have turned
    // it into a pass.
    boardTests(0).commandTests.push_back({"Board RAM", eCR_False, {{"CMD", "BoardRamCheck"}}});
    EXPECT_EQ(SetHardwareCheck(0, 0, "", "excitationtest"), 0);
    EXPECT_EQ(services.texts, std::vector<std::string> {"BoardId0/AiAll hardwarecheck=excitationtest"});
    EXPECT_NE(document(true).find("Passed=\"HardwareError\""), std::string::npos) << "the tests as left before";
    EXPECT_NE(document(false), "null");
}

TEST_F(BoardHardwareCheck, RunningAcquisitionRefusesAndRestores)
{
    // Only board 1 is acquiring, yet the request for all boards is refused as a whole: no step
    // runs on board 0 either. Both configurations are still written back.
    boards.table.record(1).m_acq_running = 1;
    EXPECT_EQ(SetHardwareCheck(TARGET_BOARD_ALL, 0, "", ""), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_TRUE(services.texts.empty());
    EXPECT_EQ(writes, (std::vector<std::string> {"0:<Configuration board=\"0\" />", "1:<Configuration board=\"1\" />"}));
}

TEST_F(BoardHardwareCheck, StepFailureWithoutBoards)
{
    // Board 5 does not exist among the two, but the analog step is called all the same. Its answer
    // 1 is not passed on as it is; the caller gets ERR_HW_TEST.
    services.onSetText = [](const std::string&, const std::string&, const std::string&) { return 1; };
    EXPECT_EQ(SetHardwareCheck(5, 0, "", ""), ERR_HW_TEST) << "the analog step failed, no board to report";
    services.onSetText = nullptr;
    EXPECT_EQ(SetHardwareCheck(5, 0, "", ""), 0);
}

TEST_F(BoardHardwareCheck, ReportOfTheAnalogChannels)
{
    // The revision appears as four lower-case hexadecimal digits, so 0x1a3 becomes "01a3".
    boards.table.record(0).BoardFWRevision = 0x1a3;
    services.answers["driver/api version"] = "4.2";
    std::string out;
    EXPECT_EQ(GetHardwareCheck(0, 3, "AI", out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><HardwareCheck ApiVersion=\"4.2\"><BoardId0 BrdName=\"\" "
                   "Slot=\"SlotNo Failed\" SerialNumber=\"\" BaseFirmwareVersion=\"01a3\" Passed=\"Undone\">"
                   "<Check Target=\"AI3\" Type=\"HardwareCheck\" Passed=\"Undone\" /></BoardId0></HardwareCheck>");

    // A board number outside the table is no error: the report just has no board element.
    EXPECT_EQ(GetHardwareCheck(7, 0, "", out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><HardwareCheck ApiVersion=\"4.2\" />");
    // An unknown target must leave the caller's string alone, hence the marker text.
    out = "kept";
    EXPECT_EQ(GetHardwareCheck(0, 0, "Bas", out), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(out, "kept");
}

TEST_F(BoardHardwareCheck, PassedTextsByTarget)
{
    EXPECT_EQ(getHardwareCheckPassed(0, 0, "Con"), "Undone");
    EXPECT_EQ(getHardwareCheckPassed(0, 0, "Base1"), "Target Unknown");
    // Board 1 now has no Base description, which gives an empty text and not "Undone": there is
    // nothing to run for that target.
    boards.describe(1, R"(<HardwareCheck Target="Con"/>)");
    EXPECT_EQ(getHardwareCheckPassed(1, 0, "Base"), "");
    std::string out;
    EXPECT_EQ(GetHardwareCheck(1, 0, "Base", out), 0);
    EXPECT_NE(out.find("Passed=\"\" /></HardwareCheck>"), std::string::npos) << out;

    ASSERT_EQ(SetHardwareCheck(0, 0, "Base", ""), 0);
    EXPECT_EQ(getHardwareCheckPassed(0, 0, "BASE"), "True");
    // "Base7" still yields a report with the Base check in it, and only the board's Passed text
    // says that the target is unknown. "Bas" in the test above is refused outright.
    EXPECT_EQ(GetHardwareCheck(0, 0, "Base7", out), 0);
    EXPECT_NE(out.find("Passed=\"Target Unknown\"><Check Target=\"Base\" Type=\"HardwareCheck\" Test=\"I2CCheck\""),
              std::string::npos)
        << out;
}

TEST_F(BoardHardwareCheck, RangeReportWhileTestsRun)
{
    // An unfinished test of the AI hardware checks: its pre-time and measuring time remain.
    SelfTestAISingleton::CreateInstance();
    HWChecksAITestList& tests = SelfTestAISingleton::instance()->selfTestAI().testList;
    HWChecksAITestTest& running = tests.tests.emplace_back(2, 0, 1);
    running.state = eTR_Running;
    // The estimate adds both times of the unfinished test: 500 + 1000 gives the 1500 msec expected
    // below.
    running.preTime = {500.0f, 0x00071003};
    running.measTime = {1000.0f, 0x00071003};
    std::string out;
    EXPECT_EQ(GetHWCheckRangeResult(0, 0, "", out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><HardwareCheckRange EstDuration=\"1500 msec\" />");
    // Once no test is running, the same call returns the per-board report in place of the
    // estimate.
    running.state = eTR_Success;
    EXPECT_EQ(GetHWCheckRangeResult(0, 1, "AI", out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><HardwareCheckRange><BoardId0 BrdName=\"\" Slot=\"SlotNo Failed\" "
                   "SerialNumber=\"\" Passed=\"Undone\"><Check Target=\"AI1\" Type=\"HardwareCheckRange\" "
                   "Passed=\"Undone\" /></BoardId0></HardwareCheckRange>");
    // The singleton outlives the fixture unless destroyed here. The checks above are all EXPECT,
    // so a failed one still reaches this line.
    SelfTestAISingleton::DestroyInstance();
}

} // namespace board_hardware_check_test
