#include "qorin_api/top_level_api/hwtest/self_test/ai_check_documents.h"

#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <string>
#include <vector>

namespace ai_check_documents_test {

// Steps of one channel, built by hand.
class ChannelSteps {
public:
    HWChecksAITestTest& add(int32_t type, const char* checkpoint, int32_t state, float result = 0.0F)
    {
        HWChecksAITestTest& test = steps_.emplace_back(2, 0, 3);
        test.testType = type;
        test.operation = Meas;
        EXPECT_EQ(test.setCheckpoint(checkpoint), 0);
        test.state = state;
        test.measured = test.result = {result, 0x00010000};
        EXPECT_EQ(test.setLimit("5", "mV"), 0);
        return test;
    }
    std::vector<HWChecksAITestTest*> pointers()
    {
        std::vector<HWChecksAITestTest*> all;
        for (HWChecksAITestTest& step : steps_)
            all.push_back(&step);
        return all;
    }
    std::string document(int32_t error = -1)
    {
        const auto doc = GenerateResultXML_AICheck(3, error, pointers(), "30.5", "False");
        EXPECT_NE(doc, nullptr);
        const std::string text = doc != nullptr ? xpugi::toString(doc->document_element(), false) : "";
        static const std::regex stamp("<Date>[^<]*</Date><Time>[^<]*</Time>");
        return std::regex_replace(text, stamp, "");
    }

private:
    std::deque<HWChecksAITestTest> steps_;
};

constexpr const char* kHead = "<Check Target=\"AI3\" Type=\"HardwareCheck\" Test=\"AICheck\" Passed=\"";
constexpr const char* kTemps = "<BaseBoardTemp>30.5</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>";

TEST(GenerateResultXML_AICheck, AConverterGroupWithoutOffsetGetsItsPlaceholder)
{
    ChannelSteps steps;
    HWChecksAITestTest& gain = steps.add(Gain, "10V", eTR_OverLimit, 0.2F);
    gain.result.unit = 0x00090000;
    gain.measured = {10.02F, 0x00010000};
    gain.zero = {0.001F, 0x00010000};
    gain.reference = {10.0F, 0x00010000};
    EXPECT_EQ(gain.setLimit("0.1", "%"), 0);
    EXPECT_EQ(steps.document(),
              std::string(kHead) + "OverLimit\">" + kTemps +
                  "<ID0 Device=\"ADC\" Range=\"10V\" Passed=\"OverLimit\"><Gain Limit=\"0.1 %\" RawMeas=\"10.02 V\" "
                  "OffsetCorrected=\"0.001 V\" RefValRaw=\"10 V\" Unit=\"%\">0.2 %</Gain><Offset>NA</Offset></ID0>"
                  "</Check>");
}

TEST(GenerateResultXML_AICheck, GroupsByKindAndCheckpoint)
{
    ChannelSteps steps;
    steps.add(Offset, "10V", eTR_Success);
    steps.add(ExcitationVoltage, "5V", eTR_Success, 0.001F);
    steps.add(Gain, "1V", eTR_Success);
    steps.add(Gain, "10V", eTR_Success);
    steps.add(LineResistance, "10V", eTR_Failure);  // no element; counts for the channel only
    steps.add(IEPEBias, "4mA", eTR_Success);
    steps.add(ExcitationCurrent, "5V", eTR_OverLimit);
    const std::string text = steps.document();
    EXPECT_EQ(text.rfind(std::string(kHead) + "False\">", 0), 0u) << text;
    // Converter at 10 V (Offset, then the later Gain), excitation at 5 V, converter at 1 V,
    // the IEPE bias without range.
    const std::regex groups("<ID0 Device=\"ADC\" Range=\"10V\" Passed=\"True\"><Offset [^>]*>0 V</Offset><Gain [^>]*>0 V</Gain></ID0>"
                            "<ID1 Device=\"Excitation\" Range=\"5V\" Passed=\"OverLimit\"><ExcitationVoltage [^>]*>"
                            "[^<]*</ExcitationVoltage><ExcitationVoltage-Current [^>]*>[^<]*</ExcitationVoltage-Current></ID1>"
                            "<ID2 Device=\"ADC\" Range=\"1V\" Passed=\"True\"><Gain [^>]*>0 V</Gain><Offset>NA</Offset></ID2>"
                            "<ID3 Device=\"IEPEBias\" Passed=\"True\"><IEPEBias [^>]*>0 V</IEPEBias></ID3></Check>");
    EXPECT_TRUE(std::regex_search(text, groups)) << text;
    EXPECT_NE(text.find("<Offset Limit=\"5 mV\" RawMeas=\"0 V\" RefValRaw=\"0 V\" Unit=\"V\">0 V</Offset>"),
              std::string::npos);
}

TEST(GenerateResultXML_AICheck, UnfinishedStepsEndWithTheRunsCode)
{
    const struct {
        int32_t error;
        const char* code; // the group's "TestErrorCode", none for 0 and -1
    } cases[] = {
        {100010, "ERR_INTERNAL_ERROR (100010)"},
        {-100201, "WARNING_BACKGROUNDACQ_DAQ_STOP (-100201)"},
        {0, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        ChannelSteps steps;
        HWChecksAITestTest& running = steps.add(Offset, "10V", eTR_Running);
        HWChecksAITestTest& done = steps.add(Gain, "10V", eTR_Success);
        const std::string text = steps.document(c.error);
        EXPECT_EQ(running.state, eTR_SetupError);
        EXPECT_EQ(running.errorCode, c.error);
        EXPECT_EQ(done.state, eTR_Success) << "a final state stays";
        EXPECT_EQ(text.rfind(std::string(kHead) + "SetupError\">", 0), 0u) << text;
        if (c.code != nullptr) {
            EXPECT_NE(text.find(std::string("Passed=\"SetupError\" TestErrorCode=\"") + c.code + "\""), std::string::npos)
                << text;
        } else {
            EXPECT_EQ(text.find("TestErrorCode"), std::string::npos) << text;
        }
    }
}

TEST(GenerateResultXML_AICheck, AChannelWithoutSteps)
{
    ChannelSteps steps;
    EXPECT_EQ(steps.document(), std::string(kHead) + "NA\">" + kTemps + "</Check>");
    const auto empty = GenerateResultXML_AICheck(0, -1, {}, "", "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(xpugi::toString(empty->document_element().child("BaseBoardTemp"), false), "<BaseBoardTemp />")
        << "an empty temperature leaves the element empty";
}

} // namespace ai_check_documents_test
