#include "qorin_api/top_level_api/services/self_meas/mode_checks_ai_test_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

namespace mode_checks_list_test {

constexpr int32_t kVolt = 0x00010000;
constexpr int32_t kMilliVolt = 0x00011003;
constexpr int32_t kAmpere = 0x00020000;
constexpr int32_t kMilliampere = 0x00021003;
constexpr int32_t kOhm = 0x00030000;
constexpr int32_t kMilliVoltPerVolt = 0x00050000;
constexpr int32_t kPercent = 0x00090000;

const std::string kTiming = R"(<Operation>Meas</Operation><PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">50</MeasTime>)";
const std::string kReference = R"(<Setting Type="ARef" Path="" Item="Value">5 V</Setting>)";

std::string description(const std::string& name, const std::string& checkpoints)
{
    return "<" + name + R"( Target="AI" Version="2">)" + checkpoints + "</" + name + ">";
}

std::string excitationCheckpoint(const std::string& tests, const std::string& excitation = "10")
{
    return R"(<Checkpoint Excitation=")" + excitation + R"(" Unit="V">)" + tests + "</Checkpoint>";
}

class ModeChecksAITestListRead : public ::testing::Test {
protected:
    int read(const std::string& text, const std::vector<Scalar>& ranges = {})
    {
        document.reset();
        EXPECT_TRUE(document.load_string(text.c_str()));
        return list.readTests(0, 3, document.document_element(), 2, ranges);
    }

    pugi::xml_document document;
    ModeChecksAITestList list {"ModeCheck"};
};

TEST_F(ModeChecksAITestListRead, RequiresTheListsOwnElementName)
{
    ModeChecksAITestList completion("CompletionVoltageMeasurement");
    completion.tests.emplace_back(2, 1, 1);
    const std::string checkpoint = excitationCheckpoint("<CompletionVoltage>" + kTiming + R"(<Limit Unit="%">0.5</Limit></CompletionVoltage>)");
    ASSERT_TRUE(document.load_string(description("ModeCheck", checkpoint).c_str()));
    EXPECT_EQ(completion.readTests(0, 0, document.document_element(), 2, {}), 2);
    ASSERT_EQ(completion.tests.size(), 1U);
    EXPECT_EQ(completion.tests[0].boardNo, 1);
    EXPECT_EQ(completion.descriptionName, "CompletionVoltageMeasurement");

    EXPECT_EQ(read(description("ModeCheck", checkpoint)), 0);
    ASSERT_EQ(list.tests.size(), 1U);
    EXPECT_EQ(list.tests[0].testType, ModeCheckCompletionVoltage);
    EXPECT_EQ(list.tests[0].testTypeName(), "CompletionVoltage");
    EXPECT_EQ(read(description("ModeCheck", checkpoint)) , 0) << "a second read appends";
    EXPECT_EQ(list.tests.size(), 2U);
    list.clear();
    EXPECT_EQ(list.descriptionName, "ModeCheck");
}

TEST_F(ModeChecksAITestListRead, GainNeedsAReferenceSettingAndGetsSixImplicitSettings)
{
    const std::string without = "<Gain>" + kTiming + R"(<Limit Unit="%">0.1</Limit></Gain>)";
    const std::string with = "<Gain>" + kTiming + kReference + R"(<Limit Unit="%">0.1</Limit></Gain>)";
    const std::string acqProp = "<Gain>" + kTiming + kReference +
                                R"(<Setting Type="AcqProp" Path="" Item="SampleRate">1000</Setting></Gain>)";
    EXPECT_EQ(read(description("ModeCheck", R"(<Checkpoint Range="10" Unit="V">)" + without + with + acqProp +
                                                "</Checkpoint>")),
              0);
    ASSERT_EQ(list.tests.size(), 1U);
    const ModeChecksAITestTest& gain = list.tests[0];
    EXPECT_EQ(gain.state, eTR_Pending);
    ASSERT_EQ(gain.implicitSettings.size(), 6U);
    EXPECT_EQ(gain.implicitSettings[0].kind, AIAll);
    EXPECT_EQ(gain.implicitSettings[0].value, "Calibration");
    EXPECT_EQ(gain.implicitSettings[3].value, "10V");
    EXPECT_EQ(gain.implicitSettings[3].item, "range");
    EXPECT_EQ(gain.implicitSettings[5].kind, ARef);
    EXPECT_EQ(gain.implicitSettings[5].value, "RefPosOutDis");
    EXPECT_EQ(gain.implicitSettings[5].item, "Mode");
    ASSERT_EQ(gain.settings.size(), 1U);
}

TEST_F(ModeChecksAITestListRead, RangeCheckpointsOnlyAtTheChannelsRange)
{
    const std::string offset = "<Offset>" + kTiming + R"(<Limit Unit="mV">5</Limit></Offset>)";
    const std::string checkpoints = R"(<Checkpoint Range="10" Unit="V">)" + offset + R"(</Checkpoint><Checkpoint Range="1" Unit="V">)" +
                                    offset + "</Checkpoint>" + excitationCheckpoint(
                                        R"(<ExcitationVoltage>)" + kTiming + "</ExcitationVoltage>");
    EXPECT_EQ(read(description("ModeCheck", checkpoints), {Scalar {1.0F, kVolt}}), 0);
    ASSERT_EQ(list.tests.size(), 2U);
    EXPECT_EQ(list.tests[0].checkpointText, "1V");
    EXPECT_EQ(list.tests[1].checkpointText, "10V");
    EXPECT_EQ(list.tests[1].testType, ModeCheckExcitationVoltage);
    ASSERT_EQ(list.tests[1].implicitSettings.size(), 1U);
    EXPECT_EQ(list.tests[1].implicitSettings[0].value, "ExcVoltMonitor");
}

struct LimitCase {
    const char* name;
    std::string test;
    bool read;
    Scalar limit;
};

TEST_F(ModeChecksAITestListRead, Limits)
{
    const std::string composite = R"(<Limit><Abs Unit="V">0.1</Abs><Rel Unit="%">1</Rel></Limit>)";
    const std::vector<LimitCase> cases {
        {"composite at 10 V", "<ExcitationVoltage>" + kTiming + composite + "</ExcitationVoltage>", true, {0.2F, kVolt}},
        {"plain limit of an excitation check", "<ExcitationVoltage>" + kTiming + R"(<Limit Unit="V">0.1</Limit></ExcitationVoltage>)",
         false, {}},
        {"plain limit of an offset check", "<Offset>" + kTiming + R"(<Limit Unit="V">0.1</Limit></Offset>)", true, {0.1F, kVolt}},
        {"composite part no number", "<ExcitationCurrent>" + kTiming +
                                          R"(<Limit><Abs Unit="mA">x</Abs></Limit></ExcitationCurrent>)", false, {}},
        {"composite part without unit", "<ExcitationCurrent>" + kTiming +
                                             R"(<Limit><Abs>1</Abs></Limit></ExcitationCurrent>)", false, {}},
        {"composite without absolute part", "<ExcitationCurrent>" + kTiming +
                                                 R"(<Limit><Rel Unit="%">1</Rel></Limit></ExcitationCurrent>)", false, {}},
        {"other child in a composite", "<ExcitationCurrent>" + kTiming +
                                            R"(<Limit><Abs Unit="mA">1</Abs><Max Unit="mA">1</Max></Limit></ExcitationCurrent>)",
         false, {}},
        {"excitation current without limit", "<ExcitationCurrent>" + kTiming + "</ExcitationCurrent>", true, {}},
        {"unknown operation", R"(<Offset><Operation>Sum</Operation></Offset>)", false, {}},
        {"unknown element", "<Bias>" + kTiming + "</Bias>", false, {}},
    };
    for (const LimitCase& c : cases) {
        list.clear();
        EXPECT_EQ(read(description("ModeCheck", excitationCheckpoint(c.test))), 0) << c.name;
        ASSERT_EQ(list.tests.size(), c.read ? 1U : 0U) << c.name;
        if (c.read) {
            EXPECT_EQ(list.tests[0].limit.unit, c.limit.unit) << c.name;
            EXPECT_FLOAT_EQ(list.tests[0].limit.value, c.limit.value) << c.name;
        }
    }
}

TEST(ModeChecksAITestList, FindPendingChannelTests)
{
    ModeChecksAITestList list("ModeCheck");
    for (const auto& [board, channel, state] : std::vector<std::tuple<int, int, int>> {
             {0, 1, eTR_Pending}, {0, 1, eTR_Running}, {1, 1, eTR_Pending}, {0, 2, eTR_Pending}, {0, 1, eTR_Pending}}) {
        list.tests.emplace_back(2, board, channel);
        list.tests.back().state = state;
    }
    const auto found = list.findPendingChannelTests(0, 1);
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0], &list.tests[0]);
    EXPECT_EQ(found[1], &list.tests[4]);
}

// A measured record of the given type at a checkpoint, its limit set.
ModeChecksAITestTest record(int32_t type, Scalar checkpoint, Scalar limit)
{
    ModeChecksAITestTest test(2, 0, 0);
    test.testType = type;
    test.operation = Meas;
    test.checkpoint = checkpoint;
    test.limit = limit;
    test.state = eTR_Running;
    return test;
}

TEST(ModeChecksAITestTestEvaluate, ExcitationDeviations)
{
    ModeChecksAITestTest volts = record(ModeCheckExcitationVoltage, {10000.0F, kMilliVolt}, {0.2F, kVolt});
    volts.setMeasuredValue({10.1F, kVolt});
    EXPECT_EQ(volts.state, eTR_Success);
    EXPECT_EQ(volts.result.unit, kVolt);
    EXPECT_NEAR(volts.result.value, 0.1F, 1e-4);
    volts = record(ModeCheckExcitationVoltage, {10000.0F, kMilliVolt}, {0.2F, kVolt});
    volts.setMeasuredValue({10.3F, kVolt});
    EXPECT_EQ(volts.state, eTR_OverLimit) << "a checkpoint in mV is judged against a reading in V";
    volts = record(ModeCheckExcitationVoltage, {10.0F, kVolt}, {0.2F, kVolt});
    volts.setMeasuredValue({10.0F, kMilliampere});
    EXPECT_EQ(volts.state, eTR_Failure);
    volts = record(ModeCheckExcitationVoltage, {10.0F, kVolt}, {});
    volts.setMeasuredValue({10.0F, kVolt});
    EXPECT_EQ(volts.state, eTR_Failure) << "no limit";

    ModeChecksAITestTest current = record(ModeCheckExcitationCurrent, {4.0F, kMilliampere}, {});
    current.setMeasuredValue({-4.2F, kMilliampere});
    EXPECT_EQ(current.state, eTR_Success);
    EXPECT_EQ(current.result.value, -4.2F) << "no limit: the reading stays";
    current = record(ModeCheckExcitationCurrent, {4.0F, kMilliampere}, {0.1F, kMilliampere});
    current.setMeasuredValue({-0.00405F, kAmpere});
    EXPECT_EQ(current.state, eTR_Success);
    EXPECT_EQ(current.result.unit, kMilliampere);
    EXPECT_NEAR(current.result.value, 0.05F, 1e-4);
    EXPECT_GT(current.measured.value, 0.0F);
}

TEST(ModeChecksAITestTestEvaluate, OffsetAndGain)
{
    ModeChecksAITestTest offset = record(ModeCheckOffset, {10.0F, kVolt}, {5.0F, kMilliVolt});
    offset.setMeasuredValue({-0.004F, kVolt});
    EXPECT_EQ(offset.state, eTR_Success);
    offset = record(ModeCheckOffset, {10.0F, kVolt}, {1.0F, kPercent});
    offset.setMeasuredValue({0.0F, kVolt});
    EXPECT_EQ(offset.state, eTR_Failure);

    ModeChecksAITestTest gain = record(ModeCheckGain, {10.0F, kVolt}, {0.1F, kPercent});
    gain.setReference({5.0F, kVolt});
    gain.setZero({0.01F, kVolt});
    gain.setMeasuredValue({5.0125F, kVolt});
    EXPECT_EQ(gain.state, eTR_Success);
    EXPECT_NEAR(gain.result.value, 0.05F, 1e-3) << "the zero is taken off first";
    EXPECT_EQ(gain.result.unit, kPercent);
    gain.setMeasuredValue({5.02F, kVolt});
    EXPECT_EQ(gain.state, eTR_OverLimit);
}

TEST(ModeChecksAITestTestEvaluate, CompletionVoltage)
{
    ModeChecksAITestTest completion = record(ModeCheckCompletionVoltage, {10.0F, kVolt}, {0.5F, kPercent});
    completion.setMeasuredValue({499.0F, kMilliVoltPerVolt});
    EXPECT_EQ(completion.state, eTR_Success);
    EXPECT_EQ(completion.measured.unit, kVolt);
    EXPECT_FLOAT_EQ(completion.measured.value, 4.99F);
    EXPECT_FLOAT_EQ(completion.reference.value, 5.0F);
    EXPECT_NEAR(completion.result.value, -0.2F, 1e-4);
    EXPECT_EQ(completion.result.unit, kPercent);

    completion = record(ModeCheckCompletionVoltage, {10.0F, kVolt}, {0.5F, kPercent});
    completion.setMeasuredValue({520.0F, kMilliVoltPerVolt});
    EXPECT_EQ(completion.state, eTR_OverLimit);
    completion = record(ModeCheckCompletionVoltage, {10.0F, kVolt}, {0.5F, kPercent});
    completion.setMeasuredValue({4.99F, kVolt});
    EXPECT_EQ(completion.state, eTR_Failure);
}

TEST(ModeChecksAITestTestEvaluate, LineResistance)
{
    const auto measure = [](float millivoltsPerVolt, bool withCurrent) {
        ModeChecksAITestTest line = record(ModeCheckLineResistance, {5.0F, kVolt}, {1.0F, kPercent});
        if (withCurrent)
            line.setExcitationCurrent({10.0F, kMilliampere});
        line.setMeasuredValue({millivoltsPerVolt, kMilliVoltPerVolt});
        return line;
    };
    const ModeChecksAITestTest sound = measure(-2.0F, true);
    EXPECT_EQ(sound.state, eTR_Success);
    EXPECT_FLOAT_EQ(sound.measured.value, 0.01F);
    EXPECT_EQ(sound.measured.unit, kVolt);
    EXPECT_FLOAT_EQ(sound.result.value, 1.0F);
    EXPECT_EQ(sound.result.unit, kOhm);
    EXPECT_EQ(measure(2.0F, true).state, eTR_OverLimit);
    EXPECT_EQ(measure(-11.0F, true).state, eTR_OverLimit) << "0.055 V above 1 % of 5 V";
    EXPECT_EQ(measure(-2.0F, false).state, eTR_Failure);

    ModeChecksAITestTest line(2, 0, 0);
    line.setExcitationCurrent({1.0F, kVolt});
    EXPECT_FALSE(line.getExcitationCurrent().isValid()) << "only a current is taken";
}

} // namespace mode_checks_list_test
