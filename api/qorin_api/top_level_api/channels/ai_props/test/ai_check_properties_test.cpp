/*
 * Tests the channel properties that start hardware checks and offset tests or fetch their results.
 * The requests go in as text, and fakes installed for the length of a test record what reaches the
 * engines behind the handlers. The tests thus cover the checking of values, the translation of
 * names and addresses, and the unchanged return of an engine's code and document. Whether a fake
 * is installed matters, since several properties answer differently without one.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"

#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_ai_self_test.h"
#include "qorin_api/top_level_api/hwtest/hardware_check_reports.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ai_check_properties_test {

using qn_testing::AiCheckCall;
using Calls = std::vector<AiCheckCall>;

// Records the report queries (argument 1 for the range report) and installs itself while it
// exists.
class RecordingReports : public IfHardwareCheckReports {
public:
    // The setter returns the object installed before, which the destructor puts back; nested
    // instances must therefore end in reverse order.
    RecordingReports() : previous_(setHardwareCheckReports(this)) {}
    ~RecordingReports() override { setHardwareCheckReports(previous_); }
    int32_t GetHardwareCheck(int32_t board, int32_t channel, const std::string& target, std::string& sval) override
    {
        calls.push_back({board, channel, 0, target});
        sval = "<HardwareCheck/>";
        // An arbitrary code, so a test can tell that the answer was handed through and not
        // replaced by a code of the handler.
        return -7;
    }
    int32_t GetHWCheckRangeResult(int32_t board, int32_t channel, const std::string& target, std::string& sval) override
    {
        calls.push_back({board, channel, 1, target});
        sval = "<HardwareCheckRange/>";
        return -7;
    }
    Calls calls;

private:
    IfHardwareCheckReports* previous_;
};

// Four boards with eight AI channels and the AI table.
class AiCheckProperties : public ::testing::Test {
protected:
    // The scoped device table is a member and exists before this body runs, so the counts and
    // records below go into it and end with the test.
    AiCheckProperties()
    {
        deviceTable().count = 4;
        for (int board = 0; board < 4; ++board) {
            table.record(board).m_acq_prop_used = 1;
            table.record(board).m_channel_counts.ai = 8;
        }
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
    }
    // Runs before the members are destroyed, so the enclosure manager goes while the device table
    // still exists.
    ~AiCheckProperties() override { QorinEnclosureMgr::DestroyInstance(); }

    qn_testing::ScopedDeviceTable table;
    ScopedPropHandlerTable ai {2, AiPropHandlerTable};
};

// What the offset tests refuse before the balance checks; the checks themselves are installed
// by the load step (their tests run the properties on a simulated board).
TEST_F(AiCheckProperties, OffsetTestsRefuseBadValuesAndAnswerWithoutTheChecks)
{
    // "cancel" needs all boards: for the single board 3 it is not supported, while with BoardIdAll
    // the longer "Cancelled" gets through and "canc" is too short. Otherwise the value must be a
    // number with a time unit. "3 parsecs" would slip through a mere search for "sec", and
    // "3000000 sec" is well formed but too long.
    const struct {
        const char* target;
        const char* value;
        int32_t result;
    } cases[] = {
        {"BoardId3/AI0", "cancel", ERR_NOT_SUPPORTED_FUNCTION},
        {"BoardIdAll/AI0", "canc", ERR_INVALID_VALUE},
        {"BoardId1/AI2", "5", ERR_INVALID_VALUE},
        {"BoardId1/AI2", "5 V", ERR_INVALID_VALUE},
        {"BoardId1/AI2", "", ERR_INVALID_VALUE},
        {"BoardId1/AI2", "ms", ERR_INVALID_VALUE},
        {"BoardId1/AI2", "3 parsecs", ERR_INVALID_VALUE},
        {"BoardId1/AI2", "3000000 sec", ERR_INVALID_VALUE},
        // Sound requests reach the checks, which are not installed here.
        {"BoardIdAll/AI0", "Cancelled", ERR_INTERNAL_ERROR},
        {"BoardId1/AI2", "500 ms", ERR_INTERNAL_ERROR},
    };
    for (const auto& c : cases)
        for (const char* property : {"sensoroffset", "amplifieroffset"})
            EXPECT_EQ(InternalSetParamStruct_str(c.target, property, c.value), c.result) << c.value << property;
    // The getters need the checks as well, and on failure they leave the caller's string alone.
    std::string out = "kept";
    EXPECT_EQ(ai_rows::getter("sensoroffset")(1, 4, out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(InternalGetParamStruct_str("BoardId1/AI4", "amplifieroffset", out), ERR_INTERNAL_ERROR);
}

TEST_F(AiCheckProperties, HardwareCheckTypeNames)
{
    qn_testing::ScopedAiSelfTest check;
    const struct {
        const char* value;
        int32_t check;      // type requested by "hardwarecheck", 0 refused
        int32_t rangeCheck; // by "hardwarecheckrange"
    } cases[] = {
        {"", 1, 1},          {"StandardTest", 1, 0},  {"FactoryTest", 2, 2}, {"FACTORYTEST", 2, 2},
        {"excitationtest", 3, 0}, {"HSMULTI_IEPE_Test", 4, 0}, {"standard", 0, 0}, {"factorytest ", 0, 0},
    };
    for (const auto& c : cases) {
        // One fake serves all cases, so its records are emptied before each.
        check.checks.clear();
        check.rangeChecks.clear();
        EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "hardwarecheck", c.value),
                  c.check != 0 ? 0 : ERR_PARAM_INVALID)
            << c.value;
        EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "hardwarecheckrange", c.value),
                  c.rangeCheck != 0 ? 0 : ERR_PARAM_INVALID)
            << c.value;
        // Besides the result code this checks that a refused name never reaches the engine: its
        // list has to stay empty.
        EXPECT_EQ(check.checks, (c.check != 0 ? Calls {{0, 1, c.check}} : Calls {})) << c.value;
        EXPECT_EQ(check.rangeChecks, (c.rangeCheck != 0 ? Calls {{0, 1, c.rangeCheck}} : Calls {})) << c.value;
    }
}

// A group address is handed on as its marker in a single call, not spread over the four boards or
// eight channels; the engine has to resolve it. Its refusal comes back unchanged.
TEST_F(AiCheckProperties, GroupRequestsReachTheEngineOnce)
{
    qn_testing::ScopedAiSelfTest selfTest;
    selfTest.answer = ERR_BOARD_ALREADY_STARTED;
    EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/AI3", "hardwarecheck", ""), ERR_BOARD_ALREADY_STARTED);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId1/aiall", "hardwarecheckrange", "factorytest"),
              ERR_BOARD_ALREADY_STARTED);
    EXPECT_EQ(selfTest.checks, (Calls {{TARGET_BOARD_ALL, 3, 1}}));
    EXPECT_EQ(selfTest.rangeChecks, (Calls {{1, TARGET_INDEX_ALL, 2}}));
}

TEST_F(AiCheckProperties, HardwareChecksWithoutTheSelfTestObject)
{
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "hardwarecheck", "factorytest"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "hardwarecheckrange", ""), ERR_INTERNAL_ERROR);
    // A bad name is reported as such even without the object, so the name is checked first.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "hardwarecheck", "other"), ERR_PARAM_INVALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI1", "hardwarecheckrange", "standardtest"), ERR_PARAM_INVALID);

    for (const char* property : {"ThreeWireInternalLineResistance", "OffsetCompensationMeasurement"}) {
        std::string out;
        EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI1", property, out), ERR_INTERNAL_ERROR) << property;
    }
    const TargetPart board {0, 0, {}, {}};
    const TargetPart channel {2, 1, {}, "AI"};
    std::string out = "kept";
    // Called directly to see that the string stays untouched.
    EXPECT_EQ(ai_rows::partsGetter("ThreeWireInternalLineResistance")(board, channel, "", out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(ai_rows::partsGetter("OffsetCompensationMeasurement")(board, channel, "", out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(out, "kept");
    // The other engines reach the object themselves and fail as it does.
    EXPECT_THROW(ai_rows::getter("modecheck")(0, 1, out), std::runtime_error);
}

TEST_F(AiCheckProperties, ResultsComeFromTheirEngines)
{
    qn_testing::ScopedAiSelfTest selfTest;
    const struct {
        const char* property;
        AiSelfTest test;
        const char* target; // the channel level's name, handed on by the form-4 getters
    } cases[] = {
        {"ThreeWireInternalLineResistance", AiSelfTest::ThreeWireOffsetMeasurement, "AI"},
        {"OffsetCompensationMeasurement", AiSelfTest::OffsetCompensationMeasurement, "AI"},
        {"selfjustage", AiSelfTest::SelfJustage, "AI"},
        {"modecheck", AiSelfTest::ModeChecks, ""},
        {"CompletionVoltageMeasurement", AiSelfTest::CompletionVoltageMeasurement, ""},
        {"LineResistanceMeasurement", AiSelfTest::LineResistanceMeasurement, ""},
    };
    for (const auto& c : cases) {
        qn_testing::FakeAiSelfTestExecutor& fake = selfTest.fake(c.test);
        // Any distinctive code would do; it has to come back unchanged together with the document.
        fake.answer = -5;
        fake.document = std::string("<") + c.property + "/>";
        std::string out;
        EXPECT_EQ(InternalGetParamStruct_str("BoardId2/AI6", c.property, out), -5) << c.property;
        EXPECT_EQ(out, fake.document) << c.property;
        EXPECT_EQ(fake.queries, (Calls {{2, 6, 0, c.target}})) << c.property;
    }

    // The hardware-check reports are the board hardware check's, installed with the library's
    // modules: before, they answer ERR_FUNCTION_NOT_IMPLEMENTED.
    std::string out;
    // Must come before RecordingReports is created, because from then on the reports answer.
    EXPECT_EQ(InternalGetParamStruct_str("BoardId1/AI2", "hardwarecheck", out), ERR_FUNCTION_NOT_IMPLEMENTED);
    RecordingReports reports;
    EXPECT_EQ(InternalGetParamStruct_str("BoardIdAll/AI1", "hardwarecheck", out), -7);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId1/aiall", "hardwarecheckrange", out), -7);
    EXPECT_EQ(out, "<HardwareCheckRange/>");
    // The third number tells the two reports apart, 0 for the check and 1 for the range. The
    // target name arrives as the client wrote it, without a channel number: "AI" for AI1, but
    // "aiall" in full for the group.
    EXPECT_EQ(reports.calls, (Calls {{TARGET_BOARD_ALL, 1, 0, "AI"}, {1, TARGET_INDEX_ALL, 1, "aiall"}}));
}

} // namespace ai_check_properties_test
