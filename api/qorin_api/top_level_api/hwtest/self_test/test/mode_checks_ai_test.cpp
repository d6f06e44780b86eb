#include "qorin_api/top_level_api/hwtest/self_test/mode_check_documents.h"
#include "qorin_api/top_level_api/hwtest/self_test/mode_checks_ai.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "self_test_fixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace mode_checks_ai_test {

using namespace self_test_testing;

constexpr int32_t kAiTarget = 2;
constexpr int32_t kBoardTarget = 14;
constexpr int32_t kVolt = 0x00010000;
constexpr int32_t kMilliampere = 0x00021003;
constexpr int32_t kAmpere = 0x00020000;
constexpr int32_t kOhm = 0x00030000;
constexpr int32_t kMilliVoltPerVolt = 0x00050000;
constexpr int32_t kPercent = 0x00090000;

const char* const kTiming = R"(<Operation>Meas</Operation><PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">20</MeasTime>)";

std::string modeCheckDescription()
{
    return std::string(R"(<ModeCheck Target="AI" Version="2"><Checkpoint Range="10" Unit="V"><Offset>)") + kTiming +
           R"(<Limit Unit="mV">5</Limit></Offset></Checkpoint><Checkpoint Excitation="2.5" Unit="V"><ExcitationVoltage>)" +
           kTiming + R"(<Limit><Abs Unit="V">0.1</Abs><Rel Unit="%">1</Rel></Limit></ExcitationVoltage></Checkpoint>)" +
           R"(<Checkpoint Excitation="4" Unit="mA"><ExcitationCurrent>)" + kTiming +
           "</ExcitationCurrent></Checkpoint></ModeCheck>";
}

class ModeChecksAIRun : public SelfTestBoards {
protected:
    ModeChecksAIRun() : SelfTestBoards(2) { modeChecks().testList.tests.reserve(64); }

    ModeChecksAI& modeChecks() { return SelfTestAISingleton::instance()->modeChecksAI(); }

    // Calibration access answering the hardware range.
    std::shared_ptr<qn_testing::FakeCalAccess> installCalAccess(int board, float range)
    {
        auto cal = std::make_shared<qn_testing::FakeCalAccess>();
        cal->hwRange = {1, range};
        BackendFactories factories;
        factories.calAccess = [cal](int) { return cal; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(std::move(factories)));
        backends->createAll(board);
        fx.board(board)->setBackends(backends);
        return cal;
    }

    ModeChecksAITestTest& addModeTest(int board, int channel, int32_t type, const char* checkpoint)
    {
        ModeChecksAITestTest& test = modeChecks().testList.tests.emplace_back(2, board, channel);
        test.testType = type;
        test.operation = Meas;
        EXPECT_EQ(test.setCheckpoint(checkpoint), 0);
        test.state = eTR_Pending;
        return test;
    }
};

TEST_F(ModeChecksAIRun, EachChannelChecksItsOwnExcitationAtItsRange)
{
    qn_testing::RecordingPropHandlers handlers({kAiTarget, kBoardTarget});
    handlers.setItemAnswer("Excitation", 0, "5 V");
    handlers.setItemAnswer("Excitation", 1, "10 mA");
    handlers.setItemAnswer("Excitation", 2, "5V"); // no blank between number and unit
    handlers.setAnswer("range", "10 V");
    handlers.setAnswer("BaseTemp", "23.0");
    handlers.setAnswer("ConTemp", "24.5");
    installCalAccess(0, 10.0F);
    describe(0, modeCheckDescription());

    // Without base EEPROM the calibration temperature is 0.0: 23 degrees apart doubles.
    EXPECT_EQ(modeChecks().getBoardTemperatures(0), ERROR_XML_FILE_NOT_FOUND);
    EXPECT_EQ(modeChecks().temperatures.at("BoardId0_CalTemp"), "0.0");
    EXPECT_EQ(modeChecks().getConTemp(0), "24.5");
    modeChecks().configStore[0];
    // The board acquires for the client: only the channels it uses take part.
    for (const size_t c : {0u, 1u, 2u, 4u})
        fx.record(0).m_ai_channels[c].Used = 1;
    EXPECT_EQ(modeChecks().prepareTestMap(modeChecks().testList, 0, TARGET_INDEX_ALL), 0);

    EXPECT_EQ(modeChecks().excludedUnits.at("BoardId0/AI0"), "mA");
    EXPECT_EQ(modeChecks().excludedUnits.at("BoardId0/AI1"), "V");
    const auto first = modeChecks().testList.findTests(0, 0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->testType, ModeCheckOffset);
    EXPECT_EQ(first[0]->auxText, "10 V");
    EXPECT_FLOAT_EQ(first[0]->limit.value, 10.0F) << "5 mV doubled";
    EXPECT_EQ(first[1]->testType, ModeCheckExcitationVoltage);
    EXPECT_EQ(first[1]->checkpointText, "5V") << "the channel's own excitation";
    EXPECT_FLOAT_EQ(first[1]->limit.value, 0.3F) << "0.1 V + 1 % of 5 V, doubled";
    const auto second = modeChecks().testList.findTests(0, 1);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1]->testType, ModeCheckExcitationCurrent);
    EXPECT_EQ(second[1]->checkpointText, "10mA");
    EXPECT_TRUE(modeChecks().testList.findTests(0, 2).empty()) << "an excitation text without a blank";
    EXPECT_TRUE(modeChecks().testList.findTests(0, 3).empty()) << "not in use";
    EXPECT_TRUE(modeChecks().testList.findTests(0, 4).empty()) << "its excitation text is no number and unit";

    // Every test carries the channel's present settings after its own.
    const HWChecksAITestSetupRuleList& offsetSettings = first[0]->implicitSettings;
    ASSERT_EQ(offsetSettings.size(), 13u);
    EXPECT_EQ(offsetSettings[5].item, "lpfilter_type");
    EXPECT_EQ(offsetSettings[11].item, "Excitation");
    EXPECT_EQ(offsetSettings[11].value, "5 V");
    EXPECT_EQ(offsetSettings[12].item, "bridgeres");
    EXPECT_EQ(first[0]->state, eTR_Pending);

    // A channel whose settings cannot all be read fails every test of it.
    handlers.setResult("hpfilter_val", -121710);
    modeChecks().excitationTexts.clear();
    EXPECT_EQ(modeChecks().prepareTestMap(modeChecks().testList, 0, 0), 0);
    ASSERT_EQ(modeChecks().testList.tests.size(), 2u);
    EXPECT_EQ(modeChecks().testList.tests[0].state, eTR_SetupError);
    EXPECT_EQ(modeChecks().testList.tests[1].state, eTR_SetupError);

    // No hardware range, no tests.
    handlers.setResult("hpfilter_val", 0);
    installCalAccess(0, 10.0F)->hwRangeResult = ERR_GET_VALUE;
    EXPECT_EQ(modeChecks().prepareTestMap(modeChecks().testList, 0, 0), 0);
    EXPECT_TRUE(modeChecks().testList.tests.empty());
}

TEST_F(ModeChecksAIRun, LimitsDoubleFromTenDegreesApart)
{
    const struct {
        const char* base;
        const char* cal;
        bool doubled;
    } cases[] = {
        {"35.0", "25.0", true}, {"34.9", "25.0", false}, {"15.0", "25.0", true},
        {"False", "25.0", false}, {"35.0", "25.0 ", false}, {"23.0", "0.0", true},
    };
    for (const auto& c : cases) {
        modeChecks().temperatures = {{"BoardId1_BaseTemp", c.base}, {"BoardId1_CalTemp", c.cal}};
        EXPECT_EQ(modeChecks().checkAiTestLimitUpdate(1), c.doubled) << c.base << " / " << c.cal;
    }
    modeChecks().temperatures.clear();
    EXPECT_FALSE(modeChecks().checkAiTestLimitUpdate(1));

    auto eeprom = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(eeprom->load_string(
        "<BaseEEPROM><BoardInfo><BaseCal><BaseBoardTemp> 25.0 degC </BaseBoardTemp></BaseCal></BoardInfo></BaseEEPROM>"));
    fx.board(1)->setBaseEepromXml(eeprom, 0);
    qn_testing::RecordingPropHandlers handlers({kBoardTarget});
    handlers.setAnswer("BaseTemp", "35.0");
    EXPECT_EQ(modeChecks().getBoardTemperatures(1), 0);
    EXPECT_EQ(modeChecks().temperatures.at("BoardId1_CalTemp"), "25.0") << "the blank before deg trimmed";
    EXPECT_TRUE(modeChecks().checkAiTestLimitUpdate(1));
}

TEST_F(ModeChecksAIRun, BridgeResistanceAndTheHandOvers)
{
    qn_testing::RecordingPropHandlers handlers({kAiTarget, 13});
    ModeChecksAITestTest& completion = addModeTest(0, 1, ModeCheckCompletionVoltage, "5V");
    ModeChecksAITestTest& other = addModeTest(0, 2, ModeCheckCompletionVoltage, "5V");
    handlers.setItemAnswer("BridgeRes", 1, "350");
    handlers.setItemAnswer("BridgeRes", 2, "350 Ohm");
    EXPECT_EQ(modeChecks().RetrieveDynamicTestcaseData({&completion, &other}), 0);
    EXPECT_EQ(completion.bridgeResistance.value, 350.0F);
    EXPECT_EQ(completion.bridgeResistance.unit, kOhm);
    EXPECT_EQ(other.state, eTR_SetupError) << "the whole text must be a number";

    fx.record(0).m_ai_channels[1].rangeunit = kMilliVoltPerVolt;
    fx.record(0).m_ai_channels[3].rangeunit = kVolt;
    EXPECT_EQ(completion.setLimit("0.5", "%"), 0);
    completion.state = eTR_Running;
    ModeChecksAITestTest& line = addModeTest(0, 1, ModeCheckLineResistance, "5V");
    ModeChecksAITestTest& lineElsewhere = addModeTest(1, 1, ModeCheckLineResistance, "5V");
    ModeChecksAITestTest& offset = addModeTest(0, 3, ModeCheckOffset, "10V");
    EXPECT_EQ(offset.setLimit("5", "mV"), 0);
    offset.state = eTR_Running;
    ModeChecksAITestTest& gain = addModeTest(0, 3, ModeCheckGain, "10V");
    ModeChecksAITestTest& gainToo = addModeTest(0, 3, ModeCheckGain, "10V");
    ModeChecksAITestTest& gainOther = addModeTest(0, 3, ModeCheckGain, "1V");
    ModeChecksAITestTest& silent = addModeTest(0, 4, ModeCheckOffset, "10V");
    silent.state = eTR_Running;

    AVGDATAACQ record;
    record.nBoardNo = 0;
    const auto averaging = [](double value) {
        auto averager = std::make_shared<Int64RawSampleAverager>();
        averager->addSample(1);
        averager->dScale = value;
        return averager;
    };
    record.mapStorage["AI1"] = {0, 1, averaging(500.0), false, nullptr};
    record.mapStorage["AI3"] = {0, 3, averaging(0.002), false, nullptr};
    record.mapStorage["AI4"] = {0, 4, std::make_shared<Int64RawSampleAverager>(), false, nullptr};
    EXPECT_EQ(modeChecks().ProcessingUpdateResults(record), 0);

    EXPECT_EQ(completion.state, eTR_Success);
    EXPECT_FLOAT_EQ(completion.measured.value, 2.5F);
    EXPECT_EQ(line.getExcitationCurrent().unit, kAmpere);
    EXPECT_NEAR(line.getExcitationCurrent().value, 2.5 / 350, 1e-7) << "half of 5 V over 350 Ohm";
    EXPECT_FALSE(lineElsewhere.getExcitationCurrent().isValid());
    EXPECT_EQ(offset.state, eTR_Success);
    EXPECT_FLOAT_EQ(gain.zero.value, 0.002F);
    EXPECT_FLOAT_EQ(gainToo.zero.value, 0.002F) << "every pending gain test at the checkpoint";
    EXPECT_FALSE(gainOther.zero.isValid());
    EXPECT_EQ(silent.state, eTR_HardwareError) << "no sample averaged is no reading";
    EXPECT_EQ(silent.errorCode, ERR_BUFFER_NO_AVAIL_DATA);
    (void)kMilliampere;
    (void)kPercent;
}

TEST_F(ModeChecksAIRun, ARunWaitsForEveryBackgroundTask)
{
    ModeChecksAITestTest& kept = addModeTest(0, 0, ModeCheckOffset, "10V");
    fx.board(1)->getBackgroundTask().setFreeSamplesHandler([](int64_t, void*) { return 0; });
    EXPECT_EQ(modeChecks().performModeChecks(0, 0), ERR_DAQ_ALREADY_STARTED);
    EXPECT_EQ(SelfTestAISingleton::instance()->lineResistanceMeasurement().performModeChecks(0, 0),
              ERR_DAQ_ALREADY_STARTED);
    ASSERT_EQ(modeChecks().testList.tests.size(), 1u);
    EXPECT_EQ(&modeChecks().testList.tests[0], &kept);
    fx.board(1)->getBackgroundTask().setFreeSamplesHandler(nullptr);
    EXPECT_EQ(ModeChecksAI::ModeChecksProcessingFunc(nullptr, 1, nullptr, nullptr, nullptr, nullptr), ERR_HW_TEST);
}

TEST_F(ModeChecksAIRun, ComputedTestsOnlyOnTheLowVoltageBoard)
{
    describe(1, "", "TAT_5138_LV");
    ModeChecksAITestTest& known = addModeTest(1, 0, ModeCheckGain, "10V");
    known.operation = Calc;
    EXPECT_EQ(known.setLimit("2", "%"), 0);
    ModeChecksAITestTest& unknown = addModeTest(1, 1, ModeCheckGain, "20V");
    unknown.operation = Calc;
    ModeChecksAITestTest& elsewhere = addModeTest(0, 0, ModeCheckGain, "10V");
    elsewhere.operation = Calc;
    EXPECT_EQ(modeChecks().performcalctests(1), 0);
    EXPECT_FLOAT_EQ(known.result.value, -1.0F);
    EXPECT_EQ(known.result.unit, kPercent);
    EXPECT_EQ(unknown.state, eTR_Failure);
    EXPECT_EQ(modeChecks().performcalctests(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(elsewhere.state, eTR_SetupError);
}

// The document without its date and time.
std::string masked(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return std::regex_replace(out.str(), std::regex("<Date>[^<]*</Date><Time>[^<]*</Time>"), "<Date/><Time/>");
}

ModeChecksAITestTest judged(int32_t type, const char* checkpoint, int32_t state)
{
    ModeChecksAITestTest test(2, 0, 3);
    test.testType = type;
    test.operation = Meas;
    EXPECT_EQ(test.setCheckpoint(checkpoint), 0);
    test.state = state;
    return test;
}

TEST(ModeCheckDocument, GroupsMembersAndPlaceholders)
{
    ModeChecksAITestTest gain = judged(ModeCheckGain, "10V", eTR_Success);
    gain.auxText = "10 V";
    gain.limit = {0.1F, kPercent};
    gain.measured = {5.0F, kVolt};
    gain.reference = {5.0F, kVolt};
    gain.result = {0.0F, kPercent};
    gain.measTime = {20.0F, 0x00071003};
    ModeChecksAITestTest offset = judged(ModeCheckOffset, "1V", eTR_OverLimit);
    offset.auxText = "1 V";
    ModeChecksAITestTest excitation = judged(ModeCheckExcitationVoltage, "5V", eTR_Success);
    ModeChecksAITestTest completion = judged(ModeCheckCompletionVoltage, "5V", eTR_Failure);
    ModeChecksAITestTest line = judged(ModeCheckLineResistance, "2.5V", eTR_Success);
    line.limit = {1.0F, kPercent};
    line.result = {0.5F, kOhm};
    std::vector<ModeChecksAITestTest*> tests {&gain, &offset, &excitation, &completion, &line};
    const auto document = buildModeCheckDocument(3, tests, "30.1", "False");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(masked(*document),
              R"(<Check Target="AI3" Type="Mode Check" Passed="False"><Date/><Time/>)"
              R"(<BaseBoardTemp>30.1</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>)"
              R"(<ID0 Device="ADC" HWRange="10V" Range="10 V" Passed="True">)"
              R"(<Gain Limit="0.1 %" RawMeas="5 V" RefValRaw="5 V" Unit="%" Averaging="20 msec">0 %</Gain><Offset>NA</Offset></ID0>)"
              R"(<ID1 Device="ADC" HWRange="1V" Range="1 V" Passed="OverLimit">)"
              R"(<Offset Limit="NA" RawMeas="0 " Unit="NA">NA</Offset><Gain>NA</Gain></ID1>)"
              R"(<ID2 Device="Excitation" Range="5V" Passed="True">)"
              R"(<ExcitationVoltage Limit="NA" RawMeas="0 " Unit="NA">NA</ExcitationVoltage></ID2>)"
              R"(<ID3 Device="LineResistance" Excitation="2.5V" Passed="True">)"
              R"(<LineResistance Limit="1 %" RawMeas="0 " Unit="Ohm" MeasuredCurrent="NA">0.5 Ohm</LineResistance></ID3>)"
              R"(</Check>)")
        << "the completion voltage at the excitation's checkpoint opens no group of its own";

    const auto empty = buildModeCheckDocument(0, {}, "", "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(masked(*empty), R"(<Check Target="AI0" Type="Mode Check" Passed="NA Check"><Date/><Time/>)"
                              R"(<BaseBoardTemp/><ConPanelTemp/></Check>)");
}

TEST(ModeCheckDocument, PassedAttributeByPrefix)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"True", 0}, {"false", 1}, {"NA Check", 2}, {"NA", 2}, {"OverLimit", 1}, {"", 1}, {nullptr, 0}};
    for (const auto& c : cases) {
        pugi::xml_document document;
        pugi::xml_node check = document.append_child("Check");
        if (c.text != nullptr)
            check.append_attribute("Passed") = c.text;
        EXPECT_EQ(parsePassedAttribute(check), c.expected) << (c.text != nullptr ? c.text : "none");
    }
}

TEST_F(ModeChecksAIRun, AnswersPerBoardAndWhileRunning)
{
    std::string answer;
    ModeChecksAI& checks = modeChecks();
    EXPECT_EQ(GetModeCheckResult(0, TARGET_INDEX_ALL, answer), 0);
    EXPECT_NE(answer.find(R"(<BoardId0 ID="BoardId0" BrdName="" Slot="SlotNo Failed" SerialNumber="" Passed="False"/>)"),
              std::string::npos)
        << answer;

    EXPECT_EQ(checks.storeModeCheckResults(0), 0);
    EXPECT_EQ(GetModeCheckResult(0, 2, answer), 0);
    EXPECT_NE(answer.find(R"(SerialNumber="" Passed="NA">)"), std::string::npos) << "only NA Check: " << answer;
    EXPECT_EQ(answer.find("<Check"), answer.find(R"(<Check Target="AI2")")) << "the requested channel only";

    ModeChecksAITestTest& failing = addModeTest(0, 1, ModeCheckOffset, "10V");
    failing.state = eTR_OverLimit;
    addModeTest(0, 2, ModeCheckOffset, "10V").state = eTR_Success;
    EXPECT_EQ(checks.storeModeCheckResults(0), 0);
    EXPECT_EQ(GetModeCheckResult(0, 2, answer), 0);
    EXPECT_NE(answer.find(R"(SerialNumber="" Passed="True">)"), std::string::npos) << answer;
    EXPECT_EQ(GetModeCheckResult(0, TARGET_INDEX_ALL, answer), 0);
    EXPECT_NE(answer.find(R"(Passed="OverLimit")"), std::string::npos);
    EXPECT_NE(answer.find(R"(SerialNumber="" Passed="False")"), std::string::npos) << answer;
    EXPECT_TRUE(SelfTestAISingleton::instance()->completionVoltageMeasurement().getResult(0, 1, answer) == 0 &&
                answer.find("<CompletionVoltageMeasurement><BoardId0") == 0)
        << "its own table, still empty: " << answer;

    // While a test is unfinished and the board acquires: the estimate only.
    ModeChecksAITestTest& running = addModeTest(0, 5, ModeCheckOffset, "10V");
    running.state = eTR_Running;
    running.preTime = self_test_testing::ms(500.0F);
    running.measTime = self_test_testing::ms(1000.0F);
    EXPECT_EQ(GetModeCheckResult(TARGET_BOARD_ALL, TARGET_INDEX_ALL, answer), 0);
    EXPECT_EQ(answer, R"(<ModeCheck TestCount="Unknown" EstDuration="1500"/>)");
    fx.acqState.state = 0;
    EXPECT_EQ(GetModeCheckResult(0, 1, answer), 0);
    EXPECT_NE(answer.find(R"(<Check Target="AI1")"), std::string::npos) << "stored so far: " << answer;
}

} // namespace mode_checks_ai_test
