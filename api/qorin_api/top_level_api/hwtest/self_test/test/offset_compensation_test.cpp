#include "qorin_api/top_level_api/hwtest/self_test/offset_compensation_measurement.h"

#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/hardware_check_xml.h"

#include "self_test_fixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace offset_compensation_test {

using namespace self_test_testing;

constexpr int32_t kVolt = 0x00010000;
constexpr int32_t kMilliVolt = 0x00011003;

std::string description(const std::string& version)
{
    return "<Properties><Variable><OffsetCompensationMeasurement " + version +
           R"(><Setting Type="AI" Path="" Item="Mode">Voltage</Setting><Checkpoint>)"
           R"(<OffsetCompensation><Operation>Meas</Operation><PreTime Unit="ms">10</PreTime>)"
           R"(<MeasTime Unit="ms">20</MeasTime><Limit Unit="mV">5</Limit></OffsetCompensation>)"
           R"(<Gain><Operation>Meas</Operation><PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">20</MeasTime>)"
           R"(<Limit Unit="%">0.1</Limit></Gain></Checkpoint></OffsetCompensationMeasurement></Variable></Properties>)";
}

TEST(OffsetCompensationMeasurementTestList, ReadsOnlyVersionTwo)
{
    const struct {
        const char* version;
        size_t steps;
    } cases[] = {{R"(Version="2")", 2}, {R"(Version=" 2 ")", 2}, {R"(Version="3")", 0}, {R"(Version="2a")", 0}, {"", 0}};
    for (const auto& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(description(c.version).c_str()));
        int version = 0;
        const pugi::xml_node node = findOffsetCompensationTest(document.document_element(), &version);
        ASSERT_TRUE(node);
        OffsetCompensationMeasurementTestList list;
        list.readTests(0, 1, node, version, {});
        EXPECT_EQ(list.tests.size(), c.steps) << c.version;
        if (c.steps != 0) {
            EXPECT_EQ(list.tests[0].testType, OffsetCompensation);
            EXPECT_EQ(list.tests[0].state, eTR_Pending);
            EXPECT_EQ(list.getBoardSettings(0, 1).size(), 1u);
        }
    }
}

// The document without its date and time.
std::string masked(const std::shared_ptr<pugi::xml_document>& document)
{
    std::ostringstream out;
    document->save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return std::regex_replace(out.str(), std::regex("<Date>[^<]*</Date><Time>[^<]*</Time>"), "<Date/><Time/>");
}

HWChecksAITestTest step(int32_t type, int32_t state)
{
    HWChecksAITestTest test(2, 0, 1);
    test.testType = type;
    test.operation = Meas;
    EXPECT_EQ(test.setCheckpoint("10 V"), 0);
    test.state = state;
    return test;
}

TEST(OffsetCompensationDocument, OneStepPerChannel)
{
    HWChecksAITestTest over = step(OffsetCompensation, eTR_OverLimit);
    over.limit = {5.0F, kMilliVolt};
    over.result = {0.01F, kVolt};
    std::vector<HWChecksAITestTest*> steps {&over};
    EXPECT_EQ(masked(buildCheckResult(0, 1, steps)),
              R"(<Check Target="AI1" Type="OffsetCompensation" Passed="OverLimit"><Date/><Time/>)"
              R"(<ID0 Device="ADC" Range="10 V" Passed="OverLimit"><OffsetCompensation Limit="5 mV">0.01 V</OffsetCompensation></ID0></Check>)");

    HWChecksAITestTest noUnit = step(OffsetCompensation, eTR_Success);
    noUnit.limit = {5.0F, UNIT_INVALID};
    noUnit.result = {0.001F, kVolt};
    steps = {&noUnit};
    EXPECT_NE(masked(buildCheckResult(0, 1, steps)).find("<OffsetCompensation>0.001 V</OffsetCompensation>"),
              std::string::npos)
        << "a limit without unit is not reported";

    HWChecksAITestTest unfinished = step(OffsetCompensation, eTR_Running);
    HWChecksAITestTest gain = step(Gain, eTR_Pending);
    steps = {&unfinished, &gain};
    EXPECT_EQ(masked(buildCheckResult(0, 1, steps)),
              R"(<Check Target="AI1" Type="OffsetCompensation" Passed="SetupError"><Date/><Time/>)"
              R"(<ID0 Device="ADC" Range="10 V" Passed="SetupError"/></Check>)");
    EXPECT_EQ(gain.state, eTR_SetupError);

    HWChecksAITestTest second = step(OffsetCompensation, eTR_Success);
    steps = {&over, &second};
    EXPECT_EQ(masked(buildCheckResult(0, 1, steps)),
              R"(<Check Target="AI1" Type="OffsetCompensation" Passed="OverLimit"><Date/><Time/></Check>)")
        << "two steps: no group";
}

class OffsetCompensationRun : public SelfTestBoards {
protected:
    OffsetCompensationMeasurement& measurement()
    {
        return SelfTestAISingleton::instance()->offsetCompensationMeasurement();
    }
};

TEST_F(OffsetCompensationRun, MeasuredOffsetGoesToTheFirstGainStepOfItsRange)
{
    fx.record(0).m_ai_channels[1].rangeunit = kVolt;
    auto& tests = measurement().testList.tests;
    tests.reserve(8);
    HWChecksAITestTest& running = tests.emplace_back(step(OffsetCompensation, eTR_Running));
    EXPECT_EQ(running.setLimit("5", "mV"), 0);
    HWChecksAITestTest& otherRange = tests.emplace_back(step(Gain, eTR_Pending));
    EXPECT_EQ(otherRange.setCheckpoint("1 V"), 0);
    HWChecksAITestTest& first = tests.emplace_back(step(Gain, eTR_Pending));
    HWChecksAITestTest& later = tests.emplace_back(step(Gain, eTR_Pending));
    AVGDATAACQ record;
    record.nBoardNo = 0;
    auto averager = std::make_shared<Int64RawSampleAverager>();
    averager->addSample(4);
    averager->dScale = 0.001;
    record.mapStorage["AI1"] = {0, 1, averager, false, nullptr};
    EXPECT_EQ(OffsetCompensationMeasurement::HWTestAIProcessingFunc(nullptr, 1, &record, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(running.state, eTR_Success);
    EXPECT_FLOAT_EQ(first.zero.value, 0.004F);
    EXPECT_FALSE(later.zero.isValid());
    EXPECT_FALSE(otherRange.zero.isValid());

    // A start while a step of any board is unfinished is refused and changes nothing.
    EXPECT_EQ(measurement().performMeasurement(1, TARGET_INDEX_ALL), ERR_BOARD_ALREADY_STARTED);
    EXPECT_EQ(tests.size(), 4u);
}

TEST_F(OffsetCompensationRun, ReportsWithoutDescriptionAndWhileRunning)
{
    std::string report;
    EXPECT_EQ(GetOffsetCompensationResult(measurement(), 0, 3, "AI", report), 0);
    EXPECT_EQ(report, R"(<OffsetCompensationMeasurement><BoardId0 BrdName="" Slot="SlotNo Failed" SerialNumber="" )"
                      R"(Passed="NA"><Check Target="AI3" Type="OffsetCompensation" Passed="NA"/></BoardId0>)"
                      R"(</OffsetCompensationMeasurement>)");
    EXPECT_EQ(GetOffsetCompensationResult(measurement(), 0, 3, "", report), 0);
    EXPECT_NE(report.find(R"(<Check Target="AI15")"), std::string::npos) << "an empty selector asks for every channel";

    HWChecksAITestTest& running = measurement().testList.tests.emplace_back(step(OffsetCompensation, eTR_Running));
    running.preTime = self_test_testing::ms(100.0F);
    running.measTime = self_test_testing::ms(200.0F);
    EXPECT_EQ(GetOffsetCompensationResult(measurement(), 0, 3, "AI", report), 0);
    EXPECT_EQ(report, R"(<OffsetCompensationMeasurement EstDuration="300 msec"/>)");
    EXPECT_EQ(GetOffsetCompensationResult(measurement(), 1, 3, "AI", report), 0);
    EXPECT_NE(report.find("<BoardId1"), std::string::npos) << "another board reports";
}

} // namespace offset_compensation_test
