/*
 * Runs the three-wire line resistance measurement on two fake boards and checks what it leaves in
 * the self-calibration XML, the step states, the image writes and the stored result documents. The
 * steps are put into the executor's list by hand, already judged where a test needs it, so no test
 * has to sample a signal. Most tests follow part of one path: the backup moves the old resistances
 * out of the document, measure reads the temperatures, and storeResult writes new values or puts
 * the old ones back. Steps must be in the list before a backup, which is made from the board's
 * steps. The boards, handlers and singleton are built anew for each fixture test, but table cases
 * inside one test share them and clear the list themselves.
 */
#include "qorin_api/top_level_api/hwtest/self_test/three_wire_offset_measurement.h"

#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include "self_test_fixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Named: the suites of this folder compile as one unit.
namespace three_wire_test {

using namespace self_test_testing;
using three_wire::ThreeWireOffsetMeasurement;

constexpr int32_t kAiItems = 2;
constexpr int32_t kBoardItems = 14;
constexpr int32_t kOhm = 0x00030000;
// Differs from the plain ampere unit 0x00020000 used further down in its low half, 0x1003, which
// the fixture's ms() unit has too.
constexpr int32_t kMilliampere = 0x00021003;
constexpr int32_t kVolt = 0x00010000;

// Spelled exactly as the serializer prints it, so tests can paste it into an expected text. Its
// values, 0.4 and 0.41, differ from the 0.52 and 0.48 measured below, which tells an old element
// from a new one.
constexpr char kPrevious[] = "<ThreeWireLineRes><ID0 Excitation=\"1\" ExcitationUnit=\"mA\">0.400000</ID0>"
                             "<ID1 Excitation=\"1\" ExcitationUnit=\"mA\">0.410000</ID1></ThreeWireLineRes>";

// Replaces a filled date and time pair by a star, because the clock decides their text. The
// fixture's empty elements print as self-closing tags and do not match, so a comparison of masked
// texts still notices when a document that had no date gets one.
std::string masked(std::string text)
{
    return std::regex_replace(text, std::regex("<Date>[^<]*</Date><Time>[^<]*</Time>"), "*");
}

// Two boards whose self-calibration documents hold channels AI0 to AI2, AI0 with line
// resistances of an earlier run; their temperatures read "35.0" and "31.0".
class ThreeWire : public SelfTestBoards {
protected:
    // Both boards get the same document, so a change that reaches the wrong board shows up as a
    // difference. The expectations here are nonfatal because gtest's fatal ones return from the
    // function, which a constructor does not allow.
    ThreeWire()
    {
        for (int n = 0; n < 2; ++n) {
            auto document = std::make_shared<pugi::xml_document>();
            // SelfCal occurs twice: below BoardInfo it holds date and temperatures, below the root
            // it holds the channels. AI0 has a previous result, AI1 has none, AI2 is empty, and
            // AI3 upwards do not exist although the board reports 16 channels; the tests use each
            // of these cases.
            const std::string text = std::string("<BaseEEPROM><BoardInfo><SelfCal><Date/><Time/>"
                                                 "<BaseBoardTemp>20.0</BaseBoardTemp><ConPanelTemp>21.0</ConPanelTemp>"
                                                 "</SelfCal></BoardInfo><SelfCal><AI0><ADC/>") +
                                     kPrevious + "</AI0><AI1><ADC/></AI1><AI2/></SelfCal></BaseEEPROM>";
            EXPECT_TRUE(document->load_string(text.c_str()));
            fx.board(n)->setSelfCalEepromXml(document, E2PromSourceDefault);
            auto base = std::make_shared<pugi::xml_document>();
            base->append_child("BaseEEPROM");
            fx.board(n)->setBaseEepromXml(base, E2PromSourceDefault);
            fx.board(n)->setE2PromMgr(std::make_shared<qn_testing::FakeE2PromMgr>("00000001"));
        }
        // Default answers for the whole fixture; a test that changes one changes it for the rest
        // of that test.
        handlers.setAnswer("BaseTemp", "35.0");
        handlers.setAnswer("ConTemp", "31.0");
        handlers.setAnswer("Range", "100 Ohm");
        handlers.setAnswer("Excitation", "1 mA");
    }

    // A line-resistance step of the executor's list, pending, at the range.
    HWChecksAITestTest& step(int board, int channel, const char* range = "100 Ohm")
    {
        // The reference points into the list's vector. It holds until the list is cleared or grows
        // past the 64 places reserved by the base fixture.
        return addTestTo(threeWire().testList, board, channel, LineResistance, range);
    }
    // A step as a run leaves it: judged, at 1 mA.
    HWChecksAITestTest& measured(int board, int channel, float ohm, int32_t state = eTR_Success,
                                 const char* range = "100 Ohm")
    {
        // The state is taken from the caller and not worked out from the value. A step of 0.48 Ohm
        // can therefore be marked over its limit of 1 Ohm, which lets a test choose verdict and
        // value separately.
        HWChecksAITestTest& test = step(board, channel, range);
        test.measured = test.result = {ohm, kOhm};
        test.channelExcitation = {1.0F, kMilliampere};
        EXPECT_EQ(test.setLimit("1", "Ohm"), 0);
        test.state = state;
        return test;
    }
    // Gives an empty node when the path does not exist, so it can also be used to check that an
    // element is absent.
    pugi::xml_node selfCal(int board, const std::string& path)
    {
        return xpugi::selectChildPath(fx.board(board)->getSelfCalEepromXml()->document_element(), path);
    }
    std::string selfCalText(int board)
    {
        return xpugi::toString(fx.board(board)->getSelfCalEepromXml()->document_element(), false);
    }
    std::string channelText(int board, int channel)
    {
        return xpugi::toString(selfCal(board, "SelfCal/AI" + std::to_string(channel)), false);
    }
    // Null until a result document has been stored for the channel. The cast relies on the slot
    // holding a pugi document.
    const pugi::xml_document* stored(int board, int channel)
    {
        return static_cast<const pugi::xml_document*>(fx.board(board)->getThreeWireOffsetSlots().get(channel));
    }
    // The backup a run makes of the board's steps.
    void backUp(int board)
    {
        // Call this after adding the steps, since the channels to back up come from the list. The
        // fatal check below leaves this helper alone, not the calling test, which would carry on
        // without a backup.
        const auto backup = threeWire().backupThreeWireLineRes(board, threeWire().testList.findBoardTests(board));
        ASSERT_NE(backup, nullptr);
        threeWire().storeSelfCalBackup(board, backup->document_element());
    }

    qn_testing::RecordingPropHandlers handlers {{kAiItems, kBoardItems}};
    qn_testing::ScopedFakeEepromImage image;
};

// Backup and restore both move the element, so it exists either in the document or in the backup.
// Moving it twice, or copying it, would leave a channel with two results or none.
TEST_F(ThreeWire, ABackupMovesEachChannelOnceAndARestoreGivesItBackOnce)
{
    EXPECT_EQ(three_wire::selfCalChannelPath(3), "SelfCal/AI3");
    // The number goes into the path unchecked, so a negative channel gives a path that matches no
    // element.
    EXPECT_EQ(three_wire::selfCalChannelPath(-1), "SelfCal/AI-1");
    // Two steps on one channel are the normal case, one for each line, and must still give a
    // single AI0 entry in the backup.
    step(0, 0);
    step(0, 0);
    step(0, 1);
    step(1, 0); // another board's step is no part of board 0's backup
    const auto backup = threeWire().backupThreeWireLineRes(0, threeWire().testList.findBoardTests(0));
    ASSERT_NE(backup, nullptr);
    // AI1 has a step but no earlier resistances, so it gets no entry at all, not an empty one.
    EXPECT_EQ(xpugi::toString(backup->document_element(), false), std::string("<Backup><AI0>") + kPrevious + "</AI0></Backup>");
    EXPECT_EQ(channelText(0, 0), "<AI0><ADC /></AI0>") << "moved out";
    EXPECT_EQ(channelText(1, 0), std::string("<AI0><ADC />") + kPrevious + "</AI0>");
    threeWire().storeSelfCalBackup(0, backup->document_element());

    const pugi::xml_node root = threeWire().selfCalBackupRoot(0);
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(0, 1, root), 0) << "nothing saved for AI1";
    EXPECT_EQ(channelText(0, 1), "<AI1><ADC /></AI1>");
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(0, 0, root), 0);
    // The first call has taken the entry out of the backup. The second finds nothing saved and
    // returns 0, as for AI1 above.
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(0, 0, root), 0);
    EXPECT_EQ(channelText(0, 0), std::string("<AI0><ADC />") + kPrevious + "</AI0>") << "appended once";
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(0, 0, {}), 0) << "no backup: nothing to give back";
    // The backup has nothing for AI5 either, yet this is an error while AI1 gave 0: a channel
    // element missing from the document is not excused by an empty backup.
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(0, 5, root), ERR_INTERNAL_ERROR) << "no channel element";
    EXPECT_FALSE(threeWire().selfCalBackupRoot(1)) << "no backup of board 1";

    // A saved entry that is not exactly one element stays where it is.
    pugi::xml_document odd;
    // One entry has two elements and the other none, the two ways to miss exactly one.
    ASSERT_TRUE(odd.load_string("<Backup><AI1><ThreeWireLineRes/><ThreeWireLineRes/></AI1><AI2/></Backup>"));
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(0, 1, odd.document_element()), ERR_INTERNAL_ERROR);
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(0, 2, odd.document_element()), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(odd.document_element().child("AI1"));
    EXPECT_EQ(channelText(0, 1), "<AI1><ADC /></AI1>");

    // The lookup creates the element only below an existing channel element.
    EXPECT_FALSE(three_wire::getThreeWireLineResNode(0, 5));
    EXPECT_FALSE(selfCal(0, "SelfCal/AI5"));
    // Pugi nodes compare equal when they refer to the same element, so this shows that the
    // existing one is returned and no second one is made.
    EXPECT_EQ(three_wire::getThreeWireLineResNode(0, 0), selfCal(0, "SelfCal/AI0/ThreeWireLineRes"));
    // The lookup has a side effect: AI2 was empty, and asking for its node adds the element to the
    // document.
    EXPECT_TRUE(three_wire::getThreeWireLineResNode(0, 2));
    EXPECT_EQ(channelText(0, 2), "<AI2><ThreeWireLineRes /></AI2>");

    // Without a self-calibration document nothing is backed up or restored.
    fx.board(1)->setSelfCalEepromXml(nullptr, E2PromSourceDefault);
    // Board 1 still has its step from above, so the null result comes from the missing document
    // and not from an empty step list.
    EXPECT_EQ(threeWire().backupThreeWireLineRes(1, threeWire().testList.findBoardTests(1)), nullptr);
    EXPECT_EQ(three_wire::restoreThreeWireLineRes(1, 0, root), ERR_INTERNAL_ERROR);
    EXPECT_FALSE(three_wire::getThreeWireLineResNode(1, 0));
}

TEST_F(ThreeWire, AStepTakesItsChannelsRangeAndExcitation)
{
    // A range or excitation that cannot be read or parsed ends its own step with a setup error,
    // while the call as a whole still returns 0. A warning counts as read.
    const struct {
        const char* range;
        int32_t rangeResult;
        const char* excitation;
        int32_t excitationResult;
        int32_t state; // afterwards
        const char* why;
    } cases[] = {
        {"100 Ohm", 0, "1 mA", 0, eTR_Pending, "read"},
        {"100", 0, "0.1 mA", 0, eTR_Pending, "a bare number is a range"},
        {"100 Ohm", WARNING_CHANNEL_NOT_AVAILABLE, "1 mA", 0, eTR_Pending, "a warning still gives a text"},
        {"100 Ohm", ERR_PARAM_INVALID, "1 mA", 0, eTR_SetupError, "no range"},
        {"100 Parsec", 0, "1 mA", 0, eTR_SetupError, "no unit of the table"},
        {"100 Ohm", 0, "1", 0, eTR_SetupError, "an excitation without unit"},
        {"100 Ohm", 0, "1 mA", ERR_PARAM_INVALID, eTR_SetupError, "no excitation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        threeWire().testList.tests.clear();
        handlers.setAnswer("Range", c.range);
        handlers.setResult("Range", c.rangeResult);
        handlers.setAnswer("Excitation", c.excitation);
        handlers.setResult("Excitation", c.excitationResult);
        // The checkpoint starts as "1 Ohm", which no case answers, so a match further down proves
        // that the text was replaced. Clearing the list keeps its capacity, so adding the second
        // step does not invalidate this reference.
        HWChecksAITestTest& line = step(1, 3, "1 Ohm");
        HWChecksAITestTest& gain = addTestTo(threeWire().testList, 1, 4, Gain, "10V");
        // Drops the recorded calls but keeps the answers set above, so the first call seen below
        // belongs to this case.
        handlers.clear();
        EXPECT_EQ(threeWire().RetrieveDynamicTestcaseData(threeWire().testList.findBoardTests(1)), 0);
        EXPECT_EQ(line.state, c.state);
        if (c.state == eTR_Pending) {
            // The text is kept as the channel gave it: "100" stays without a unit.
            EXPECT_EQ(line.checkpointText, c.range);
            EXPECT_EQ(line.channelExcitation.unit, kMilliampere);
        } else {
            // The step carries -1 in each failing case, whether the handler reported an error or
            // the text could not be parsed.
            EXPECT_EQ(line.errorCode, -1);
        }
        // The range is asked for before the excitation, with the step's own board and channel. The
        // call is recorded in lower case although the answer is set under "Range".
        EXPECT_EQ(handlers.calls().front().name, "range");
        EXPECT_EQ(handlers.calls().front().board, 1);
        EXPECT_EQ(handlers.calls().front().item, 3);
        EXPECT_FALSE(gain.channelExcitation.isValid()) << "only a line resistance reads the excitation";
    }
}

TEST_F(ThreeWire, TheDescriptionGivesTwoStepsPerChannel)
{
    const std::string steps =
        "<Checkpoint><LineResistance0><Operation>Meas</Operation><PreTime Unit=\"ms\">10</PreTime>"
        "<MeasTime Unit=\"ms\">20</MeasTime><Limit Unit=\"Ohm\">1</Limit>"
        "<Setting Type=\"AI\" Path=\"\" Item=\"InputType\">InputHi</Setting></LineResistance0>"
        "<LineResistance1><Operation>Meas</Operation><PreTime Unit=\"ms\">10</PreTime>"
        "<MeasTime Unit=\"ms\">20</MeasTime><Limit Unit=\"Ohm\">1</Limit>"
        "<Setting Type=\"AI\" Path=\"\" Item=\"InputType\">InputLo</Setting></LineResistance1></Checkpoint>";
    // Spaces around the version number are accepted; the headers further down show that a missing
    // version, 3 and "2x" are not.
    describe(0, "<ThreeWireInternalLineResistance Version=\" 2 \">" + steps + "</ThreeWireInternalLineResistance>");
    // Two channels of board 0 with two steps each give four. Board 1 contributes none and does not
    // make the call fail.
    EXPECT_EQ(threeWire().prepareTestMap(threeWire().testList, {{0, 0}, {0, 5}, {1, 0}}), 0);
    ASSERT_EQ(threeWire().testList.tests.size(), 4u) << "board 1 has no description";
    for (const HWChecksAITestTest& test : threeWire().testList.tests) {
        EXPECT_EQ(test.boardNo, 0);
        EXPECT_EQ(test.testType, LineResistance);
        EXPECT_EQ(test.state, eTR_Pending);
        EXPECT_TRUE(test.checkpointText.empty()) << "the range comes from the channel";
    }
    // Steps are grouped by channel in the order requested, and within a channel in the order of
    // the description: indexes 0 and 1 are AI0, 2 and 3 are AI5.
    EXPECT_EQ(threeWire().testList.tests[1].settings.at(0).value, "InputLo");
    EXPECT_EQ(threeWire().testList.tests[2].channel, 5);

    for (const char* header : {"<ThreeWireInternalLineResistance>", "<ThreeWireInternalLineResistance Version=\"3\">",
                               "<ThreeWireInternalLineResistance Version=\"2x\">"}) {
        describe(0, std::string(header) + steps + "</ThreeWireInternalLineResistance>");
        // An unsupported version is no error, it just yields no steps. The list still held four
        // steps from the call above, so the empty list also shows that preparing clears what was
        // there.
        EXPECT_EQ(threeWire().prepareTestMap(threeWire().testList, {{0, 0}}), 0);
        EXPECT_TRUE(threeWire().testList.tests.empty()) << header;
    }
}

TEST_F(ThreeWire, TheTemperaturesOfTheRun)
{
    // The answer text "35.0" is still set, so this checks that a warning makes the temperature
    // unusable here, unlike the range of a step.
    handlers.setResult("BaseTemp", WARNING_CHANNEL_NOT_AVAILABLE);
    threeWire().mapBaseTemp[0] = "stale";
    EXPECT_EQ(threeWire().measure(0), WARNING_CHANNEL_NOT_AVAILABLE);
    // The old entry is removed rather than kept, or a run would store the temperature of an
    // earlier one. A missing entry reads as "False".
    EXPECT_EQ(threeWire().mapBaseTemp.count(0), 0u);
    EXPECT_EQ(threeWire().baseBoardTempOf(0), "False");
    // The second temperature is still read after the first one gave a warning.
    EXPECT_EQ(threeWire().conPanelTempOf(0), "31.0");
    handlers.setResult("BaseTemp", 0);
    EXPECT_EQ(threeWire().measure(TARGET_BOARD_ALL), 0);
    EXPECT_EQ(threeWire().baseBoardTempOf(1), "35.0");
    handlers.clear();
    // The boards are 0 and 1. An index past them returns 0 without asking any handler.
    EXPECT_EQ(threeWire().measure(2), 0) << "no such board";
    EXPECT_TRUE(handlers.calls().empty());
}

// The check wants exactly two steps, both line resistances and both successful; one or three
// successful steps fail it as well.
TEST_F(ThreeWire, APairPassesOnlyWhenBothLineResistancesPassed)
{
    const struct {
        std::vector<int32_t> states;
        int32_t secondType;
        bool passed;
    } cases[] = {
        {{eTR_Success, eTR_Success}, LineResistance, true},
        {{eTR_Success, eTR_OverLimit}, LineResistance, false},
        {{eTR_Success, eTR_Running}, LineResistance, false},
        {{eTR_Success, eTR_Success}, Gain, false},
        {{eTR_Success}, LineResistance, false},
        {{eTR_Success, eTR_Success, eTR_Success}, LineResistance, false},
    };
    for (const auto& c : cases) {
        threeWire().testList.tests.clear();
        for (size_t i = 0; i < c.states.size(); ++i) {
            HWChecksAITestTest& test = step(0, 0);
            test.state = c.states[i];
            if (i == 1)
                test.testType = c.secondType;
        }
        EXPECT_EQ(three_wire::bothLineResistancePassed(threeWire().testList.findTests(0, 0)), c.passed)
            << c.states.size() << " steps";
        if (c.states.size() == 2 && c.states[1] == eTR_Running) {
            // The check is not read-only: in a proper pair it turns a running step into a setup
            // error, so that nothing stays unfinished once the channel is judged.
            EXPECT_EQ(threeWire().testList.tests[1].state, eTR_SetupError) << "an unfinished step ends";
        }
    }
    threeWire().testList.tests.clear();
    step(0, 0).state = eTR_Running;
    for (int n = 0; n < 2; ++n)
        step(0, 0);
    EXPECT_FALSE(three_wire::bothLineResistancePassed(threeWire().testList.findTests(0, 0)));
    EXPECT_EQ(threeWire().testList.tests[0].state, eTR_Running) << "not a pair: nothing changed";

    // Nothing is computed: a computed step of the board keeps the board from passing the check.
    EXPECT_EQ(threeWire().performCalcTests(0), 0);
    HWChecksAITestTest& calc = addTestTo(threeWire().testList, 0, 1, LineResistance, "100 Ohm", Calc);
    // The computed step belongs to board 0, so board 1 still passes.
    EXPECT_EQ(threeWire().performCalcTests(1), 0);
    EXPECT_EQ(threeWire().performCalcTests(0), ERR_HW_TEST);
    // A failed step is a finished one. The check asks whether a computed step is still open, not
    // whether it succeeded.
    calc.state = eTR_SetupError;
    EXPECT_EQ(threeWire().performCalcTests(0), 0);
}

TEST_F(ThreeWire, TheChannelDocumentGroupsByRangeText)
{
    measured(0, 0, 0.52F);
    measured(0, 0, 0.48F, eTR_OverLimit);
    // The base board temperature is passed first and the panel temperature second, but the
    // document lists them the other way round. Two different values make a mix-up visible.
    auto document = three_wire::buildThreeWireCheck(0, 0, threeWire().testList.findTests(0, 0), "35.0", "31.0");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(masked(xpugi::toString(document->document_element(), false)),
              "<Check Target=\"AI0\" Type=\"ThreeWireInternalLineResistance\" Passed=\"OverLimit\">*"
              "<ConPanelTemp>31.0</ConPanelTemp><BaseBoardTemp>35.0</BaseBoardTemp>"
              "<ID0 Device=\"ADC\" Range=\"100 Ohm\" Passed=\"OverLimit\">"
              "<ThreeWireInternalLineResistance Limit=\"1 Ohm\" Excitation=\"1 mA\">0.52 Ohm</ThreeWireInternalLineResistance>"
              "<ThreeWireInternalLineResistance Limit=\"1 Ohm\" Excitation=\"1 mA\">0.48 Ohm</ThreeWireInternalLineResistance>"
              "</ID0></Check>");

    // Byte order of the range texts; a step never measured has no element; 0.1 mA in single
    // precision.
    threeWire().testList.tests.clear();
    // Added first and the smaller range, yet it becomes ID1: as text "100 Ohm" sorts before "20
    // Ohm" because '1' comes before '2'.
    measured(0, 1, 0.3F, eTR_Success, "20 Ohm").channelExcitation = {0.1F, kMilliampere};
    HWChecksAITestTest& unfinished = measured(0, 1, 0.3F, eTR_Running, "100 Ohm");
    // Without a limit and still running, the step leaves its range element empty but present, and
    // the range still counts in the verdict.
    unfinished.limit = {};
    document = three_wire::buildThreeWireCheck(0, 1, threeWire().testList.findTests(0, 1), "", "False");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(masked(xpugi::toString(document->document_element(), false)),
              "<Check Target=\"AI1\" Type=\"ThreeWireInternalLineResistance\" Passed=\"SetupError\">*"
              "<ConPanelTemp>False</ConPanelTemp><BaseBoardTemp />"
              "<ID0 Device=\"ADC\" Range=\"100 Ohm\" Passed=\"SetupError\" />"
              "<ID1 Device=\"ADC\" Range=\"20 Ohm\" Passed=\"True\"><ThreeWireInternalLineResistance Limit=\"1 Ohm\" "
              "Excitation=\"0.100000001 mA\">0.3 Ohm</ThreeWireInternalLineResistance></ID1></Check>");
    // Building the document ends unfinished steps as a side effect. That is why the whole check
    // reads SetupError although the other range passed.
    EXPECT_EQ(unfinished.state, eTR_SetupError);

    // A single step gives the verdict without ranges; an excitation in volts gives no document.
    threeWire().testList.tests.clear();
    measured(0, 2, 0.5F, eTR_OverLimit);
    document = three_wire::buildThreeWireCheck(0, 2, threeWire().testList.findTests(0, 2), "1", "2");
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->document_element().attribute("Passed").value(), "OverLimit");
    EXPECT_FALSE(document->document_element().child("ID0"));
    // This is the channel's second step. One excitation that is no current is enough to give up
    // the document for the whole channel.
    measured(0, 2, 0.5F).channelExcitation = {1.0F, kVolt};
    EXPECT_EQ(three_wire::buildThreeWireCheck(0, 2, threeWire().testList.findTests(0, 2), "1", "2"), nullptr);
    // No steps still give a document, with the verdict "NA". It is a temporary, so its attribute
    // text may be used within this one comparison and must not be kept.
    EXPECT_STREQ(three_wire::buildThreeWireCheck(0, 3, {}, "1", "2")->document_element().attribute("Passed").value(),
                 "NA");

    // 0.1 has no exact single precision value; the nearest is about 0.1000000015, and nine
    // significant digits of it give this text. A value such as 1 gets no trailing zeros.
    EXPECT_EQ(three_wire::milliampereText(0.1F), "0.100000001");
    EXPECT_EQ(three_wire::milliampereText(1.0F), "1");
    EXPECT_EQ(three_wire::milliampereText(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST_F(ThreeWire, BothLineResistancesAreWrittenWithTheExcitation)
{
    measured(0, 0, 0.52F);
    // Scaled to the unit of the element: 0.001 A is 1 mA, so both entries must show the same
    // excitation.
    measured(0, 0, 0.48F).channelExcitation = {0.001F, 0x00020000}; // 1 mA in ampere
    // Moves the 0.4 and 0.41 Ohm of the earlier run out first, so the expected text below holds
    // the new pair alone.
    backUp(0);
    // Must come before storeResult, which writes these temperatures into the document; the 20.0 of
    // the fixture becomes 35.0.
    EXPECT_EQ(threeWire().measure(0), 0);
    EXPECT_EQ(threeWire().storeResult(0), 0);
    EXPECT_EQ(channelText(0, 0), "<AI0><ADC /><ThreeWireLineRes><ID0 Excitation=\"1\" ExcitationUnit=\"mA\">0.520000</ID0>"
                                 "<ID1 Excitation=\"1\" ExcitationUnit=\"mA\">0.480000</ID1></ThreeWireLineRes></AI0>");
    EXPECT_EQ(xpugi::getNodeText(selfCal(0, "BoardInfo/SelfCal/BaseBoardTemp")), "35.0");
    EXPECT_NE(xpugi::getNodeText(selfCal(0, "BoardInfo/SelfCal/Date")), "");
    // One image write for the board, not one for each step or channel.
    EXPECT_EQ(image.image->writes, (std::vector<qn_testing::FakeBoardEepromImage::Write> {{0, false}}));
    ASSERT_NE(stored(0, 0), nullptr);
    EXPECT_STREQ(stored(0, 0)->document_element().attribute("Passed").value(), "True");
    EXPECT_EQ(stored(0, 1), nullptr) << "a channel without steps keeps its slot";
    EXPECT_EQ(threeWire().storeResult(1), 0) << "no steps: no image";
    EXPECT_EQ(image.image->writes.size(), 1u);
}

TEST_F(ThreeWire, AChannelThatFailedGetsItsPreviousElementBack)
{
    const std::string before = selfCalText(0);
    // The stored column is what storeResult returns. A failed line is a valid outcome that returns
    // 0 and still writes the image, while an excitation that is no current is an error and writes
    // none.
    const struct {
        float second;
        int32_t secondState;
        Scalar excitation;
        int32_t stored;
        size_t images;
        const char* why;
    } cases[] = {
        {0.48F, eTR_OverLimit, {1.0F, kMilliampere}, 0, 1, "a line over its limit"},
        {0.48F, eTR_HardwareError, {1.0F, kMilliampere}, 0, 1, "a line without samples"},
        {0.48F, eTR_Success, {1.0F, kVolt}, ERR_INTERNAL_ERROR, 0, "an excitation voltage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        threeWire().testList.tests.clear();
        image.image->writes.clear();
        measured(0, 0, 0.52F);
        HWChecksAITestTest& second = measured(0, 0, c.second, c.secondState);
        second.channelExcitation = c.excitation;
        // The cases share one document, so each backup takes what the case before put back. A
        // restore that lost or doubled the element would also break the next case.
        backUp(0);
        EXPECT_EQ(threeWire().storeResult(0), c.stored);
        // The fixture's date is empty and is not masked, so this also shows that a failed channel
        // leaves the calibration date alone.
        EXPECT_EQ(masked(selfCalText(0)), masked(before)) << "the previous element alone, unchanged";
        EXPECT_EQ(image.image->writes.size(), c.images);
    }

    // Three steps are no pair: the channel is given back, the image still written.
    threeWire().testList.tests.clear();
    image.image->writes.clear();
    for (int n = 0; n < 3; ++n)
        measured(0, 0, 0.5F);
    backUp(0);
    // Calls the update of one channel directly. Giving the old element back counts as success, so
    // the result is 0.
    EXPECT_EQ(threeWire().updatee2prom_selfcal(0, 0, threeWire().testList.findTests(0, 0)), 0);
    EXPECT_EQ(masked(selfCalText(0)), masked(before));
}

TEST_F(ThreeWire, AnAbortedRunGivesEveryChannelBackAndWritesNoImage)
{
    const std::string before = selfCalText(0);
    measured(0, 0, 0.52F);
    // AI0 is left half done and AI1 not started, so the abort meets a judged, a running and a
    // pending step.
    step(0, 0).state = eTR_Running;
    step(0, 1);
    backUp(0);
    threeWire().beginRun({0});
    // The code given here is the one each unfinished step carries afterwards.
    threeWire().endRun(ERR_BUFFER_NO_AVAIL_DATA);
    // Compared without masking: an aborted run may not touch the date or temperatures either.
    EXPECT_EQ(selfCalText(0), before);
    EXPECT_TRUE(image.image->writes.empty());
    // The first step is skipped because it was judged before the abort; the others were
    // unfinished.
    for (const HWChecksAITestTest& test : threeWire().testList.tests)
        if (&test != &threeWire().testList.tests.front()) {
            EXPECT_EQ(test.state, eTR_SetupError);
            EXPECT_EQ(test.errorCode, ERR_BUFFER_NO_AVAIL_DATA);
        }
    // Even a channel that never started gets a result document, so a later query shows the failed
    // run.
    ASSERT_NE(stored(0, 1), nullptr);
    EXPECT_STREQ(stored(0, 1)->document_element().attribute("Passed").value(), "SetupError");
    EXPECT_TRUE(threeWire().allTestsFinished(TARGET_BOARD_ALL)) << "the next run is accepted";
}

TEST_F(ThreeWire, TheBoardDocumentShowsTheRequestedChannels)
{
    std::string out;
    // Without a description in the property document the channel cannot be tested and reads "NA".
    // With one but no result, as below, it reads "Undone".
    EXPECT_EQ(threeWire().GetThreeWireOffsetResult(0, 1, "AI1", out), 0);
    EXPECT_NE(out.find("Passed=\"NA\"><Check Target=\"AI1\" Type=\"ThreeWireInternalLineResistance\" Passed=\"NA\" />"
                       "</BoardId0></ThreeWireInternalLineResistance>"),
              std::string::npos)
        << "no description: " << out;

    describe(0, "<ThreeWireInternalLineResistance Version=\"2\"><Checkpoint><LineResistance0>"
                "<Operation>Meas</Operation><PreTime Unit=\"ms\">10</PreTime><MeasTime Unit=\"ms\">20</MeasTime>"
                "<Limit Unit=\"Ohm\">1</Limit></LineResistance0></Checkpoint></ThreeWireInternalLineResistance>");
    EXPECT_EQ(threeWire().GetThreeWireOffsetResult(0, 1, "AI1", out), 0);
    EXPECT_NE(out.find("Passed=\"Undone\"><Check Target=\"AI1\" Type=\"ThreeWireInternalLineResistance\" "
                       "Passed=\"Undone\" /></BoardId0>"),
              std::string::npos)
        << out;
    EXPECT_TRUE(threeWire().testList.tests.empty()) << "the executor's list is not touched";

    HWChecksAITestTest& running = step(0, 0);
    running.state = eTR_Running;
    running.preTime = self_test_testing::ms(10.0F);
    running.measTime = self_test_testing::ms(20.0F);
    EXPECT_EQ(threeWire().GetThreeWireOffsetResult(TARGET_BOARD_ALL, TARGET_INDEX_ALL, "", out), 0);
    // While a step is unfinished the answer is the estimated time alone, without any board: 10 ms
    // plus 20 ms gives 30.
    EXPECT_EQ(out, "<ThreeWireInternalLineResistance EstDuration=\"30 msec\" />");

    // A stored result for AI0; an empty selector lists every channel.
    threeWire().testList.tests.clear();
    measured(0, 0, 0.52F);
    measured(0, 0, 0.48F, eTR_Overload);
    EXPECT_EQ(threeWire().storeResult(0), 0);
    EXPECT_EQ(threeWire().GetThreeWireOffsetResult(0, 0, "", out), 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(out.c_str())) << out;
    const pugi::xml_node board = document.child("ThreeWireInternalLineResistance").child("BoardId0");
    // The board's verdict falls back to "False" while the channel's own check keeps the text
    // "Overload".
    EXPECT_STREQ(board.attribute("Passed").value(), "False") << "\"Overload\" is no known result";
    // With an empty selector the channel argument 0 does not narrow the list: all 16 channels of
    // the property document appear, with or without a result.
    EXPECT_EQ(std::distance(board.children("Check").begin(), board.children("Check").end()), 16);
    EXPECT_STREQ(board.first_child().attribute("Passed").value(), "Overload");
    EXPECT_TRUE(board.first_child().child("ID0"));
    EXPECT_STREQ(board.first_child().next_sibling().attribute("Passed").value(), "Undone");
    EXPECT_EQ(threeWire().GetThreeWireOffsetResult(7, 0, "", out), 0);
    EXPECT_EQ(out, "<ThreeWireInternalLineResistance />") << "no such board";
}

TEST_F(ThreeWire, ARunIsRefusedWhileAnyStepIsUnfinished)
{
    HWChecksAITestTest& unfinished = step(1, 0);
    unfinished.state = eTR_Running;
    // The subscript creates an empty entry, so that a refused run which cleared the store would be
    // noticed.
    threeWire().configStore[1];
    backUp(1);
    // The request is for board 0 while the open step is on board 1: the list and stores are
    // shared, so a new run would wipe the other board's data.
    EXPECT_EQ(threeWire().performMeasurement(0, 0), ERR_BOARD_ALREADY_STARTED) << "another board's run";
    EXPECT_EQ(threeWire().testList.tests.size(), 1u);
    EXPECT_EQ(threeWire().configStore.count(1), 1u);
    EXPECT_EQ(threeWire().mapSelfCalBackup.count(1), 1u) << "nothing cleared";

    // A board whose steps are all judged runs until its results are stored.
    unfinished.state = eTR_SetupError;
    // From here the board counts as running although no step is open, which covers the time
    // between the last verdict and the stored result.
    threeWire().beginRun({1});
    EXPECT_EQ(threeWire().performMeasurement(0, 0), ERR_BOARD_ALREADY_STARTED);
    std::string progress;
    EXPECT_EQ(threeWire().GetThreeWireOffsetResult(1, 0, "", progress), 0);
    // No step is unfinished, so nothing is left to add up, but the answer is still a progress one.
    EXPECT_EQ(progress, "<ThreeWireInternalLineResistance EstDuration=\"0 msec\" />");
    EXPECT_EQ(threeWire().GetThreeWireOffsetResult(0, 0, "", progress), 0);
    EXPECT_EQ(progress.find("EstDuration"), std::string::npos) << "board 0 is not in the run";
    threeWire().endRun(-1);
    // Set again after endRun, which ends unfinished steps. Without an open step the call through
    // the interface below would not be refused.
    unfinished.state = eTR_Running;

    // The cast turns the executor into its interface part before the addresses are compared, so
    // both sides have the same pointer type.
    EXPECT_EQ(&aiSelfTests()->executor(AiSelfTest::ThreeWireOffsetMeasurement),
              static_cast<IfAiSelfTestExecutor*>(&threeWire()));
    EXPECT_EQ(aiSelfTests()->executor(AiSelfTest::ThreeWireOffsetMeasurement).perform(0, 0),
              ERR_BOARD_ALREADY_STARTED);
    std::string out;
    EXPECT_EQ(aiSelfTests()->executor(AiSelfTest::ThreeWireOffsetMeasurement).result(1, 0, "", out), 0);
    // Searching backwards from position 0 can match at the very start alone, so this checks how
    // the text begins.
    EXPECT_EQ(out.rfind("<ThreeWireInternalLineResistance EstDuration=", 0), 0u) << out;
}

// Uses no fixture, so the singleton is not created here; the fixture's destructor removes it after
// each of the other tests. The callback must return an error and the termination must do nothing,
// even with null arguments.
TEST(ThreeWireProcessing, AnswersWithoutTheSelfTestObject)
{
    EXPECT_EQ(three_wire::HWTestAIProcessingFunc(nullptr, 1, nullptr, nullptr, nullptr, nullptr), ERR_HW_TEST);
    three_wire::AbnormalBackgroundTermination(nullptr, 0, ERR_BUFFER_NO_AVAIL_DATA); // nothing to end
}

} // namespace three_wire_test
