// The balance checks on the simulated 7324 dLV of the default configuration (board 0), through
// the exported interface: the amplifier balance shorts every channel in its "Calibration"
// mode, where the simulator's constant generator gives 0. Offsets, overloads and a silent board
// come from the test-only fault backend.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_acq_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_avg_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_evaluation.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_range_info.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace balance_sim_path_test {

using balance::BalanceTestGroup;

constexpr int kOpenBoard = 1;
constexpr int kAcqState = 50;

// Counts the image writes of the EEPROM module and forwards them.
class CountingEepromImage final : public IfBoardEepromImage {
public:
    // Shares ownership of the wrapped module, which keeps doing the real work; the tests only gain
    // a counter.
    explicit CountingEepromImage(std::shared_ptr<IfBoardEepromImage> inner) : inner_(std::move(inner)) {}
    void createManager(QorinBoard& board) override { inner_->createManager(board); }
    int32_t read(QorinBoard& board) override { return inner_->read(board); }
    int32_t write(QorinBoard& board, const XmlDocumentPtr& base, bool all) override
    {
        // Counted before forwarding, so an attempt that fails in the wrapped module counts as
        // well.
        ++writes;
        return inner_->write(board, base, all);
    }
    uint64_t usedBytes(const IfE2PromMgr& manager) const override { return inner_->usedBytes(manager); }
    uint64_t capacity(const IfE2PromMgr& manager) const override { return inner_->capacity(manager); }
    int writes = 0;

private:
    std::shared_ptr<IfBoardEepromImage> inner_;
};

// Opens simulated board 0 and puts a counting wrapper around the EEPROM module, so that a test can
// tell whether a balance run wrote calibration data. The tests drive the runs through the text
// interface and read the outcome from the XML answer, the stored offsets and the shared test map.
class BalanceSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
        // Works on a copy of the module set and replaces only the EEPROM image. The wrapper is
        // installed after the board is open, so nothing done while opening is counted.
        BoardModules modules = boardModules();
        eeprom = std::make_shared<CountingEepromImage>(modules.eepromImage);
        modules.eepromImage = eeprom;
        previousModules = setBoardModules(modules);
    }
    void TearDown() override
    {
        // The original modules go back before the driver shuts down, so neither the shutdown nor a
        // later test uses this fixture's counter.
        setBoardModules(previousModules);
        EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
    }

    static int set(const std::string& target, const std::string& item, const std::string& value)
    {
        std::string t = target;
        std::string i = item;
        std::string v = value;
        return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
    }
    // Reads one text item. The buffer of 1 MiB starts zeroed, so a call that writes nothing gives
    // an empty string. The result code is handed out only on request; most callers judge the text
    // alone.
    static std::string get(const std::string& target, const std::string& item, int* result = nullptr)
    {
        std::string t = target;
        std::string i = item;
        std::vector<char> buffer(1 << 20);
        const int answer = KaLoGetParamStruct_str(t.data(), i.data(), buffer.data(), static_cast<int>(buffer.size()));
        if (result != nullptr)
            *result = answer;
        return buffer.data();
    }
    // The whole document as text, so that two snapshots can show whether a run changed anything in
    // it.
    static std::string selfCalText()
    {
        return xpugi::toString(*QorinBoardMgr::instance()->getBoard(0)->getSelfCalEepromXml(), false);
    }
    // Switches all 16 channels off before switching the listed ones on, so the outcome does not
    // depend on what the configuration had in use.
    static void useChannels(std::initializer_list<int> channels)
    {
        for (int c = 0; c < 16; ++c)
            ASSERT_EQ(set("BoardId0/AI" + std::to_string(c), "Used", "False"), ERR_NONE);
        for (const int c : channels)
            ASSERT_EQ(set("BoardId0/AI" + std::to_string(c), "Used", "True"), ERR_NONE);
    }
    // Plants known offsets in the ranges 0.1, 1 and 10 V. With values other than zero a test can
    // tell an offset that was rewritten from one that was left alone or restored.
    static void storeOffsets(int channel, float offset, float offsetAC)
    {
        for (const float range : {0.1f, 1.0f, 10.0f})
            ASSERT_EQ(SetSelfCalData(0, channel, range, nullptr, &offset, &offsetAC), 0);
    }

    driver_test::DriverEnvironment env;
    // Shared with the installed module set; the fixture keeps its own pointer to read the count.
    std::shared_ptr<CountingEepromImage> eeprom;
    BoardModules previousModules;
};

// Keeps the text next to the parsed tree so that a failing check can print it. Nodes taken from it
// are only handles into `document`, so the object must outlive them.
struct Document {
    explicit Document(const std::string& text) : text(text) { parsed = document.load_string(text.c_str()); }
    // A missing element gives an empty node. Further lookups on it are allowed and give empty
    // strings, so a wrong answer fails in the comparison and does not crash.
    pugi::xml_node board(const char* root) const { return document.child(root).child("BoardId0"); }
    std::string text;
    pugi::xml_document document;
    bool parsed = false;
};

// The "ID" elements of a channel's "Check" element.
std::vector<pugi::xml_node> testCases(pugi::xml_node check)
{
    std::vector<pugi::xml_node> cases;
    // A name counts when "ID" is found at position 0: "ID0" and "ID12" match, "Averaging" does
    // not. The cases keep their document order, which the tests rely on when they index them.
    for (pugi::xml_node child : check.children())
        if (std::string(child.name()).rfind("ID", 0) == 0)
            cases.push_back(child);
    return cases;
}

pugi::xml_node checkOf(pugi::xml_node board, const char* target)
{
    // Finds the channel by its Target attribute, such as "AI3", and returns an empty node if there
    // is none.
    return board.find_child_by_attribute("Check", "Target", target);
}

TEST_F(BalanceSimulatedBoard, RangesOfTheCalibrationMode)
{
    std::vector<balance::BalanceRangeInfo> ranges;
    ASSERT_EQ(balance::GetCalibrationRanges(0, 0, ranges), 0);
    // The order matters, because the ranges are compared by index from the largest down. The flags
    // differ per range: 5 V has no gain of its own, and 0.1 V takes no part in the offset test.
    const struct {
        const char* text;
        float volts;
        bool gain;
        bool offsetTest;
    } expected[] = {{"10 V", 10.0f, true, true}, {"5 V", 5.0f, false, true}, {"1 V", 1.0f, true, true},
                    {"0.1 V", 0.1f, true, false}};
    ASSERT_EQ(ranges.size(), std::size(expected));
    for (size_t k = 0; k < ranges.size(); ++k) {
        EXPECT_EQ(ranges[k].sRange, expected[k].text);
        EXPECT_EQ(ranges[k].rangeVolts.unit, 0x10000);
        EXPECT_FLOAT_EQ(ranges[k].rangeVolts.value, expected[k].volts);
        EXPECT_EQ(ranges[k].bGain, expected[k].gain) << k;
        EXPECT_EQ(ranges[k].bOffsetTest, expected[k].offsetTest) << k;
    }
    EXPECT_EQ(ranges[0].sRangeVolts, "10 V");
    EXPECT_TRUE(balance::isInputTypeSupported(0, 0, "Calibration", "Short"));
    EXPECT_FALSE(balance::isInputTypeSupported(0, 0, "Voltage", "CalSource"));
    // An unknown name is answered with false, just like a known input type that the mode does not
    // offer.
    EXPECT_FALSE(balance::isInputTypeSupported(0, 0, "Calibration", "NoSuchInput"));
    // Preset to a value no range can have, so an output left untouched fails the check.
    float value = -1.0f;
    const tagBOARD_AI_CHANNEL_PROP prop = deviceTable().records[0].m_ai_channels[0];
    EXPECT_EQ(balance::getHWRangeBoundary(0, 0, &prop, &value), 0);
    EXPECT_EQ(value, 10.0f) << "the base calibration's range of the default 10 V range";
}

TEST_F(BalanceSimulatedBoard, AmplifierBalanceOfShortedChannelsPassesAndStoresZeroOffsets)
{
    useChannels({0});
    // The offsets planted here differ from zero, so the zeros read at the end can only come from
    // the run.
    storeOffsets(0, 0.25f, 0.125f);
    // On an idle board the call returns when the whole run is over, so the result can be fetched
    // right after it without polling.
    EXPECT_EQ(set("BoardId0/AIALL", "amplifieroffset", "250 ms"), ERR_NONE);
    EXPECT_EQ(balance::testMap().nAvgTimeMs, 250);

    const Document result(get("BoardId0/AIALL", "amplifieroffset"));
    ASSERT_TRUE(result.parsed) << result.text;
    const pugi::xml_node board = result.board("AmplifierOffset");
    EXPECT_STREQ(board.attribute("Passed").value(), "True") << result.text;
    // On an idle board every channel is tested, used or not.
    for (int channel = 0; channel < 16; ++channel) {
        const std::string target = "AI" + std::to_string(channel);
        const pugi::xml_node check = checkOf(board, target.c_str());
        ASSERT_TRUE(check) << target << result.text;
        EXPECT_STREQ(check.attribute("Type").value(), "Amplifier Balance Test");
        EXPECT_STREQ(check.child_value("Averaging"), "250msec");
        const std::vector<pugi::xml_node> cases = testCases(check);
        // Case k belongs to range number k / 2, with AC for even k and DC for odd k. Case 5, for
        // example, is the third range with DC coupling.
        ASSERT_EQ(cases.size(), 8U) << "4 ranges, AC then DC: " << result.text;
        for (size_t k = 0; k < cases.size(); ++k) {
            EXPECT_STREQ(cases[k].attribute("Coupling").value(), k % 2 == 0 ? "AC" : "DC") << k;
            EXPECT_STREQ(cases[k].attribute("Passed").value(), "True") << k;
            EXPECT_STREQ(cases[k].child_value("Offset"), "0.000000") << k;
            EXPECT_STREQ(cases[k].child("Offset").attribute("RefValRaw").value(), "0 V") << k;
        }
        EXPECT_STREQ(cases[0].attribute("Range").value(), "10 V");
        // The limit of the 10 V range; the next test uses 0.3 V to exceed it.
        EXPECT_STREQ(cases[0].attribute("Limit").value(), "0.200000");
    }
    // AI1 was tested although it is not in use, so "False" here shows that the run put the user's
    // setting back.
    EXPECT_EQ(get("BoardId0/AI1", "Used"), "False") << "the configuration is back";

    float offset = -1.0f;
    float offsetAC = -1.0f;
    ASSERT_EQ(GetSelfCalData(0, 0, 10.0f, nullptr, &offset, &offsetAC), 0);
    EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(offsetAC, 0.0f);
    // One write covers all 16 channels with their 8 cases each; the image is not written per
    // channel or per case.
    EXPECT_EQ(eeprom->writes, 1) << "the self-calibration image written once";
    int state = -1;
    ASSERT_EQ(KaLoGetParam_i32(0, kAcqState, &state), ERR_NONE);
    EXPECT_EQ(state, 0) << "the board the run started is stopped";
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask().freeSamplesHandler(), nullptr);
}

TEST_F(BalanceSimulatedBoard, AnAmplifierOffsetOverTheLimitKeepsThePreviousOffsets)
{
    qn_testing::AcquisitionFaultBackend faults;
    const auto calibration = static_cast<uint32_t>(GetAIEnumValue("Calibration", kAiKindMode));
    const auto shortInput = static_cast<uint32_t>(GetAIEnumValue("Short", kAiKindAny));
    // The key is exactly the combination the amplifier balance switches to, so the fault appears
    // during the run and not in the channel's normal mode. 0.3 V fits the 10 V range but lies over
    // its limit of 0.2 V.
    faults.errors[0]["AI1"].responses[{calibration, shortInput}] = Scalar {0.3f, 0x10000};
    useChannels({1});
    storeOffsets(1, 0.25f, 0.125f);
    // Taken after the offsets were planted, so the comparison at the end includes them.
    const std::string before = selfCalText();
    EXPECT_EQ(set("BoardId0/AI1", "amplifieroffset", "100 ms"), ERR_NONE);

    const Document result(get("BoardId0/AI1", "amplifieroffset"));
    ASSERT_TRUE(result.parsed) << result.text;
    const pugi::xml_node check = checkOf(result.board("AmplifierOffset"), "AI1");
    const std::vector<pugi::xml_node> cases = testCases(check);
    ASSERT_EQ(cases.size(), 8U) << result.text;
    EXPECT_STREQ(cases[0].attribute("Range").value(), "10 V");
    // The AC and the DC case of the 10 V range. The offset is still reported although the case
    // failed.
    for (size_t k : {0U, 1U}) {
        EXPECT_STREQ(cases[k].attribute("Passed").value(), "OverLimit") << result.text;
        EXPECT_NEAR(std::stod(cases[k].child_value("Offset")), 0.3, 1e-4);
    }
    // One case over its limit fails the channel, and one failed channel fails the board.
    EXPECT_STREQ(check.attribute("Passed").value(), "False");
    EXPECT_STREQ(result.board("AmplifierOffset").attribute("Passed").value(), "False");
    float offset = -1.0f;
    float offsetAC = -1.0f;
    ASSERT_EQ(GetSelfCalData(0, 1, 10.0f, nullptr, &offset, &offsetAC), 0);
    // The planted 0.25 has to be back, not 0 and not the measured 0.3.
    EXPECT_EQ(offset, 0.25f) << "the previous offset is back";
    EXPECT_EQ(offsetAC, 0.125f);
    // The small ranges clip at full scale: nothing passes, nothing is written to the EEPROM.
    EXPECT_EQ(eeprom->writes, 0);
    EXPECT_EQ(selfCalText(), before) << "the self-calibration document as it was";
}

TEST_F(BalanceSimulatedBoard, SensorBalanceGoesOnAfterAnOverloadedRange)
{
    qn_testing::AcquisitionFaultBackend faults;
    const auto voltage = static_cast<uint32_t>(GetAIEnumValue("Voltage", kAiKindMode));
    const auto diff = static_cast<uint32_t>(GetAIEnumValue("DIFF", kAiKindAny));
    // 0.95 V: above 90 % of the 1 V range, 9.5 % of the largest.
    faults.errors[0]["AI3"].responses[{voltage, diff}] = Scalar {0.95f, 0x10000};
    useChannels({3});
    // The walk begins with the range the channel is set to, so it has to be the one that 0.95 V
    // overloads.
    ASSERT_EQ(set("BoardId0/AI3", "range", "1 V"), ERR_NONE);
    EXPECT_EQ(set("BoardId0/AI3", "sensoroffset", "100 ms"), ERR_NONE);

    const Document result(get("BoardId0/AI3", "sensoroffset"));
    ASSERT_TRUE(result.parsed) << result.text;
    const pugi::xml_node check = checkOf(result.board("SensorOffset"), "AI3");
    ASSERT_TRUE(check) << result.text;
    EXPECT_STREQ(check.attribute("Type").value(), "Sensor Balance Test");
    EXPECT_STREQ(check.attribute("Passed").value(), "True") << result.text;
    // Only the range that gave a result is described here; the overloaded attempt shows up in the
    // test map below.
    const pugi::xml_node id = check.child("ID0");
    EXPECT_STREQ(id.attribute("Passed").value(), "True");
    EXPECT_STRNE(id.attribute("Range").value(), "1 V") << "the next range was measured";
    EXPECT_NEAR(std::stod(id.child_value("Offset")), 0.95, 1e-3);
    // Current range, largest offset range, largest range; the walk ends at the first success.
    const auto& groups = balance::testMap().boards.at(0).channels.at(3).vGroups;
    ASSERT_EQ(groups.size(), 3U);
    EXPECT_EQ(groups[0].vTestCases.at(0).eTestResult, balance::eTestResult::eTR_Overload);
    EXPECT_EQ(groups[2].vTestCases.at(0).ChannelInfo.Range.sRange, "10 V");
    bool succeeded = false;
    // Accepts both walks that can end in success: overload, success, pending, or overload,
    // overload, success. Which one occurs depends on how the second range takes 0.95 V.
    for (const BalanceTestGroup& group : groups) {
        const balance::eTestResult result = group.vTestCases.at(0).eTestResult;
        if (succeeded)
            EXPECT_EQ(result, balance::eTestResult::eTR_Pending) << "not measured after the success";
        else if (result == balance::eTestResult::eTR_Success)
            succeeded = true;
        else
            EXPECT_EQ(result, balance::eTestResult::eTR_Overload);
    }
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(get("BoardId0/AI3", "range"), "1 V") << "the channel's configuration is back";
    EXPECT_EQ(eeprom->writes, 0) << "a sensor balance writes no calibration data";
}

TEST_F(BalanceSimulatedBoard, ASilentBoardEndsWithHardwareErrorsAndTheNextRunIsAccepted)
{
    useChannels({0});
    {
        // The inner block limits the fault's lifetime: at its end the board delivers again, which
        // the second run needs in order to pass.
        qn_testing::AcquisitionFaultBackend faults;
        faults.silent[0] = true;
        // The start itself reports no error. The silence of the board shows only in the results,
        // where the cases carry "HardwareError".
        EXPECT_EQ(set("BoardId0/AI0", "amplifieroffset", "100 ms"), ERR_NONE);
    }
    const Document result(get("BoardId0/AI0", "amplifieroffset"));
    ASSERT_TRUE(result.parsed) << result.text;
    const pugi::xml_node check = checkOf(result.board("AmplifierOffset"), "AI0");
    for (const pugi::xml_node id : testCases(check))
        EXPECT_STREQ(id.attribute("Passed").value(), "HardwareError") << result.text;
    EXPECT_STREQ(check.attribute("Passed").value(), "False");
    // A handler left behind would mark the board as busy, and the second start below would be
    // refused.
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask().freeSamplesHandler(), nullptr);
    EXPECT_EQ(get("BoardId0/AcqProp", "OperationMode"), "Master") << "the configuration is back";
    EXPECT_EQ(eeprom->writes, 0);

    EXPECT_EQ(set("BoardId0/AI0", "amplifieroffset", "100 ms"), ERR_NONE) << "the next run is accepted";
    const Document again(get("BoardId0/AI0", "amplifieroffset"));
    EXPECT_STREQ(again.board("AmplifierOffset").attribute("Passed").value(), "True") << again.text;
}

TEST_F(BalanceSimulatedBoard, DurationsInWholeMilliseconds)
{
    // A channel whose mode offers no sensor unbalance has nothing to test: the run ends at once.
    ASSERT_EQ(set("BoardId0/AI5", "Mode", "Calibration"), ERR_NONE);
    // Both spellings of each unit are read, and fractions of a millisecond are cut off, not
    // rounded: "1.9 ms" becomes 1, while "0.5 sec" becomes 500.
    const struct {
        const char* value;
        int32_t ms;
    } cases[] = {{"0.5 sec", 500}, {"1.9 ms", 1}, {"20 msec", 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(set("BoardId0/AI5", "sensoroffset", c.value), ERR_NONE) << c.value;
        EXPECT_EQ(balance::testMap().nAvgTimeMs, c.ms) << c.value;
        // The duration is stored even though no board has a case to run, so the conversion can be
        // checked without measuring.
        EXPECT_TRUE(balance::testMap().boards.empty());
    }
    const Document result(get("BoardId0/AI5", "sensoroffset"));
    // A run without a single case does not count as passed.
    EXPECT_STREQ(result.board("SensorOffset").attribute("Passed").value(), "False") << result.text;
    // With no run in progress "cancel" is refused with its own code and not read as a duration.
    EXPECT_EQ(set("BoardId0/AI0", "sensoroffset", "cancel"), ERR_NOT_SUPPORTED_FUNCTION);
}

// The run inside a client's own releases of scans: the board acquired before, so the start
// returns at once and the getter answers the progress until the steps have run.
TEST_F(BalanceSimulatedBoard, ARunDrivenByTheClientsReleases)
{
    constexpr int kUpdateParamAll = 16;
    constexpr int kStartAcquisition = 4;
    constexpr int kStopAcquisition = 5;
    constexpr int kAvailable = 37;
    constexpr int kRelease = 39;
    useChannels({0});
    ASSERT_EQ(KaLoSetParam_i32(0, kUpdateParamAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kStartAcquisition, 0), ERR_NONE);
    // The refusal has to come before any setting is changed, which the next check confirms by
    // reading the operation mode.
    EXPECT_EQ(balance::setupAcquisition(0, 100), ERR_DAQ_ALREADY_STARTED);
    EXPECT_EQ(get("BoardId0/AcqProp", "OperationMode"), "Master") << "an acquiring board is not touched";

    EXPECT_EQ(set("BoardId0/AI0", "amplifieroffset", "100 ms"), ERR_NONE);
    // While the run is going the answer is a root element with attributes only. The count of 8 is
    // the 4 ranges with two couplings each.
    const Document progress(get("BoardId0/AI0", "amplifieroffset"));
    ASSERT_TRUE(progress.parsed) << progress.text;
    const pugi::xml_node root = progress.document.child("AmplifierOffset");
    EXPECT_STREQ(root.attribute("TestCount").value(), "8") << progress.text;
    EXPECT_STREQ(root.attribute("EstDuration").value(), "2400") << "8 steps x 100 ms x 3";
    EXPECT_FALSE(root.first_child()) << progress.text;
    // The refused start must leave the first run alone; its 8 cases are still expected below.
    EXPECT_EQ(set("BoardId0/AI0", "amplifieroffset", "100 ms"), ERR_DAQ_ALREADY_STARTED) << "one run at a time";

    // A reference to the live record, so each pass of the loop sees the handler as it is at that
    // moment.
    const BackgroundTaskRecord& task = QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The test plays the client. The balance steps advance inside these releases, so without them
    // the run would never end; the deadline of 60 s keeps a stuck run from hanging the test.
    while (task.freeSamplesHandler() != nullptr && std::chrono::steady_clock::now() < deadline) {
        int available = 0;
        ASSERT_EQ(KaLoGetParam_i32(0, kAvailable, &available), ERR_NONE);
        if (available > 0)
            KaLoSetParam_i32(0, kRelease, available);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(task.freeSamplesHandler(), nullptr) << "the steps ran in the releases";
    int state = 0;
    ASSERT_EQ(KaLoGetParam_i32(0, kAcqState, &state), ERR_NONE);
    // The counterpart of the idle case, where the run started the board itself and left it in
    // state 0.
    EXPECT_EQ(state, 3) << "a board the client started keeps acquiring";
    const Document result(get("BoardId0/AI0", "amplifieroffset"));
    const pugi::xml_node check = checkOf(result.board("AmplifierOffset"), "AI0");
    EXPECT_EQ(testCases(check).size(), 8U) << result.text;
    for (const pugi::xml_node id : testCases(check))
        EXPECT_STRNE(id.attribute("Passed").value(), "False") << "every case measured: " << result.text;
    // The client started the acquisition, so the client has to end it.
    EXPECT_EQ(KaLoSetParam_i32(0, kStopAcquisition, 0), ERR_NONE);
}

// The self-calibration data a board's test map leaves: a passed offset, else the reference.
TEST_F(BalanceSimulatedBoard, CalibrationDataOfTheTestMap)
{
    // Builds finished cases by hand, so that storing can be tested for any result without a
    // measurement.
    const auto testCase = [](int coupling, balance::eTestResult result, float measured, float reference) {
        balance::BalanceTestCase tc;
        tc.eTestType = balance::kAmplifierBalance;
        tc.eCoupling = coupling;
        tc.eTestResult = result;
        tc.fMeasValue = measured;
        tc.fRefValue = reference;
        return tc;
    };
    // The map is shared by the whole process, so it is emptied before use and again at the end of
    // the test.
    balance::BalanceTestMap& map = balance::testMap();
    map = {};
    map.eTestType = balance::kAmplifierBalance;
    balance::BalanceTestGroup group;
    group.sLabel = "10 V";
    // DC passed, so its measured 0.01 is to be stored and the reference 0.5 dropped. AC failed, so
    // its reference 0.07 is stored and the measured 0.9 must not appear.
    group.vTestCases = {testCase(balance::kCouplingDC, balance::eTestResult::eTR_Success, 0.01f, 0.5f),
                        testCase(balance::kCouplingAC, balance::eTestResult::eTR_MeasError, 0.9f, 0.07f)};
    map.boards[0].BaseTemp = 35.5f;
    map.boards[0].channels[0].vGroups = {group};
    balance::storeCalibrationData(0);
    float offset = -1.0f;
    float offsetAC = -1.0f;
    // Read at 10.0, the range that the group's label "10 V" names.
    ASSERT_EQ(GetSelfCalData(0, 0, 10.0f, nullptr, &offset, &offsetAC), 0);
    EXPECT_FLOAT_EQ(offset, 0.01f) << "the DC measurement";
    EXPECT_FLOAT_EQ(offsetAC, 0.07f) << "the AC reference";
    EXPECT_EQ(eeprom->writes, 1);
    const pugi::xml_node admin =
        QorinBoardMgr::instance()->getBoard(0)->getSelfCalEepromXml()->document_element().child("BoardInfo").child("SelfCal");
    // The temperature is compared only if the document has the element; a BaseTemp of 35.5 is then
    // written as "35.5degC".
    if (admin.child("BaseBoardTemp")) {
        EXPECT_STREQ(admin.child_value("BaseBoardTemp"), "35.5degC");
    }

    // Now neither case has passed, so both references are stored: DC changes from 0.01 to 0.5. The
    // value returns to the data in memory, but the write count stays at 1.
    map.boards[0].channels[0].vGroups[0].vTestCases[0].eTestResult = balance::eTestResult::eTR_MeasError;
    balance::storeCalibrationData(0);
    ASSERT_EQ(GetSelfCalData(0, 0, 10.0f, nullptr, &offset, &offsetAC), 0);
    EXPECT_FLOAT_EQ(offset, 0.5f) << "no success: the references go back";
    EXPECT_EQ(eeprom->writes, 1) << "and nothing goes to the EEPROM";
    // For a sensor balance the same call must not reach the EEPROM either.
    map.eTestType = balance::kSensorBalance;
    balance::storeCalibrationData(0);
    EXPECT_EQ(eeprom->writes, 1);
    map = {};
}

TEST_F(BalanceSimulatedBoard, UsedChannels)
{
    useChannels({0, 2});
    std::vector<int> numbers;
    std::vector<std::string> names;
    EXPECT_EQ(balance::GetUsedChannelList(0, numbers, names), 0);
    EXPECT_EQ(numbers, (std::vector<int> {0, 2}));
    EXPECT_EQ(names, (std::vector<std::string> {"AI0", "AI2"}));
    // A board number that does not exist is no error. The lists still hold two entries from the
    // call before, so finding them empty shows that they are cleared and not appended to.
    EXPECT_EQ(balance::GetUsedChannelList(99, numbers, names), 0);
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(names.empty());
}

} // namespace balance_sim_path_test
