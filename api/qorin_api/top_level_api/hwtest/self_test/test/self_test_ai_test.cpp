/*
 * Drives the hardware check executor stage by stage on three fake boards: the refusal of a second
 * run, the settings written before a measurement, the choice of steps for a measuring case, the
 * use of the averages, the computed ranges and the stored documents. Steps are added to the
 * executor's list by hand, and property writes and reads end in a recorder that can answer with a
 * text or an error code. A stage reports through two channels, its return code and the state of
 * the steps it touched. Several tests show that they differ, because a call can return 0 while a
 * step has ended in an error.
 */
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai.h"

#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "self_test_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace self_test_ai_test {

using namespace self_test_testing;
using Call = qn_testing::RecordingPropHandlers::Call;

// Target kinds as the recorder knows them. Its constructor takes the kinds it is to serve, and a
// recorded Call names the kind between the board and the item.
constexpr int32_t kAiTarget = 2;
constexpr int32_t kARefTarget = 13;
constexpr int32_t kBoardTarget = 14;
constexpr int32_t kAcqPropTarget = 36;

class SelfTestAIRun : public SelfTestBoards {
protected:
    // With three boards, 2 is the highest valid number and 3 the first one out of range, which the
    // tests below use as a board that does not exist.
    SelfTestAIRun() : SelfTestBoards(3) {}
};

TEST_F(SelfTestAIRun, FinishedAndRemainingTime)
{
    EXPECT_TRUE(executor().allTestsFinished(TARGET_BOARD_ALL)) << "an empty list";
    HWChecksAITestTest& first = addTest(0, 0, Offset, "10V");
    HWChecksAITestTest& second = addTest(0, 1, Offset, "10V");
    HWChecksAITestTest& other = addTest(1, 0, Offset, "10V");
    for (HWChecksAITestTest* test : {&first, &second, &other}) {
        test->preTime = ms(100.0F);
        test->measTime = ms(500.0F);
    }
    first.state = eTR_Running;
    EXPECT_FALSE(executor().allTestsFinished(TARGET_BOARD_ALL));
    EXPECT_FALSE(executor().allTestsFinished(0));
    // Pending steps count as well as running ones: two steps on board 0 with 100 + 500 ms each
    // give 1200 ms. The step on board 1 is left out.
    const Scalar twice = executor().getEstimatedDuration(0);
    EXPECT_EQ(twice.value, 1200.0F);
    EXPECT_EQ(twice.unit, 0x00071003);
    // One time in another unit moves the whole sum to seconds: 0.1 + 0.5 for the first step and
    // 0.1 + 1.0 for the second make 1.7.
    second.measTime = {1.0F, 0x00070000};
    const Scalar mixed = executor().getEstimatedDuration(0);
    EXPECT_FLOAT_EQ(mixed.value, 1.7F) << "different units of time sum in seconds";
    EXPECT_EQ(mixed.unit, 0x00070000);
    second.state = eTR_Success;
    EXPECT_EQ(executor().getEstimatedDuration(0).value, 600.0F) << "a finished step adds nothing";

    // A board at or beyond the count is no board.
    EXPECT_TRUE(executor().allTestsFinished(3));
    EXPECT_EQ(executor().getEstimatedDuration(3).value, 0.0F);
    EXPECT_EQ(executor().getEstimatedDuration(3).unit, 0x00071003);
    // A board that does not exist has nothing to wait for, so it counts as finished and idle, and
    // no error is raised for it.
    EXPECT_TRUE(executor().boardsAcqIdle(3));
    EXPECT_FALSE(executor().boardsAcqIdle(TARGET_BOARD_ALL)) << "the fixture's boards acquire";

    // A run is refused while any board of the executor has an unfinished step.
    EXPECT_EQ(executor().performHWCheckAI(2, 0, 1), ERR_BOARD_ALREADY_STARTED);
    EXPECT_EQ(executor().performHWCheckRangeAI(2, 0, 1), ERR_BOARD_ALREADY_STARTED);
    EXPECT_EQ(executor().testList.tests.size(), 3u) << "nothing cleared";
}

TEST_F(SelfTestAIRun, ExecuteRulesWritesEachSettingToItsTarget)
{
    qn_testing::RecordingPropHandlers handlers({kAiTarget, kARefTarget, kAcqPropTarget});
    hwupdateneeded_tag flags;
    // An empty path addresses the channel itself, and the kind alone decides which update flag is
    // raised.
    EXPECT_EQ(executor().ExecuteRules(2, 5, {{AI, "", "Short", "InputType"}}, flags), 0);
    EXPECT_EQ(handlers.calls(), (std::vector<Call> {{true, 2, kAiTarget, 5, "InputType", "Short"}}));
    EXPECT_TRUE(flags.updateAI);
    EXPECT_FALSE(flags.updateARef);

    handlers.clear();
    hwupdateneeded_tag unused;
    // The flag is raised even though nothing is written, so a caller that relies on the flags
    // still updates the reference.
    EXPECT_EQ(executor().ExecuteRules(2, 5, {{ARef, "", "PARAM_NOT_USED", "Value"}}, unused), 0);
    EXPECT_TRUE(handlers.calls().empty()) << "a value not used is not written";
    EXPECT_TRUE(unused.updateARef) << "its update is still due";

    // Tolerated refusals go on with the next setting; any other error ends the list.
    handlers.setResult("Value", ERROR_AREF_VALUE_TO_HIGH);
    handlers.setResult("InputType", ERROR_AI_INPUTTYPE_NOT_VALID);
    const HWChecksAITestSetupRuleList rules {
        {ARef, "", "10 V", "Value"},
        {AIAll, "", "CalSource", "InputType"},
        {AI, "", "CalSource", "InputType"},
        {AI, "", "0 V", "inputoffset"},
    };
    hwupdateneeded_tag more;
    EXPECT_EQ(executor().ExecuteRules(1, 3, rules, more), ERROR_AI_INPUTTYPE_NOT_VALID);
    ASSERT_EQ(handlers.calls().size(), 3u) << "the last setting is not written";
    EXPECT_EQ(handlers.calls()[1].item, TARGET_INDEX_ALL);
    EXPECT_EQ(handlers.calls()[2].item, 3);

    handlers.clear();
    hwupdateneeded_tag unknown;
    // The unknown kind stands in the middle. The setting before it was written, the one after it
    // is not reached, and nothing is rolled back.
    EXPECT_EQ(executor().ExecuteRules(0, 0, {{AcqProp, "AcqProp", "100000", "SampleRate"}, {0, "", "x", "y"},
                                             {AI, "", "Short", "InputType"}},
                                      unknown),
              ERR_INTERNAL_ERROR);
    EXPECT_EQ(handlers.calls(), (std::vector<Call> {{true, 0, kAcqPropTarget, 0, "SampleRate", "100000"}}))
        << "the settings before the unknown kind stay written";
}

TEST_F(SelfTestAIRun, ImplicitAcquisitionPropertiesStopAtTheFirstError)
{
    qn_testing::RecordingPropHandlers handlers({kAcqPropTarget});
    HWChecksAITestTest& own = addTest(1, 0, Offset, "10V");
    HWChecksAITestTest& other = addTest(2, 0, Offset, "10V");
    // The second property fails, so the recorder sees two writes and not the full four. The call
    // itself returns 0, and the failure shows in the steps of board 1.
    handlers.setResult("OperationMode", ERR_PARAM_INVALID);
    EXPECT_EQ(executor().SetupImplicitAcqProps(executor().testList, 1), 0);
    ASSERT_EQ(handlers.calls().size(), 2u);
    EXPECT_EQ(handlers.calls()[0], (Call {true, 1, kAcqPropTarget, 0, "SampleRate", "100000"}));
    EXPECT_EQ(handlers.calls()[1], (Call {true, 1, kAcqPropTarget, 0, "OperationMode", "Slave"}));
    EXPECT_EQ(own.state, eTR_SetupError);
    EXPECT_EQ(own.errorCode, -1);
    EXPECT_EQ(other.state, eTR_Pending);

    handlers.clear();
    // The earlier refusal has to be lifted, or it would stop the second board at the same
    // property. The -5 set next counts as a warning and lets the writing go on.
    handlers.setResult("OperationMode", 0);
    handlers.setResult("SampleRate", -5);
    EXPECT_EQ(executor().SetupImplicitAcqProps(executor().testList, 2), 0);
    ASSERT_EQ(handlers.calls().size(), 4u) << "a warning writes the rest";
    EXPECT_EQ(handlers.calls()[3], (Call {true, 2, kAcqPropTarget, 0, "ExtTrigger", "False"}));
    EXPECT_EQ(other.state, eTR_Pending);
}

TEST_F(SelfTestAIRun, MeasuredGainTestsReadTheirReference)
{
    qn_testing::RecordingPropHandlers handlers({kARefTarget});
    HWChecksAITestTest& gain = addTest(0, 1, Gain, "10V");
    HWChecksAITestTest& computed = addTest(0, 2, Gain, "10V", Calc);
    HWChecksAITestTest& offset = addTest(0, 3, Offset, "10V");
    handlers.setAnswer("Value", "2.5 V");
    // A reference is read for steps that are both a gain test and measured. The computed one and
    // the offset fail one condition each, which leaves a single read.
    EXPECT_EQ(executor().RetrieveDynamicTestcaseData({&gain, &computed, &offset}), 0);
    EXPECT_EQ(handlers.calls().size(), 1u) << "only the measured gain step reads";
    EXPECT_EQ(gain.reference.value, 2.5F);
    EXPECT_EQ(gain.reference.unit, 0x00010000);
    EXPECT_FALSE(computed.reference.isValid());

    // An empty answer is no value with a unit. The step is closed as a set-up error while the call
    // still returns 0.
    handlers.setAnswer("Value", "");
    EXPECT_EQ(executor().RetrieveDynamicTestcaseData({&gain}), 0);
    EXPECT_EQ(gain.state, eTR_SetupError);
}

TEST_F(SelfTestAIRun, TestCasesTakeOneStepPerChannelOfTheBlueprintsKind)
{
    qn_testing::RecordingPropHandlers handlers({kARefTarget});
    handlers.setAnswer("Value", "2.5 V");
    // The first step is the blueprint of the case. Each of the others differs from it in one
    // respect: same channel, other range, other type, and the last just in its channel, so that
    // one joins.
    HWChecksAITestTest& first = addTest(0, 0, Gain, "10V");
    HWChecksAITestTest& sameChannel = addTest(0, 0, Gain, "10V");
    HWChecksAITestTest& otherRange = addTest(0, 1, Gain, "1V");
    HWChecksAITestTest& otherType = addTest(0, 2, Offset, "10V");
    HWChecksAITestTest& joined = addTest(0, 3, Gain, "10V");
    // The record is taken by reference and belongs to the board, so its storage is emptied first
    // to keep averagers of other work out of the counts below.
    AVGDATAACQ& record = GetAvgAcqAdminData(0);
    record.mapStorage.clear();
    record.mapStorage["AI9"].nChannelNo = 9; // of an earlier case
    // The fixture's boards have no scan description: the case's steps fail their averaging set-up.
    EXPECT_EQ(executor().setupnextMeasTest(executor().testList, 0, first, record), WARNING_CHANNEL_NOT_AVAILABLE);
    EXPECT_EQ(first.state, eTR_SetupError);
    EXPECT_EQ(joined.state, eTR_SetupError);
    EXPECT_EQ(sameChannel.state, eTR_Pending);
    EXPECT_EQ(otherRange.state, eTR_Pending);
    EXPECT_EQ(otherType.state, eTR_Pending);
    // The size has to be checked before the next line, since a subscript on a map inserts a
    // missing key and would hide an absent channel.
    EXPECT_EQ(record.mapChannels.size(), 2u);
    EXPECT_TRUE(record.mapChannels["AI0"].finished()) << "no entries: finished at once";
    EXPECT_EQ(record.mapStorage.count("AI9"), 1u) << "an earlier channel's averager stays";
    EXPECT_EQ(record.mapStorage.count("AI3"), 1u);
    EXPECT_EQ(first.reference.value, 2.5F) << "the case's references are read";

    // A blueprint that does not measure opens an empty case.
    HWChecksAITestTest computed = otherType;
    computed.operation = Calc;
    EXPECT_EQ(executor().setupnextMeasTest(executor().testList, 0, computed, record), 0);
    EXPECT_TRUE(record.mapChannels.empty());
    EXPECT_EQ(otherType.state, eTR_Pending);
}

TEST_F(SelfTestAIRun, AveragesGoToTheRunningStepsAndOnAsZero)
{
    // The averager supplies a bare number. The unit of the measured value is taken from the
    // channel's record, so it has to be set here.
    fx.record(0).m_ai_channels[1].rangeunit = 0x00010000;
    HWChecksAITestTest& offset = addTest(0, 1, Offset, "10V");
    HWChecksAITestTest& gain1 = addTest(0, 1, Gain, "1V");
    HWChecksAITestTest& gain10 = addTest(0, 1, Gain, "10V");
    HWChecksAITestTest& gain10b = addTest(0, 1, Gain, "10V");
    HWChecksAITestTest& silent = addTest(0, 2, Offset, "10V");
    for (HWChecksAITestTest* test : {&offset, &silent}) {
        test->state = eTR_Running;
        EXPECT_EQ(test->setLimit("5", "mV"), 0);
    }
    AVGDATAACQ record;
    record.nBoardNo = 0;
    auto averager = std::make_shared<Int64RawSampleAverager>();
    // One sample of 3 with the scale 0.001 gives 0.003 V, which is within the limit of 5 mV, so
    // the offset step passes.
    averager->addSample(3);
    averager->dScale = 0.001;
    record.mapStorage["AI1"] = {0, 1, averager, false, nullptr};
    record.mapStorage["AI2"] = {0, 2, std::make_shared<Int64RawSampleAverager>(), false, nullptr};
    EXPECT_EQ(executor().storeMeasuredValues(record), 0);
    EXPECT_FLOAT_EQ(offset.measured.value, 0.003F);
    EXPECT_EQ(offset.measured.unit, 0x00010000);
    EXPECT_EQ(offset.state, eTR_Success);
    // The offset reading is handed on as the zero point of a later gain measurement. Channel and
    // range have to match, and the second 10 V gain step gets nothing.
    EXPECT_FLOAT_EQ(gain10.zero.value, 0.003F) << "the first pending gain step at the same range";
    EXPECT_FALSE(gain10b.zero.isValid()) << "only the first";
    EXPECT_FALSE(gain1.zero.isValid()) << "another range";
    // No sample averaged is no reading.
    EXPECT_EQ(silent.state, eTR_HardwareError);
    EXPECT_EQ(silent.errorCode, ERR_BUFFER_NO_AVAIL_DATA);
}

TEST_F(SelfTestAIRun, ComputedTestsOnlyOnTheLowVoltageBoard)
{
    // The rules for computed ranges belong to this board type. Board 0 keeps its default
    // description and serves as the counterexample at the end.
    describe(1, "", "TAT_5138_LV");
    HWChecksAITestTest& known = addTest(1, 0, Gain, "10V", Calc);
    EXPECT_EQ(known.setLimit("2", "%"), 0);
    HWChecksAITestTest& unknownRange = addTest(1, 1, Gain, "5V", Calc);
    HWChecksAITestTest& elsewhere = addTest(0, 0, Gain, "10V", Calc);
    // An unknown range fails its own step but not the call. A board of another type fails both, as
    // the call for board 0 shows.
    EXPECT_EQ(executor().performcalctests(1), 0);
    // The deviation of -1 % is judged by its size against the limit of 2 %, so the step passes.
    EXPECT_FLOAT_EQ(known.result.value, -1.0F) << "neither stage of the table has a deviation";
    EXPECT_EQ(known.result.unit, 0x00090000);
    EXPECT_EQ(known.state, eTR_Success);
    EXPECT_EQ(unknownRange.state, eTR_Failure);
    EXPECT_EQ(executor().performcalctests(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(elsewhere.state, eTR_SetupError);
}

TEST_F(SelfTestAIRun, TemperaturesAndTheLimitsTheyWiden)
{
    qn_testing::RecordingPropHandlers handlers({kBoardTarget});
    handlers.setAnswer("BaseTemp", "35.0");
    handlers.setResult("ConTemp", ERR_PARAM_INVALID);
    auto eeprom = std::make_shared<pugi::xml_document>();
    // The calibration temperature carries blanks and a unit here, which have to be removed before
    // it can be compared as a number.
    ASSERT_TRUE(eeprom->load_string(
        "<BaseEEPROM><BoardInfo><BaseCal><BaseBoardTemp> 25.0 degC </BaseBoardTemp></BaseCal></BoardInfo></BaseEEPROM>"));
    fx.board(0)->setBaseEepromXml(eeprom, 0);
    // One failed read does not stop the others. The code reports the failure, the base and
    // calibration temperatures are stored, and the failed one reads "False".
    EXPECT_EQ(executor().getBoardTemperatures(0), ERR_PARAM_INVALID);
    EXPECT_EQ(executor().getBaseTemp(0), "35.0");
    EXPECT_EQ(executor().getConTemp(0), "False");
    EXPECT_EQ(executor().getCalTemp(0), "25.0") << "the text before \"deg\", blank dropped";
    handlers.setResult("ConTemp", 0);
    // Board 1 has no base EEPROM document. The call reports that, yet a calibration temperature of
    // 25.0 is in place as the default.
    EXPECT_EQ(executor().getBoardTemperatures(1), ERROR_XML_FILE_NOT_FOUND);
    EXPECT_EQ(executor().getCalTemp(1), "25.0");
    EXPECT_EQ(executor().getBaseTemp(2), "False") << "never read";

    // Limits are doubled from a difference of 10 degrees in either direction: 35.0 and 15.0
    // against 25.0 do it, 34.9 and 15.1 do not. A text that is no clean number also doubles them,
    // so "25.0 " with its trailing blank counts as unreadable although 30 is just 5 away.
    const struct {
        const char* base;
        const char* cal;
        bool doubled;
    } cases[] = {
        {"35.0", "25.0", true}, {"34.9", "25.0", false}, {"15.0", "25.0", true}, {"15.1", "25.0", false},
        {"False", "25.0", true}, {"30", "25.0 ", true},  {"30.5 degC", "25.0", true},
    };
    for (const auto& c : cases) {
        executor().storeTemperature(2, "BaseTemp", c.base);
        executor().storeTemperature(2, "CalTemp", c.cal);
        EXPECT_EQ(executor().checkAiTestLimitUpdate(2), c.doubled) << c.base << " / " << c.cal;
    }

    // The list of a board 10 degrees off: every limit doubled but the IEPE bias's and the
    // open input's.
    describe(0, R"(<HardwareCheck Target="AI" TestType="StandardTest" Version="2"><Checkpoint Range="10" Unit="V">
        <Offset><Operation>Meas</Operation><PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">20</MeasTime><Limit Unit="mV">5</Limit></Offset>
        <IEPEBias><Operation>Meas</Operation><PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">20</MeasTime><Limit Unit="V">1</Limit></IEPEBias>
        <OpenInputOffset><Operation>Meas</Operation><PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">20</MeasTime><Limit Unit="mV">5</Limit></OpenInputOffset>
        </Checkpoint></HardwareCheck>)");
    // Inserting the entry marks the configuration of board 0 as saved, without which the board
    // would be passed over.
    executor().configStore[0];
    fx.record(0).m_ai_channels[4].Used = 1; // the board acquires: only channels in use take part
    EXPECT_EQ(executor().prepareTestMap(executor().testList, 0, 4, 1), 0);
    const auto tests = executor().testList.findBoardTests(0);
    ASSERT_EQ(tests.size(), 3u);
    // Board 0 was read as 35.0 with a calibration at 25.0, so the 5 mV offset limit becomes 10.
    // The bias and open input limits keep the 1 and 5 of the description.
    EXPECT_EQ(tests[0]->limit.value, 10.0F);
    EXPECT_EQ(tests[1]->limit.value, 1.0F);
    EXPECT_EQ(tests[2]->limit.value, 5.0F);
    EXPECT_EQ(tests[0]->channel, 4);
    // A board whose configuration was not saved takes no part.
    executor().configStore.clear();
    EXPECT_EQ(executor().prepareTestMap(executor().testList, 0, 4, 1), 0);
    EXPECT_TRUE(executor().testList.tests.empty());
}

TEST_F(SelfTestAIRun, DocumentsForEveryChannelUpToThirtyOne)
{
    // The board is given 33 channels, one more than the result table can hold, so that channel 32
    // has a step but no slot.
    describe(0, "", "TAT_7324_DLV", 33);
    addTest(0, 31, Offset, "10V").state = eTR_Success;
    addTest(0, 32, Offset, "10V").state = eTR_Success;
    // The channel number -1 covers the whole board, so channel 0 gets a document marked "NA"
    // without having a step.
    EXPECT_EQ(executor().storeHWCheckResults(0, -1), 0);
    const ResultSlotTable32& stored = fx.board(0)->getSelfTestContext().channelNodes();
    ASSERT_NE(stored.get(31), nullptr);
    EXPECT_STREQ(stored.get(31)->document_element().attribute("Passed").value(), "True");
    EXPECT_STREQ(stored.get(0)->document_element().attribute("Passed").value(), "NA");
    EXPECT_EQ(stored.get(32), nullptr);
    // The two checks keep their documents in separate contexts of the board, and storing one must
    // not replace the results of the other.
    EXPECT_EQ(fx.board(0)->getSelfTestContext2().channelNodes().get(0), nullptr) << "the range check's store untouched";
}

TEST_F(SelfTestAIRun, TheObjectServesTheChannelProperties)
{
    ASSERT_EQ(aiSelfTests(), SelfTestAISingleton::instance());
    std::string out = "kept";
    // Every check has its executor now; a selector beyond them is refused.
    for (size_t n = 0; n < kAiSelfTestCount; ++n) {
        // A new string per check keeps the answers of the real executors away from "out", which
        // has to stay untouched until the refused call below.
        std::string answer;
        EXPECT_NE(aiSelfTests()->executor(static_cast<AiSelfTest>(n)).result(0, 0, "", answer),
                  ERR_FUNCTION_NOT_IMPLEMENTED)
            << n;
    }
    // The count is one past the last valid selector. Asking for it still yields an executor, whose
    // calls return the error code and leave the output text as it was.
    const auto unknown = static_cast<AiSelfTest>(kAiSelfTestCount);
    EXPECT_EQ(aiSelfTests()->executor(unknown).perform(0, 0), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(aiSelfTests()->executor(unknown).result(0, 0, "", out), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(out, "kept");
    // After this call references to the old executor are dead, so nothing below may use one until
    // the instance exists again.
    SelfTestAISingleton::DestroyInstance();
    EXPECT_EQ(aiSelfTests(), nullptr);
    EXPECT_THROW(SelfTestAI::HWTestAIProcessingFunc(nullptr, 1, nullptr, nullptr, nullptr, nullptr), std::runtime_error);
    // Restores the instance that the test found at its start, since code that runs afterwards in
    // the same process may ask for it.
    SelfTestAISingleton::CreateInstance();
}

} // namespace self_test_ai_test
