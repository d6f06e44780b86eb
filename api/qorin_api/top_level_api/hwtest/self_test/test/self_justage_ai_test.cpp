/*
 * Runs the self-adjustment executor against two fake boards and checks what it leaves behind in
 * the step list, the self-calibration document, the per-channel result documents and the recorded
 * EEPROM image writes. A test adds steps to selfJustage().testList, gives them a result and a
 * state by hand, as no measurement takes place, and then calls one stage of the work. The stages
 * build on each other: a description becomes steps, computed ranges are derived from measured
 * ones, passed gain steps change the gain elements, and the results are stored and shown as XML.
 * Property reads go through recording handlers, so board temperatures can be set or made to fail.
 * The list and the boards' documents are shared state that successive calls in one test see, which
 * is why several tests clear the list between parts.
 */
#include "qorin_api/top_level_api/hwtest/self_test/self_justage_ai.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/testing/fake_start_stop_acq.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include "self_test_fixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <regex>
#include <string>

namespace self_justage_ai_test {

using namespace self_test_testing;
using self_justage::SelfJustageAI;

// Also the one target kind that the fixture's property handlers are set up for, which covers the
// temperature reads BaseTemp and ConTemp.
constexpr int32_t kBoardItems = 14; // the board itself, "BoardId<n>"
constexpr int32_t kPercent = 0x00090000;
constexpr int32_t kVolt = 0x00010000;

// The calibration method where the default access finds it.
class CalMethodAccess final : public qn_testing::FakeCalAccess {
public:
    // The board number is ignored, since both boards carry the same layout. A missing child yields
    // a null node in pugixml, so the chained lookup needs no check of its own.
    pugi::xml_node getCalMethodNode(int, pugi::xml_node root) override { return root.child("CalMethod").child("AI_ADC"); }
};

// Gain elements of one channel as they stand before an adjustment. Starting from 1.000000 makes a
// written gain equal to 1 / (1 + error), which lets a test name the expected text directly.
std::string selfCalChannel(int channel)
{
    return "<AI" + std::to_string(channel) +
           "><ADC><Range><ID0><Gain>1.000000</Gain></ID0><ID1><Gain>1.000000</Gain></ID1>"
           "<ID2><Gain>1.000000</Gain></ID2></Range></ADC></AI" + std::to_string(channel) + ">";
}

// Two boards with calibration ranges 0.1, 1 and 10 V (ID0 to ID2) and self-calibration gains of
// channels 0 and 1; their temperatures read "35.0" and "31.0".
class SelfJustage : public SelfTestBoards {
protected:
    // The factories are replaced before the injector is built from them, and the backends are
    // created before the board receives them. Keep this order, or the board would work with
    // backends that were made without the fakes.
    SelfJustage()
    {
        for (int n = 0; n < 2; ++n) {
            BackendFactories factories = defaultBackendFactories();
            // Both boards get the same start/stop object, so a change made to fx.startStop shows
            // on either board.
            factories.startStopAcq = [this](int) { return fx.startStop; };
            factories.calAccess = [](int) { return std::make_shared<CalMethodAccess>(); };
            auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
            backends->createAll(n);
            fx.board(n)->setBackends(backends);
            // The Note element stands between ID1 and ID2 and is no range. A lookup by range has
            // to step over it and still find 10 V at ID2, which the gain tests rely on.
            fx.board(n)->setBaseEepromXml(parsed("<BaseEEPROM><CalMethod><AI_ADC><Range><ID0>0.1</ID0><ID1>1</ID1>"
                                                 "<Note>none</Note><ID2>10</ID2></Range></AI_ADC></CalMethod>"
                                                 "</BaseEEPROM>"),
                                          E2PromSourceDefault);
            // The stored temperatures 20.0 and 21.0 differ from the answers 35.0 and 31.0, so a
            // test can tell a value that was rewritten from one that was left alone.
            fx.board(n)->setSelfCalEepromXml(parsed("<BaseEEPROM><BoardInfo><SelfCal><Date/><Time/>"
                                                    "<BaseBoardTemp>20.0</BaseBoardTemp><ConPanelTemp>21.0</ConPanelTemp>"
                                                    "</SelfCal></BoardInfo><SelfCal>" +
                                                    selfCalChannel(0) + selfCalChannel(1) + "</SelfCal></BaseEEPROM>"),
                                             E2PromSourceDefault);
            fx.board(n)->setE2PromMgr(std::make_shared<qn_testing::FakeE2PromMgr>("00000001"));
        }
        handlers.setAnswer("BaseTemp", "35.0");
        handlers.setAnswer("ConTemp", "31.0");
    }

    // EXPECT is used because a gtest ASSERT can't stand in a function that returns a value. On a
    // parse error the test fails but goes on with whatever document pugixml produced.
    static XmlDocumentPtr parsed(const std::string& text)
    {
        auto document = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(document->load_string(text.c_str())) << text;
        return document;
    }
    // The path starts below the root element, so BaseEEPROM is not part of it. The returned node
    // is a handle into the board's own document: setting its text changes what the executor reads
    // next.
    pugi::xml_node selfCal(int board, const std::string& path)
    {
        return xpugi::selectChildPath(fx.board(board)->getSelfCalEepromXml()->document_element(), path);
    }
    // The id is the position in the calibration method, not a voltage: 0 is 0.1 V, 1 is 1 V and 2
    // is 10 V.
    pugi::xml_node gain(int board, int channel, int id)
    {
        return selfCal(board, "SelfCal/AI" + std::to_string(channel) + "/ADC/Range/ID" + std::to_string(id) + "/Gain");
    }
    // Tests hold the returned reference while they add further steps, so the list must not move
    // its elements when it grows. The reference ends with testList.tests.clear().
    HWChecksAITestTest& step(int board, int channel, int32_t type, const char* range, int32_t operation = Meas)
    {
        return addTestTo(selfJustage().testList, board, channel, type, range, operation);
    }
    // A null slot stays null through the cast, so a channel without a stored document can be told
    // by comparing with nullptr.
    const pugi::xml_document* stored(int board, int channel)
    {
        return static_cast<const pugi::xml_document*>(fx.board(board)->getSelfAdjustSlots().get(channel));
    }

    // As a member it is built before the constructor's body runs, which needs it to set the
    // temperature answers.
    qn_testing::RecordingPropHandlers handlers {{kBoardItems}};
    // Collects the image writes, which lets a test tell a result that was merely stored from one
    // that also reached the EEPROM image.
    qn_testing::ScopedFakeEepromImage image;
};

// The error is in percent, so 0.5 on an old gain of 1 gives 1 / 1.005 = 0.995025, and -1 gives 1 /
// 0.99 = 1.010101. An old gain that can't be read as a number counts as 1.
TEST_F(SelfJustage, NewGainsAreOldOverOnePlusTheError)
{
    const struct {
        float error; // percent
        int32_t state;
        const char* old;
        // Text expected in the EEPROM document, kept apart from newGain because the two differ for
        // a step that did not pass.
        const char* written;
        double newGain;
    } cases[] = {
        {0.5F, eTR_Success, "1.000000", "0.995025", 0.995025},
        {1.0F, eTR_Success, "1.000000", "0.990099", 0.990099},
        {-1.0F, eTR_Success, "1.000000", "1.010101", 1.010101},
        {0.0F, eTR_Success, "0.998734", "0.998734", 0.998734},
        {0.5F, eTR_Success, "no number", "0.995025", 0.995025},
        // A step that did not pass computes its gains but writes the neutral gain.
        {0.5F, eTR_OverLimit, "1.000000", "1.000000", 0.995025},
        {0.5F, eTR_Running, "1.000000", "1.000000", 0.995025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("error ") + std::to_string(c.error) + " state " + std::to_string(c.state));
        // A fresh step is needed for every case: one whose gains are already set would be skipped
        // and the document would keep the old text.
        selfJustage().testList.tests.clear();
        HWChecksAITestTest& adjusted = step(0, 0, Gain, "10V");
        adjusted.result = {c.error, kPercent};
        adjusted.state = c.state;
        // ID2 is the 10 V range, the range of the step above.
        xpugi::setNodeText(gain(0, 0, 2), c.old);
        EXPECT_EQ(selfJustage().updatee2prom_selfcal(0, 0, selfJustage().testList.findTests(0, 0)), 0);
        EXPECT_EQ(xpugi::getNodeText(gain(0, 0, 2)), c.written);
        // The tolerance is half of the last of six decimals, enough to cover the rounding of the
        // expected value: 1 / 1.005 is 0.99502488, not exactly 0.995025.
        EXPECT_NEAR(adjusted.newGain, c.newGain, 5e-7);
        EXPECT_GE(adjusted.state, eTR_Success) << "an unfinished step ends";
    }
    // The list holds just the step of the last case, which went in as eTR_Running. The update
    // closes such a step as a set-up error instead of leaving it open, where it would block the
    // next run.
    EXPECT_EQ(selfJustage().testList.tests.front().state, eTR_SetupError);

    // Only gain steps whose range has a gain element are adjusted.
    selfJustage().testList.tests.clear();
    // Each of the three fails a different condition: the first has the wrong type, the second a
    // range the calibration method lacks, and the third has the number 10 of ID2 but another unit.
    HWChecksAITestTest& offset = step(0, 0, Offset, "1V");
    HWChecksAITestTest& unknownRange = step(0, 0, Gain, "5V");
    HWChecksAITestTest& otherUnit = step(0, 0, Gain, "10mA");
    for (HWChecksAITestTest* test : {&offset, &unknownRange, &otherUnit}) {
        test->state = eTR_Success;
        test->result = {0.5F, kPercent};
    }
    EXPECT_EQ(selfJustage().updatee2prom_selfcal(0, 0, selfJustage().testList.findTests(0, 0)), 0);
    // NaN marks a step whose gain was not computed. Being refused is no error for the call, which
    // still returns 0.
    for (const HWChecksAITestTest* test : {&offset, &unknownRange, &otherUnit})
        EXPECT_TRUE(std::isnan(test->newGain)) << test->checkpointText;
    EXPECT_EQ(xpugi::getNodeText(gain(0, 0, 1)), "1.000000");
}

TEST_F(SelfJustage, AStepIsAdjustedOnceButTheAdminDataEveryTime)
{
    HWChecksAITestTest& adjusted = step(0, 1, Gain, "0.1V");
    adjusted.result = {1.0F, kPercent};
    adjusted.state = eTR_Success;
    // A temperature that can't be read does not fail the update: the call below still returns 0
    // and the stored panel temperature stays.
    handlers.setResult("ConTemp", ERR_PARAM_INVALID);
    // The same pointers go into both calls, so the second one meets the gains that the first one
    // set on the step.
    const auto steps = selfJustage().testList.findTests(0, 1);
    EXPECT_EQ(selfJustage().updatee2prom_selfcal(0, 1, steps), 0);
    EXPECT_EQ(xpugi::getNodeText(gain(0, 1, 0)), "0.990099");
    EXPECT_EQ(xpugi::getNodeText(selfCal(0, "BoardInfo/SelfCal/BaseBoardTemp")), "35.0");
    EXPECT_EQ(xpugi::getNodeText(selfCal(0, "BoardInfo/SelfCal/ConPanelTemp")), "21.0") << "a failed read keeps it";
    // Date and time come from the clock, so their shape is checked rather than their value.
    const std::regex date("\\d\\d\\.\\d\\d\\.\\d{4}");
    const std::regex time("\\d\\d:\\d\\d:\\d\\d");
    EXPECT_TRUE(std::regex_match(xpugi::getNodeText(selfCal(0, "BoardInfo/SelfCal/Date")), date));
    EXPECT_TRUE(std::regex_match(xpugi::getNodeText(selfCal(0, "BoardInfo/SelfCal/Time")), time));

    // Both values are spoiled by hand to show which of them the second call rewrites. A second
    // adjustment would turn 0.5 into 0.5 / 1.01 = 0.495050, while the date has to replace the "x".
    xpugi::setNodeText(gain(0, 1, 0), "0.5");
    xpugi::setNodeText(selfCal(0, "BoardInfo/SelfCal/Date"), "x");
    EXPECT_EQ(selfJustage().updatee2prom_selfcal(0, 1, steps), 0);
    EXPECT_EQ(xpugi::getNodeText(gain(0, 1, 0)), "0.5") << "its gains are set: not adjusted again";
    EXPECT_TRUE(std::regex_match(xpugi::getNodeText(selfCal(0, "BoardInfo/SelfCal/Date")), date));
}

TEST_F(SelfJustage, TheImageIsWrittenOnceUnlessAChannelFailed)
{
    HWChecksAITestTest& adjusted = step(0, 0, Gain, "10V");
    adjusted.result = {0.5F, kPercent};
    adjusted.state = eTR_Success;
    EXPECT_EQ(selfJustage().storeResult(0), 0);
    // Comparing the whole vector checks the number of writes as well as the board: one write for
    // board 0, although documents are stored for sixteen channels.
    EXPECT_EQ(image.image->writes, (std::vector<qn_testing::FakeBoardEepromImage::Write> {{0, false}}));
    for (int channel = 0; channel < 16; ++channel)
        ASSERT_NE(stored(0, channel), nullptr) << "a document for every channel, AI" << channel;
    EXPECT_STREQ(stored(0, 0)->document_element().attribute("Passed").value(), "True");
    // Channel 1 has no steps. It still gets a document, marked "NA", so a reader finds an entry
    // for it.
    EXPECT_STREQ(stored(0, 1)->document_element().attribute("Passed").value(), "NA");

    // A board without steps stores its documents and writes no image.
    EXPECT_EQ(selfJustage().storeResult(1), 0);
    EXPECT_EQ(image.image->writes.size(), 1u);
    EXPECT_NE(stored(1, 15), nullptr);

    // A missing administrative child fails the channel after its gains are written: no image.
    selfJustage().testList.tests.clear();
    HWChecksAITestTest& again = step(0, 0, Gain, "1V");
    again.result = {-1.0F, kPercent};
    again.state = eTR_Success;
    // The node is a handle, so removing the child below changes the board's own document and not a
    // copy.
    pugi::xml_node admin = selfCal(0, "BoardInfo/SelfCal");
    admin.remove_child("ConPanelTemp");
    // The gain is changed before the administrative data is tried, so a failure leaves the new
    // gain in the document in memory while the image keeps its old content. The unchanged write
    // count below shows it.
    EXPECT_EQ(selfJustage().storeResult(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(xpugi::getNodeText(gain(0, 0, 1)), "1.010101");
    EXPECT_EQ(image.image->writes.size(), 1u);
    EXPECT_FALSE(admin.child("ConPanelTemp")) << "never created";
    EXPECT_EQ(self_justage::SetSelfCalAdminData(0, "1", "2", "3", "4"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(self_justage::SetSelfCalAdminData(200, "1", "2", "3", "4"), ERR_INTERNAL_ERROR)
        << "no board: no document (the number is not checked)";
}

TEST_F(SelfJustage, HighRangesFromMeasuredOnes)
{
    // The computation depends on the board type, so board 1 is described as the one type that this
    // test expects to have rules.
    describe(1, "", "TAT_5138_LV");
    const auto measured = [this](int channel, const char* range, float error, int32_t state = eTR_Success) {
        HWChecksAITestTest& test = step(1, channel, Gain, range);
        test.result = {error, kPercent};
        test.state = state;
    };
    measured(0, "10V", 0.3F);
    measured(0, "0.2V", 0.1F, eTR_OverLimit); // a range is used whatever its state
    measured(0, "2V", 0.2F);
    measured(0, "1V", -0.3F);
    HWChecksAITestTest& at100 = step(1, 0, Gain, "100V", Calc);
    HWChecksAITestTest& at50 = step(1, 0, Gain, "50V", Calc);
    HWChecksAITestTest& other = step(1, 0, Gain, "20V", Calc);
    for (HWChecksAITestTest* test : {&at100, &at50, &other})
        EXPECT_EQ(test->setLimit("0.5", "%"), 0);
    // The 1 V range of channel 1 was never measured: its value is no value.
    measured(1, "10V", 0.3F);
    measured(1, "0.2V", 0.1F);
    // The step exists but its result is invalid. That ends in eTR_Failure, unlike a step that is
    // absent from the list, which ends in eTR_SetupError.
    step(1, 1, Gain, "1V").result = Scalar {};
    HWChecksAITestTest& unmeasured = step(1, 1, Gain, "50V", Calc);
    EXPECT_EQ(unmeasured.setLimit("0.5", "%"), 0);
    // Channel 1 has no 2 V step, so one term of the sum is missing. This is also the last computed
    // step added for the board, and its code is what performcalctests returns below.
    HWChecksAITestTest& missing = step(1, 1, Gain, "100V", Calc);

    EXPECT_EQ(selfJustage().performcalctests(1), ERR_INTERNAL_ERROR) << "the last computation's code";
    // The sum is formed from floats that have no exact binary form, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(at100.result.value, 0.4F, 1e-6F) << "0.3 - 0.1 + 0.2";
    EXPECT_EQ(at100.result.unit, kPercent);
    EXPECT_EQ(at100.state, eTR_Success);
    EXPECT_NEAR(at50.result.value, -0.1F, 1e-6F) << "0.3 - 0.1 - 0.3";
    EXPECT_EQ(other.state, eTR_SetupError) << "no rule for 20 V";
    EXPECT_EQ(unmeasured.state, eTR_Failure) << "never measured is no pass";
    EXPECT_EQ(missing.state, eTR_SetupError) << "no 2 V step";

    // Elsewhere than on the 5138 LV nothing is computed.
    HWChecksAITestTest& elsewhere = step(0, 0, Gain, "100V", Calc);
    EXPECT_EQ(selfJustage().performcalctests(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(elsewhere.state, eTR_SetupError);
    EXPECT_EQ(elsewhere.errorCode, -1);
}

TEST_F(SelfJustage, ChannelDocumentsGroupTheRanges)
{
    HWChecksAITestTest& offset10 = step(0, 2, Offset, "10V");
    HWChecksAITestTest& gain10 = step(0, 2, Gain, "10V");
    HWChecksAITestTest& offset1 = step(0, 2, Offset, "1V");
    HWChecksAITestTest& gain1 = step(0, 2, Gain, "1V");
    // This step passed but is neither an offset nor a gain, and it leaves no trace in the expected
    // text below.
    step(0, 2, ExcitationVoltage, "10V").state = eTR_Success;
    offset10.state = eTR_Success;
    offset10.result = {0.0012F, kVolt};
    EXPECT_EQ(offset10.setLimit("5", "mV"), 0);
    gain10.state = eTR_Success;
    gain10.reference = {8.0F, kVolt};
    // The gains are set by hand here because building the document just shows them; computing them
    // is the work of updatee2prom_selfcal.
    gain10.oldGain = 1.0;
    gain10.newGain = 0.995025;
    offset1.state = eTR_OverLimit;
    gain1.state = eTR_OverLimit;
    gain1.oldGain = 1.0;
    gain1.newGain = 0.990099;
    const auto document = selfJustage().buildSelfJustageCheck(0, 2, selfJustage().testList.findTests(0, 2));
    ASSERT_NE(document, nullptr);
    std::string text = xpugi::toString(document->document_element(), false);
    // The clock's values are replaced by a star, so the rest of the text can be compared in full.
    text = std::regex_replace(text, std::regex("<Date>[^<]*</Date><Time>[^<]*</Time>"), "*");
    // The ID numbers count the ranges in order of their steps and are not those of the EEPROM,
    // where 10 V is ID2. New_Gain is the gain in force, so the failed 1 V step shows 1.000000
    // there and its computed 0.990099 under Meas_Gain. A step without a limit has no Limit
    // attribute, and a value that was not set prints as "0 ".
    EXPECT_EQ(text, "<Check Target=\"AI2\" Test=\"SelfJustageCheck\" Passed=\"OverLimit\">*"
                    "<BaseBoardTemp>35.0</BaseBoardTemp><ConPanelTemp>31.0</ConPanelTemp>"
                    "<ID0 Device=\"ADC\" Range=\"10V\" Passed=\"True\">"
                    "<Offset Limit=\"5 mV\" RefValRaw=\"0 V\">0.0012 V</Offset>"
                    "<Gain RefValRaw=\"8 V\" Old_Gain=\"1.000000\" New_Gain=\"0.995025\" Meas_Gain=\"0.995025\" /></ID0>"
                    "<ID1 Device=\"ADC\" Range=\"1V\" Passed=\"OverLimit\"><Offset RefValRaw=\"0 V\">0 </Offset>"
                    "<Gain RefValRaw=\"0 \" Old_Gain=\"1.000000\" New_Gain=\"1.000000\" Meas_Gain=\"0.990099\" />"
                    "</ID1></Check>");

    // A gain step never adjusted shows its gains as "nan"; unreadable temperatures "False".
    selfJustage().testList.tests.clear();
    // The step is still running and has no gains, so the document shows "nan" for what was not
    // computed and the neutral 1.000000 as the gain in force.
    step(0, 3, Gain, "10V").state = eTR_Running;
    handlers.setResult("BaseTemp", ERR_PARAM_INVALID);
    const auto unadjusted = selfJustage().buildSelfJustageCheck(0, 3, selfJustage().testList.findTests(0, 3));
    ASSERT_NE(unadjusted, nullptr);
    const pugi::xml_node check = unadjusted->document_element();
    EXPECT_STREQ(check.attribute("Passed").value(), "SetupError") << "an unfinished step ends";
    EXPECT_STREQ(check.child("BaseBoardTemp").text().get(), "False");
    EXPECT_STREQ(check.child("ID0").child("Gain").attribute("Old_Gain").value(), "nan");
    EXPECT_STREQ(check.child("ID0").child("Gain").attribute("Meas_Gain").value(), "nan");
    EXPECT_STREQ(check.child("ID0").child("Gain").attribute("New_Gain").value(), "1.000000");
    // An empty step list is valid input: the result is a document without range elements, not a
    // null pointer.
    const auto none = selfJustage().buildSelfJustageCheck(0, 4, {});
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->document_element().attribute("Passed").value(), "NA");
    EXPECT_FALSE(none->document_element().child("ID0"));
}

TEST_F(SelfJustage, TheBoardDocumentShowsTheRequestedChannels)
{
    std::string out;
    EXPECT_EQ(selfJustage().GetSelfJustageResult(0, 1, "AI1", out), 0);
    // Searching backwards from position 0 can match just at the start, so this tests the prefix
    // without depending on the board name that follows.
    EXPECT_EQ(out.rfind("<SelfJustage><BoardId0 BrdName=\"", 0), 0u) << out;
    EXPECT_NE(out.find("Passed=\"Undone\"><Check Target=\"AI1\" Type=\"HardwareCheckRange\" Test=\"SelfJustageCheck\" "
                       "Passed=\"Undone\" /></BoardId0></SelfJustage>"),
              std::string::npos)
        << "before the first run: one placeholder; " << out;

    // During a run only the remaining time.
    HWChecksAITestTest& running = step(0, 0, Gain, "10V");
    running.state = eTR_Running;
    running.preTime = ms(100.0F);
    running.measTime = ms(400.0F);
    step(0, 1, Offset, "10V").state = eTR_Success;
    EXPECT_EQ(selfJustage().GetSelfJustageResult(TARGET_BOARD_ALL, TARGET_INDEX_ALL, "", out), 0);
    EXPECT_EQ(out, "<SelfJustage EstDuration=\"500 msec\" />");

    // A request for one channel without a sub-item lists every channel; its result covers the
    // requested channel only.
    running.state = eTR_Success;
    // The last step added is the offset step of channel 1, so from here on channel 0 has passed
    // and channel 1 has not.
    selfJustage().testList.tests.back().state = eTR_OverLimit;
    EXPECT_EQ(selfJustage().storeResult(0), 0);
    EXPECT_EQ(selfJustage().GetSelfJustageResult(0, 0, "", out), 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(out.c_str())) << out;
    const pugi::xml_node board = document.child("SelfJustage").child("BoardId0");
    // The requested channel 0 passed, so the board shows "True" even though the list beneath it
    // contains the failed AI1.
    EXPECT_STREQ(board.attribute("Passed").value(), "True");
    EXPECT_EQ(std::distance(board.children("Check").begin(), board.children("Check").end()), 16);
    EXPECT_STREQ(board.find_child_by_attribute("Check", "Target", "AI1").attribute("Passed").value(), "OverLimit");
    EXPECT_EQ(selfJustage().GetSelfJustageResult(0, 1, "AI1", out), 0);
    // Loading again discards the old tree, and the board handle taken above is no longer valid.
    // That is why the path is walked anew below.
    ASSERT_TRUE(document.load_string(out.c_str()));
    EXPECT_STREQ(document.child("SelfJustage").child("BoardId0").attribute("Passed").value(), "OverLimit");
    EXPECT_EQ(selfJustage().GetSelfJustageResult(7, 0, "", out), 0);
    EXPECT_EQ(out, "<SelfJustage />") << "no such board";
}

TEST_F(SelfJustage, TheDescriptionGivesTheSteps)
{
    const std::string measured = "<Operation>Meas</Operation><PreTime Unit=\"ms\">10</PreTime>"
                                 "<MeasTime Unit=\"ms\">20</MeasTime>";
    // Of the three checkpoints the one for range 1 has no unit and drops out, leaving offset and
    // gain at 10 V and the computed gain at 100 V. The computed step needs no times.
    const std::string description = "<GainSelfJustage Version=\"2\"><Checkpoint Range=\"10\" Unit=\"V\"><Offset>" + measured +
                    "<Limit Unit=\"mV\">5</Limit></Offset><Gain>" + measured +
                    "<Limit Unit=\"%\">0.1</Limit></Gain></Checkpoint><Checkpoint Range=\"1\"><Gain>" + measured +
                    "<Limit Unit=\"%\">0.1</Limit></Gain></Checkpoint><Checkpoint Range=\"100\" Unit=\"V\"><Gain>"
                    "<Operation>Calc</Operation><Limit Unit=\"%\">0.1</Limit></Gain></Checkpoint></GainSelfJustage>";
    describe(0, description);
    describe(1, description);
    // The subscript inserts an empty entry, which is what makes board 0 count as saved. Board 1
    // has the same description but no entry, and so gets no steps.
    selfJustage().configStore[0];
    EXPECT_EQ(selfJustage().prepareTestMap(selfJustage().testList, TARGET_BOARD_ALL, 3), 0);
    const auto tests = selfJustage().testList.findTests(0, 3);
    ASSERT_EQ(tests.size(), 3u) << "a checkpoint without unit has no steps";
    EXPECT_EQ(tests[0]->testType, Offset);
    EXPECT_EQ(tests[1]->testType, Gain);
    EXPECT_EQ(tests[1]->checkpointText, "10V");
    EXPECT_EQ(tests[2]->operation, Calc);
    EXPECT_EQ(selfJustage().testList.tests.size(), 3u) << "board 1 was not saved";

    // Only version 2, with the description's own name.
    for (const char* header : {"<GainSelfJustage>", "<GainSelfJustage Version=\"3\">", "<GainSelfJustage Version=\"x\">"}) {
        describe(0, std::string(header) + "<Checkpoint Range=\"10\" Unit=\"V\"><Offset>" + measured +
                        "<Limit Unit=\"mV\">5</Limit></Offset></Checkpoint></GainSelfJustage>");
        EXPECT_EQ(selfJustage().prepareTestMap(selfJustage().testList, 0, 3), 0);
        // The three steps from before are gone too: preparing empties the list first, and a
        // refused description returns 0 without adding any.
        EXPECT_TRUE(selfJustage().testList.tests.empty()) << header;
    }
    pugi::xml_document other;
    ASSERT_TRUE(other.load_string("<HardwareCheck Version=\"2\"/><GainSelfJustage Version=\"+2\"/>"));
    // A foreign element name is reported by the return value 2. The version is read as a number,
    // so "+2" on the next element is accepted as 2.
    EXPECT_EQ(selfJustage().testList.checkHeader(other.first_child(), 2), 2);
    EXPECT_EQ(selfJustage().testList.checkHeader(other.last_child(), 2), 0);
}

TEST_F(SelfJustage, ARunIsRefusedWhileAStepIsUnfinishedOrABoardAcquires)
{
    HWChecksAITestTest& unfinished = step(1, 0, Gain, "10V");
    unfinished.state = eTR_Running;
    // Gives the refused call something it could clear, so the count below can show that the
    // refusal comes before any clean-up.
    selfJustage().configStore[1];
    EXPECT_EQ(selfJustage().performSelfJustageAI(0, 0), ERR_BOARD_ALREADY_STARTED) << "another board's run";
    EXPECT_EQ(selfJustage().testList.tests.size(), 1u);
    EXPECT_EQ(selfJustage().configStore.count(1), 1u) << "nothing cleared";
    // With the step finished the first reason is gone, and the same code now comes from the second
    // check, the one for an acquisition in progress. Both requests go to board 0 while the step
    // belongs to board 1.
    unfinished.state = eTR_Success;
    EXPECT_EQ(selfJustage().performSelfJustageAI(0, 0), ERR_BOARD_ALREADY_STARTED) << "the fixture's boards acquire";
    EXPECT_EQ(selfJustage().testList.tests.size(), 1u);
}

TEST_F(SelfJustage, TheObjectServesTheProperty)
{
    // Same address means same step list: what the property reports is the state the tests above
    // work on.
    EXPECT_EQ(&aiSelfTests()->executor(AiSelfTest::SelfJustage), static_cast<IfAiSelfTestExecutor*>(&selfJustage()));
    std::string out;
    EXPECT_EQ(aiSelfTests()->executor(AiSelfTest::SelfJustage).result(0, 0, "", out), 0);
    EXPECT_EQ(out.rfind("<SelfJustage><BoardId0 ", 0), 0u) << out;
}

} // namespace self_justage_ai_test
