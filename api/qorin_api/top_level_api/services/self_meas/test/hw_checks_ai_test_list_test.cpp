#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

namespace hw_checks_ai_test_list_test {

constexpr int32_t kListVolt = 0x00010000;

// A description with one board setting and the given checkpoints.
std::string description(const std::string& header, const std::string& checkpoints,
                        const std::string& setting = R"(<Setting Type="AcqProp" Path="" Item="SampleRate">1000</Setting>)")
{
    return "<HardwareCheck " + header + ">" + setting + checkpoints + "</HardwareCheck>";
}

const char* const kOffsetTest = R"(<Offset><Operation>Meas</Operation><PreTime Unit="ms">100</PreTime>)"
                                R"(<MeasTime>500ms</MeasTime><Limit Unit="mV">5</Limit></Offset>)";

class HWChecksAITestListRead : public ::testing::Test {
protected:
    int read(const std::string& text, int32_t board = 0, int32_t channel = 0, int32_t version = 2,
             const std::vector<Scalar>& ranges = {})
    {
        document.reset();
        EXPECT_TRUE(document.load_string(text.c_str()));
        return list.readTests(board, channel, document.document_element(), version, ranges);
    }
    std::vector<std::string> checkpoints() const
    {
        std::vector<std::string> texts;
        for (const HWChecksAITestTest& test : list.tests)
            texts.push_back(test.checkpointText);
        return texts;
    }

    pugi::xml_document document;
    HWChecksAITestList list;
};

TEST_F(HWChecksAITestListRead, VersionAndHeaderChecks)
{
    const std::string checkpoint = std::string(R"(<Checkpoint Range="10" Unit="V">)") + kOffsetTest + "</Checkpoint>";
    EXPECT_EQ(read(description(R"(Target="AI" Version="2")", checkpoint), 0, 0, 1), 1);
    EXPECT_TRUE(list.tests.empty());
    EXPECT_EQ(read(description(R"(Target="AI" Version=" 2 ")", checkpoint)), 0);
    ASSERT_EQ(list.tests.size(), 1U);
    const HWChecksAITestTest& step = list.tests[0];
    EXPECT_EQ(step.state, eTR_Pending);
    EXPECT_EQ(step.testType, Offset);
    EXPECT_EQ(step.checkpointText, "10V");
    EXPECT_EQ(step.preTime.value, 100.0F);
    EXPECT_EQ(step.implicitSettings.size(), 5U);
    EXPECT_EQ(step.implicitSettings[0].value, "Short");
    EXPECT_EQ(step.implicitSettings[3].value, "10V");
    EXPECT_EQ(list.getBoardSettings(0, 0).size(), 1U);

    // Rejected headers and board settings leave the list exactly as it was.
    for (const std::string& rejected :
         {description(R"(Target="ai" Version="2")", checkpoint), description(R"(Target="AI" Version="2.0")", checkpoint),
          description(R"(Target="AI")", checkpoint),
          description(R"(Target="AI" Version="2")", checkpoint, R"(<Setting Type="Board" Path="" Item="x">1</Setting>)"),
          std::string(R"(<HardwareChecks Target="AI" Version="2"/>)")}) {
        EXPECT_EQ(read(rejected, 1, 4), 2) << rejected;
        EXPECT_EQ(list.tests.size(), 1U);
        EXPECT_EQ(list.boardSettings.size(), 1U);
    }
    EXPECT_EQ(list.checkHeader(pugi::xml_node(), 2), 2);
}

TEST_F(HWChecksAITestListRead, CheckpointsAreFilteredByTheWantedRanges)
{
    const std::string marked = std::string(R"(<Checkpoint Range="10000" Unit="mV">)") + kOffsetTest +
                                    R"(</Checkpoint><Checkpoint Range="5" Unit="V">)" + kOffsetTest +
                                    R"(</Checkpoint><Checkpoint Range="1">)" + kOffsetTest +
                                    R"(</Checkpoint><Checkpoint Excitation="5" Unit="V">)" + kOffsetTest +
                                    "</Checkpoint>";
    EXPECT_EQ(read(description(R"(Target="AI" Version="2")", marked), 0, 0, 2, {Scalar {10.0F, kListVolt}}), 0);
    EXPECT_EQ(checkpoints(), (std::vector<std::string> {"10000mV", "5V"}));
    EXPECT_EQ(list.tests[1].checkpoint.value, 5.0F);
    list.clear();
    EXPECT_EQ(read(description(R"(Target="AI" Version="2")", marked)), 0);
    EXPECT_EQ(checkpoints(), (std::vector<std::string> {"10000mV", "5V", "5V"}));
    EXPECT_TRUE(list.boardSettings.size() == 1U);
    list.clear();
    EXPECT_TRUE(list.tests.empty() && list.boardSettings.empty());
}

// One test element read for channel 3 (and 2): accepted (its state) or dropped.
TEST_F(HWChecksAITestListRead, TestElementsAreReadOrDropped)
{
    struct Case {
        const char* element;
        bool kept;
    };
    const Case cases[] = {
        {R"(<gain><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit Unit="%">0.1</Limit></gain>)", true},
        {R"(<Gian><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit>1mV</Limit></Gian>)", false},
        {R"(<Offset><Operation>meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit>1mV</Limit></Offset>)", true},
        {R"(<Offset><Operation>Run</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit>1mV</Limit></Offset>)", false},
        {R"(<Offset><Operation>Meas</Operation><PreTime>100</PreTime><MeasTime>1ms</MeasTime><Limit>1mV</Limit></Offset>)", false},
        {R"(<Offset><Operation>Meas</Operation><MeasTime>1ms</MeasTime><Limit>1mV</Limit></Offset>)", false},
        {R"(<Offset><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit>1mV</Limit><Setting Type="AcqProp" Path="" Item="x">1</Setting></Offset>)", false},
        {R"(<Offset><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit>1mV</Limit><Setting Type="AI" Path="" Item="x">1</Setting></Offset>)", true},
        {R"(<Gain><Operation>Calc</Operation><Limit>0.1%</Limit></Gain>)", true},
        {R"(<ExcitationCurrent><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime></ExcitationCurrent>)", true},
        {R"(<Offset><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit>1mV</Limit><Extra>1</Extra></Offset>)", false},
        {R"(<Offset><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit ApplicableChannel="Ch3">1mV</Limit></Offset>)", false},
        {R"(<Offset><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit ApplicableChannel="AI">1mV</Limit></Offset>)", false},
        {R"(<Offset><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime><Limit ApplicableChannel="AI 3">1mV</Limit></Offset>)", false},
    };
    for (const Case& c : cases) {
        list.clear();
        const std::string checkpoint = std::string(R"(<Checkpoint Range="10" Unit="V">)") + c.element + "</Checkpoint>";
        EXPECT_EQ(read(description(R"(Target="AI" Version="2")", checkpoint), 0, 3), 0) << c.element;
        EXPECT_EQ(list.tests.size(), c.kept ? 1U : 0U) << c.element;
    }
    list.clear();
    ASSERT_EQ(read(description(R"(Target="AI" Version="2")",
                               std::string(R"(<Checkpoint Range="10" Unit="V">)") + cases[8].element + "</Checkpoint>")),
              0);
    EXPECT_TRUE(list.tests.at(0).implicitSettings.empty());
    EXPECT_EQ(list.tests.at(0).testTypeName(), "GainTest");
}

TEST_F(HWChecksAITestListRead, AChannelsOwnLimitWinsInEitherOrder)
{
    const std::string test =
        R"(<Offset><Operation>Meas</Operation><PreTime>1ms</PreTime><MeasTime>1ms</MeasTime>)"
        R"(<Limit ApplicableChannel="AI3">3mV</Limit><Limit ApplicableChannel="">9mV</Limit>)"
        R"(<Limit ApplicableChannel="ai2">2mV</Limit></Offset>)";
    const std::string checkpoint = std::string(R"(<Checkpoint Range="10" Unit="V">)") + test + "</Checkpoint>";
    for (int channel = 0; channel < 4; ++channel)
        ASSERT_EQ(read(description(R"(Target="AI" Version="2")", checkpoint), 0, channel), 0);
    ASSERT_EQ(list.tests.size(), 4U);
    EXPECT_EQ(list.tests[0].limit.value, 9.0F);
    EXPECT_EQ(list.tests[2].limit.value, 2.0F);
    EXPECT_EQ(list.tests[3].limit.value, 3.0F);
}

TEST_F(HWChecksAITestListRead, QueriesAndStatesOfTheList)
{
    const std::string marked =
        std::string(R"(<Checkpoint Range="10" Unit="V">)") + kOffsetTest +
        R"(<Gain><Operation>Calc</Operation><Limit>0.1%</Limit></Gain></Checkpoint><Checkpoint Range="5" Unit="V">)" +
        kOffsetTest + "</Checkpoint>";
    ASSERT_EQ(read(description(R"(Target="AI" Version="2")", marked), 0, 0), 0);
    ASSERT_EQ(read(description(R"(Target="AI" Version="2")", marked), 1, 2), 0);
    ASSERT_EQ(list.tests.size(), 6U);
    EXPECT_EQ(list.findBoardTests(1).size(), 3U);
    EXPECT_EQ(list.findTests(1, 2).size(), 3U);
    EXPECT_EQ(list.findTests(1, 0).size(), 0U);
    EXPECT_EQ(list.findPendingTests(std::vector<int32_t> {0, 1}).size(), 6U);

    const auto first = list.findFirstPendingTest(0, Meas);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0], &list.tests[0]);
    list.tests[1].state = eTR_Success;
    EXPECT_TRUE(list.findFirstPendingTest(0, Calc).empty());

    // Pending is no state setState stores: refused, but every code becomes -1.
    EXPECT_FALSE(list.setBoardState(1, eTR_Pending));
    EXPECT_EQ(list.tests[3].state, eTR_Pending);
    EXPECT_EQ(list.tests[3].getErrorCode(), -1);
    EXPECT_TRUE(list.setBoardState(7, eTR_SetupError));
    EXPECT_TRUE(list.setChannelState(1, 2, eTR_SetupError));
    EXPECT_EQ(list.findPendingTests(1).size(), 0U);

    // A copy is a full copy; assigning restores.
    const HWChecksAITestList saved(list);
    list.clear();
    list = saved;
    EXPECT_EQ(list.tests.size(), 6U);
    EXPECT_EQ(list.boardSettings.size(), 2U);
}

} // namespace hw_checks_ai_test_list_test
