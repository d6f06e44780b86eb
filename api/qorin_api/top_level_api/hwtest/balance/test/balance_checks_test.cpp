// The parts of the balance checks that work on their records alone: scale factors and range
// texts, block sizing, result texts and documents, the evaluation of a step, the picking of
// test cases and the open-test counts.

#include "qorin_api/top_level_api/hwtest/balance/balance_acq_setup.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_evaluation.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_range_info.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_result_document.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_run.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_avg_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_step_setup.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace balance_checks_test {

using balance::BalanceTestCase;
using balance::BalanceTestGroup;
using balance::eTestResult;

constexpr int32_t kV = 0x10000;
constexpr int32_t kMilliVolt = 0x11003;
constexpr int32_t kMilliAmpere = 0x21003;
constexpr int32_t kOhm = 0x30000;

// The factor is the number of range units that 1 V at the input stands for, divided by the
// excitation in mode 5. In millivolts that is 1000; with 10 mA excitation 1000 / 10 = 100, and
// with 5 V it is 1000 / 5 = 200. Mode 2 turns volts into ohms: 1 V / 0.001 A = 1000. A missing
// excitation in mode 5 and a voltage excitation in mode 2 are refused.
TEST(BalanceScaleFactor, PerModeAndExcitation)
{
    const struct {
        int32_t mode;
        Scalar rangeUnit;
        Scalar excitation;
        int result;
        float factor;
    } cases[] = {
        {1, {1.0f, kMilliVolt}, {}, 0, 1000.0f},
        {0, {1.0f, kV}, {}, 0, 1.0f},
        {5, {1.0f, kMilliVolt}, {10.0f, kMilliAmpere}, 0, 100.0f},
        {5, {1.0f, kMilliVolt}, {5.0f, kV}, 0, 200.0f},
        {5, {1.0f, kMilliVolt}, {}, ERROR_AI_RANGE_NOT_VALID, 0.0f},
        {2, {1.0f, kOhm}, {1.0f, kMilliAmpere}, 0, 1000.0f},
        {2, {1.0f, kOhm}, {5.0f, kV}, ERROR_AI_RANGE_NOT_VALID, 0.0f},
        {7, {1.0f, kV}, {}, ERR_FUNCTION_NOT_IMPLEMENTED, 0.0f},
        {10, {1.0f, kV}, {}, ERR_INTERNAL_ERROR, 0.0f},
    };
    for (const auto& c : cases) {
        balance::BalanceChnProps props;
        props.eMode = c.mode;
        props.RangeUnit = c.rangeUnit;
        props.ExcitationValue = c.excitation;
        // The value of -1 cannot come from a good case, so it shows whether a failing call left
        // the output alone.
        Scalar out {-1.0f, 0};
        EXPECT_EQ(props.getScaleFactor(out), c.result) << c.mode;
        if (c.result == 0) {
            // The tolerance is relative, because the factors range from 1 to 1000.
            EXPECT_NEAR(out.value, c.factor, c.factor * 1e-5f) << c.mode;
            EXPECT_EQ(out.unit, c.rangeUnit.unit) << c.mode;
        } else {
            EXPECT_EQ(out.value, -1.0f) << "unchanged, mode " << c.mode;
        }
    }
    // A default record holds a mode number above the known ones, as it does when the mode text
    // could not be read.
    EXPECT_NE(balance::BalanceChnProps {}.getScaleFactor(*std::make_unique<Scalar>()), 0)
        << "a mode never read gives no factor";
}

// Limits that mirror each other shrink to one number, in either order, while 0 to 10 keeps both
// ends. The last row has the limits of the first but another kind and gives "0 V", so the text
// depends on the kind too.
TEST(BalanceRangeInfo, RangeTextFromTheLimits)
{
    const struct {
        float min;
        float max;
        int kind;
        const char* text;
    } cases[] = {
        {-10.0f, 10.0f, 4, "10 V"}, {0.0f, 10.0f, 4, "0 V..10 V"}, {10.0f, -10.0f, 4, "10 V"},
        {-10.0f, 10.0f, 2, "0 V"},
    };
    for (const auto& c : cases) {
        tagBOARD_AI_CHANNEL_PROP prop;
        prop.RangeMin = c.min;
        prop.RangeMax = c.max;
        prop.rangeunit = kV;
        balance::BalanceRangeInfo out;
        // The preset of 3 with unit 0 separates the two halves of the scalar: the unit must be
        // overwritten and the value must not.
        out.rangeVolts = {3.0f, 0};
        EXPECT_EQ(balance::getRangeInfo(0, 0, &prop, &out, c.kind), 0);
        EXPECT_EQ(out.sRange, c.text) << c.min << ".." << c.max;
        EXPECT_EQ(out.rangeVolts.unit, kV);
        EXPECT_EQ(out.rangeVolts.value, 3.0f) << "the value stays as the caller set it";
    }
    // A missing output record is answered with an error code.
    tagBOARD_AI_CHANNEL_PROP prop;
    EXPECT_EQ(balance::getRangeInfo(0, 0, &prop, nullptr, 4), ERR_INTERNAL_ERROR);
}

// In the first row the window is 30000 × 0.1 = 3000 scans, or 192000 bytes, which fits. In the
// second it is 300000 scans of 64 bytes, far over 524288 bytes. Six halvings give 4687 (9375 scans
// would still take 600000 bytes), and the count grows by the same factor of 64, from 50 to 3200.
// The last two rows take 480000 bytes each and stay whole.
TEST(BalanceAcquisitionSetup, BlocksHoldOneAveragingWindowAtMost512KiB)
{
    const struct {
        int ms;
        float rate;
        int scanBytes;
        int size;
        int count;
    } cases[] = {
        {100, 30000.0f, 64, 3000, 50},
        {10000, 30000.0f, 64, 4687, 3200},
        {1000, 30000.0f, 16, 30000, 50},
        {250, 30000.0f, 64, 7500, 50},
    };
    for (const auto& c : cases) {
        const balance::BlockSizing sizing = balance::blockSizing(c.ms, c.rate, c.scanBytes);
        EXPECT_EQ(sizing.size, c.size) << c.ms;
        EXPECT_EQ(sizing.count, c.count) << c.ms;
    }
}

// First row: the window is 10000 × 250 / 1000 = 2500 scans, and the pre-run is 800 + 1000 + 2500 =
// 4300. Second row: the rate is cut to 999, and 999 × 1 / 1000 is 0 in whole numbers, which leaves
// 800 + 1000 = 1800. Last row: the product of 10000000000 does not fit 32 bits, so the
// multiplication has to be done in a wider type.
TEST(BalanceRun, StepTargetsInValues)
{
    const struct {
        float rate;
        int ms;
        int available;
        int block;
        uint64_t preRun;
        uint64_t measure;
    } cases[] = {
        {10000.0f, 250, 800, 1000, 4300, 2500},
        {999.9f, 1, 800, 1000, 1800, 0}, // no window: such a step averages nothing
        {30000.0f, 250, 0, 7500, 15000, 7500},
        {100000.0f, 100000, 0, 0, 10000000, 10000000}, // past int32 before dividing
    };
    for (const auto& c : cases) {
        const balance::StepTargets targets = balance::stepTargets(c.rate, c.ms, c.available, c.block);
        EXPECT_EQ(targets.preRun, c.preRun) << c.rate << " " << c.ms;
        EXPECT_EQ(targets.measure, c.measure) << c.rate << " " << c.ms;
    }
}

// The texts do not map one to one onto the states: pending and failure both read "False", and an
// empty state reads "True". Running and overload have no text here; the sensor document writes
// "Overload" for the latter.
TEST(BalanceResultTexts, CodesAndPassedStates)
{
    const struct {
        eTestResult code;
        const char* text;
    } cases[] = {
        {eTestResult::eTR_InvalidTest, "NA"},    {eTestResult::eTR_Pending, "False"},
        {eTestResult::eTR_Success, "True"},      {eTestResult::eTR_SetupError, "SetupError"},
        {eTestResult::eTR_HardwareError, "HardwareError"}, {eTestResult::eTR_MeasError, "OverLimit"},
        {eTestResult::eTR_Failure, "False"},     {eTestResult::eTR_Empty, "True"},
        {eTestResult::eTR_NotPerformed, "Undone"}, {eTestResult::eTR_Running, ""},
        {eTestResult::eTR_Overload, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(balance::TestResultAsString(c.code), c.text) << static_cast<int>(c.code);

    pugi::xml_document document;
    pugi::xml_node node = document.append_child("Check");
    // A node without the attribute counts as not applicable (2), whereas an attribute with empty
    // text counts as failed (1), as the table below shows. Letter case does not matter.
    EXPECT_EQ(balance::readPassedState(node), 2);
    for (const auto& [text, state] : std::vector<std::pair<const char*, int>> {
             {"TRUE", 0}, {"na", 2}, {"False", 1}, {"", 1}, {"OverLimit", 1}}) {
        // The old attribute has to go first: appending would add a second one of the same name,
        // and a lookup finds the first. In the first round there is nothing to remove, which does
        // no harm.
        node.remove_attribute("Passed");
        node.append_attribute("Passed").set_value(text);
        EXPECT_EQ(balance::readPassedState(node), state) << text;
    }
}

// The range argument changes only the text. The range in volts stays 10 V and the limit 0.2, so
// cases labelled "5 V" still show a limit of 0.200000 in the document.
BalanceTestCase testCase(eTestResult result, int coupling, float measured, const char* range = "10 V")
{
    BalanceTestCase tc;
    tc.eTestType = balance::kAmplifierBalance;
    tc.eTestResult = result;
    tc.eCoupling = coupling;
    tc.fMeasValue = measured;
    tc.fLimit = 0.2f;
    tc.ChannelInfo.Range.sRange = range;
    tc.ChannelInfo.Range.rangeVolts = {10.0f, kV};
    return tc;
}

BalanceTestGroup group(std::vector<BalanceTestCase> cases)
{
    BalanceTestGroup g;
    g.vTestCases = std::move(cases);
    return g;
}

// Elements are numbered through all groups, so the second group goes on with ID1 instead of
// starting again. A pending case has no measurement, which is why its limit and values read "NA".
TEST(BalanceResultDocument, AmplifierCasesAndTheChannelVerdict)
{
    pugi::xml_document document;
    pugi::xml_node check = document.append_child("Check");
    const std::vector<BalanceTestGroup> groups {
        group({testCase(eTestResult::eTR_Success, balance::kCouplingAC, 0.00125f)}),
        group({testCase(eTestResult::eTR_MeasError, balance::kCouplingDC, -0.3f, "5 V"),
               testCase(eTestResult::eTR_Pending, balance::kCouplingDC, 0.0f, "5 V")}),
    };
    // One case over its limit and one still pending are enough to make the verdict 1.
    EXPECT_EQ(balance::appendAmplifierBalanceResults(check, groups), 1);
    std::ostringstream text;
    // Raw output without a declaration gives one line, so the comparison covers the order of the
    // attributes as well as their texts.
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(text.str(),
              "<Check>"
              "<ID0 Device=\"AmplifierBalance\" Range=\"10 V\" Limit=\"0.200000\" Passed=\"True\" Coupling=\"AC\">"
              "<Offset RawMeas=\"0.001250\" RefValRaw=\"0 V\" Unit=\"V\" Passed=\"True\">0.001250</Offset></ID0>"
              "<ID1 Device=\"AmplifierBalance\" Range=\"5 V\" Limit=\"0.200000\" Passed=\"OverLimit\" Coupling=\"DC\">"
              "<Offset RawMeas=\"-0.300000\" RefValRaw=\"0 V\" Unit=\"V\" Passed=\"True\">-0.300000</Offset></ID1>"
              "<ID2 Device=\"AmplifierBalance\" Range=\"5 V\" Limit=\"NA\" Passed=\"False\" Coupling=\"DC\">"
              "<Offset RawMeas=\"NA\" RefValRaw=\"0 V\" Unit=\"V\" Passed=\"True\">NA</Offset></ID2>"
              "</Check>");

    pugi::xml_document invalid;
    // With nothing but an invalid case the verdict is 2, the same as for an empty list of groups.
    EXPECT_EQ(balance::appendAmplifierBalanceResults(
                  invalid.append_child("Check"), {group({testCase(eTestResult::eTR_InvalidTest, 2, 0.0f)})}),
              2);
    EXPECT_STREQ(invalid.child("Check").child("ID0").child("Offset").attribute("Passed").value(), "NA");
    EXPECT_EQ(balance::appendAmplifierBalanceResults(invalid.append_child("Check"), {}), 2);
}

// A sensor channel is reported through a single case although several ranges may have been tried,
// and the return value tells whether that case succeeded.
TEST(BalanceResultDocument, SensorCaseChosen)
{
    const auto sensor = [](eTestResult result, float measured) {
        BalanceTestCase tc = testCase(result, balance::kCouplingDC, measured);
        tc.eTestType = balance::kSensorBalance;
        return tc;
    };
    pugi::xml_document document;
    pugi::xml_node check = document.append_child("Check");
    // With no success among the groups, the overloaded case is reported together with the value it
    // holds.
    EXPECT_FALSE(balance::appendSensorBalanceResult(check, {group({sensor(eTestResult::eTR_Overload, 0.5f)})}));
    EXPECT_STREQ(check.child("ID0").attribute("Passed").value(), "Overload");
    EXPECT_STREQ(check.child("ID0").child_value("Offset"), "0.500000");

    pugi::xml_node second = document.append_child("Check");
    // The success in the middle wins over the overload before it and the pending case after it.
    EXPECT_TRUE(balance::appendSensorBalanceResult(
        second, {group({sensor(eTestResult::eTR_Overload, 0.5f)}), group({sensor(eTestResult::eTR_Success, 0.02f)}),
                 group({sensor(eTestResult::eTR_Pending, 0.0f)})}));
    EXPECT_STREQ(second.child("ID0").attribute("Passed").value(), "True");
    EXPECT_STREQ(second.child("ID0").child_value("Offset"), "0.020000");
    // A group without cases must be tolerated and counts as not successful.
    EXPECT_FALSE(balance::appendSensorBalanceResult(document.append_child("Check"), {group({})}));
}

// A step's averages as the averaging left them.
class BalanceStep : public ::testing::Test {
protected:
    // Builds the storage a finished step leaves behind. Only a pointer to the case is kept, so the
    // evaluation writes into the caller's object, which the test then inspects.
    AvgStorageData& storage(const std::string& name, BalanceTestCase& tc, std::vector<int32_t> raw, bool overload = false)
    {
        AvgStorageData& s = record.mapStorage[name];
        auto averager = std::make_shared<Int64RawSampleAverager>();
        for (const int32_t value : raw)
            averager->addSample(value);
        // Samples are raw counts, and the scale of 0.001 turns them into volts: the mean of 4 and
        // 4 becomes 0.004.
        averager->dScale = 0.001;
        s.averager = averager;
        s.bOverload = overload;
        s.pTestCase = &tc;
        return s;
    }
    AVGDATAACQ record;
};

// Covers one outcome per channel in a single evaluation. Against a limit of 0.2, -300 counts give
// -0.3, which fails by its size regardless of sign, and 200 counts give exactly the limit.
TEST_F(BalanceStep, ResultsOfTheMeasuredCases)
{
    BalanceTestCase passes = testCase(eTestResult::eTR_Running, 2, 0.0f);
    BalanceTestCase fails = testCase(eTestResult::eTR_Running, 2, 0.0f);
    BalanceTestCase atLimit = testCase(eTestResult::eTR_Running, 2, 0.0f);
    BalanceTestCase empty = testCase(eTestResult::eTR_Running, 2, 0.5f);
    // This case is no longer running, so its sample must not change the state it already has.
    BalanceTestCase done = testCase(eTestResult::eTR_HardwareError, 2, 0.0f);
    BalanceTestCase overloaded = testCase(eTestResult::eTR_Running, 2, 0.7f);
    overloaded.eTestType = balance::kSensorBalance;
    storage("AI0", passes, {4, 4});
    storage("AI1", fails, {-300});
    storage("AI2", atLimit, {200});
    storage("AI3", empty, {});
    storage("AI4", done, {1});
    // The sample would give 0.9, so finding the old 0.7 afterwards proves that the average was not
    // taken over.
    storage("AI5", overloaded, {900}, true);
    // Indexing creates an entry whose case pointer is null, which the evaluation has to skip.
    record.mapStorage["AI6"]; // no test case
    EXPECT_EQ(balance::ProcessBalanceResults(&record), 0);
    EXPECT_EQ(passes.eTestResult, eTestResult::eTR_Success);
    EXPECT_NEAR(passes.fMeasValue, 0.004f, 1e-7f);
    EXPECT_EQ(fails.eTestResult, eTestResult::eTR_MeasError);
    EXPECT_NEAR(fails.fMeasValue, -0.3f, 1e-7f);
    EXPECT_EQ(atLimit.eTestResult, eTestResult::eTR_MeasError) << "the limit itself does not pass";
    EXPECT_EQ(empty.eTestResult, eTestResult::eTR_HardwareError) << "no sample is no measurement";
    EXPECT_EQ(empty.fMeasValue, 0.5f);
    EXPECT_EQ(done.eTestResult, eTestResult::eTR_HardwareError);
    EXPECT_EQ(overloaded.eTestResult, eTestResult::eTR_Overload);
    EXPECT_EQ(overloaded.fMeasValue, 0.7f) << "an overloaded measurement keeps the old value";
}

// A test map of board 5 built by hand; the board does not exist, so every setting written is
// refused and only logged.
class BalanceMap : public ::testing::Test {
protected:
    // The map is shared by the process, so it is emptied before and after each test to keep one
    // test's cases out of the next. The device table is a member and therefore exists before this
    // body runs and until the destructor body has finished.
    BalanceMap()
    {
        QorinBoardMgr::CreateInstance();
        balance::testMap() = {};
        balance::testMap().eTestType = balance::kAmplifierBalance;
        balance::testMap().nAvgTimeMs = 500;
    }
    ~BalanceMap() override
    {
        balance::testMap() = {};
        QorinBoardMgr::DestroyInstance();
    }
    // Creates board 5 and the channel on first use; later calls return the same entry, so the
    // checks see what the step setup changed.
    balance::BalanceChannelTests& channel(int number)
    {
        balance::BalanceChannelTests& c = balance::testMap().boards[5].channels[number];
        c.BoardId = 5;
        return c;
    }
    // The channel number is stamped into each case because the step setup builds the storage name
    // from it; with the default of 0, all channels would look for "AI0".
    void assign(int number, std::vector<BalanceTestGroup> groups)
    {
        for (BalanceTestGroup& g : groups)
            for (BalanceTestCase& tc : g.vTestCases)
                tc.ChannelId = number;
        channel(number).vGroups = std::move(groups);
    }
    qn_testing::ScopedDeviceTable table;
};

// Channel 0 has two valid groups of two cases with an invalid one between them, so four steps are
// expected. Channel 1 shows what happens to a channel without averaging storage.
TEST_F(BalanceMap, StepsPickOneCasePerChannelInGroupOrder)
{
    BalanceTestGroup first = group({testCase(eTestResult::eTR_Pending, 1, 0.0f), testCase(eTestResult::eTR_Pending, 2, 0.0f)});
    BalanceTestGroup invalid = group({testCase(eTestResult::eTR_InvalidTest, 2, 0.0f)});
    // Mirrors the way the map builder stores an unsupported range: the group is done before the
    // first step.
    invalid.bDone = true;
    assign(0, {first, invalid, first});
    assign(1, {first});
    AVGDATAACQ record;
    record.nBoardNo = 5;
    record.mapStorage["AI0"].averager = std::make_shared<Int64RawSampleAverager>();
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> couplings; // channel 0's measured cases
    std::map<int, int> open;
    balance::countOpenTestCases(5, open);
    // The invalid case is not counted, so channel 0 has 2 + 2 = 4 open cases and channel 1 has 2.
    // The larger of the two is the maximum for the run.
    EXPECT_EQ(open, (std::map<int, int> {{0, 4}, {1, 2}}));
    EXPECT_EQ(balance::maxOpenTestCount(), 4);
    // One round more than there are cases: the fifth call finds nothing left and ends the loop
    // with an empty name list.
    for (int step = 0; step < 5; ++step) {
        ASSERT_EQ(balance::setupNextTestCase(&record, names), 0);
        if (names.empty())
            break;
        EXPECT_EQ(names, std::vector<std::string> {"AI0"}) << "channel 1 has no averaging storage";
        auto* tc = static_cast<BalanceTestCase*>(record.mapStorage["AI0"].pTestCase);
        EXPECT_EQ(tc->eTestResult, eTestResult::eTR_Running);
        // The limit is worked out during the setup as 10 V × 0.02.
        EXPECT_NEAR(tc->fLimit, 0.2f, 1e-6f);
        couplings.emplace_back(step, tc->eCoupling);
        // Stands in for the evaluation of the step. Since these are amplifier cases, a success
        // does not end the channel.
        tc->eTestResult = eTestResult::eTR_Success;
    }
    // AC comes before DC within a group, and the third group follows directly on the first because
    // the invalid one takes no step.
    EXPECT_EQ(couplings, (std::vector<std::pair<int, int>> {{0, 1}, {1, 2}, {2, 1}, {3, 2}}));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(channel(0).bDone);
    // Picking and measuring are separate: the case was marked running before the missing storage
    // was noticed.
    EXPECT_EQ(channel(1).vGroups[0].vTestCases[0].eTestResult, eTestResult::eTR_Running) << "picked, not measured";
    EXPECT_EQ(balance::setupNextTestCase(nullptr, names), ERR_PARAM_INVALID);
}

// Channel 7 has an overload followed by two pending ranges and must go on; channel 8 has already
// succeeded and must stop, although a pending range remains.
TEST_F(BalanceMap, SensorChannelsEndAtTheirFirstSuccess)
{
    balance::testMap().eTestType = balance::kSensorBalance;
    const auto sensor = [](eTestResult result) {
        BalanceTestCase tc = testCase(result, 2, 0.0f);
        tc.eTestType = balance::kSensorBalance;
        return group({tc});
    };
    assign(7, {sensor(eTestResult::eTR_Overload), sensor(eTestResult::eTR_Pending), sensor(eTestResult::eTR_Pending)});
    assign(8, {sensor(eTestResult::eTR_Success), sensor(eTestResult::eTR_Pending)});
    std::map<int, int> open;
    balance::countOpenTestCases(5, open);
    // Channel 8 is missing from the counts altogether, because its pending range will not be
    // measured after the success.
    EXPECT_EQ(open, (std::map<int, int> {{7, 2}}));
    EXPECT_TRUE(balance::boardHasOpenTests(5));
    AVGDATAACQ record;
    record.nBoardNo = 5;
    std::vector<std::string> names;
    // The record has no storage, so no channel settings are written, but the picking still updates
    // the states checked below.
    balance::setupNextTestCase(&record, names);
    EXPECT_TRUE(channel(8).bDone);
    EXPECT_EQ(channel(8).vGroups[1].vTestCases[0].eTestResult, eTestResult::eTR_Pending);
    EXPECT_EQ(channel(7).vGroups[1].vTestCases[0].eTestResult, eTestResult::eTR_Running);
    // Board 6 is not in the map, which counts as having no open tests.
    EXPECT_FALSE(balance::boardHasOpenTests(6));
}

// Names and channel numbers belong together by position, so lists of unequal length are refused
// before the record is changed.
TEST_F(BalanceMap, AveragingSetUpRefusesListsOfDifferentLengths)
{
    AVGDATAACQ record;
    // A leftover entry that shows whether a call touched the channels: it must survive the refused
    // calls and be gone after the accepted one.
    record.mapChannels["AI9"].nMeasDone = 7;
    EXPECT_EQ(balance::SetupAvgAcqAdminData(5, {"AI0", "AI1"}, {0, 1, 2}, true, &record), ERR_INTERNAL_ERROR);
    EXPECT_EQ(balance::SetupAvgAcqAdminData(5, {"AI0"}, {0}, true, nullptr), ERR_INTERNAL_ERROR);
    EXPECT_FALSE(record.bAPIBoard);
    EXPECT_EQ(record.mapChannels.size(), 1U);
    EXPECT_TRUE(record.mapStorage.empty());

    // Channel 12 sits at position 1, which shows that the number is taken from the list and not
    // from the position.
    ASSERT_EQ(balance::SetupAvgAcqAdminData(5, {"AI0", "AI12"}, {0, 12}, true, &record), 0);
    EXPECT_TRUE(record.bAPIBoard);
    EXPECT_EQ(record.mapChannels.count("AI9"), 0U) << "the channels are replaced";
    EXPECT_EQ(record.mapChannels.at("AI12").nChannelNo, 12);
    EXPECT_TRUE(record.mapChannels.at("AI12").vEntries.empty()) << "a board without a scan descriptor";
    EXPECT_EQ(record.mapStorage.at("AI12").nChannelNo, 12);
    // Holding the old averager keeps its memory in use, so the new one cannot get the same address
    // and the comparison of pointers is meaningful.
    const std::shared_ptr<AveragerIf> first = record.mapStorage.at("AI0").averager;
    ASSERT_EQ(balance::SetupAvgAcqAdminData(5, {"AI0"}, {0}, false, &record), 0);
    EXPECT_NE(record.mapStorage.at("AI0").averager, first) << "a fresh averager";
    // A name without a channel number ends in an exception, unlike the mismatched lists above,
    // which return a code.
    EXPECT_THROW(balance::SetupAvgAcqAdminData(5, {"AIX"}, {3}, false, &record), std::out_of_range);
}

// 0.1 has no exact float, and nine digits make that visible, while 0.5 and 35.5 are exact and stay
// short.
TEST(BalanceFloatText, LexicalForm)
{
    EXPECT_EQ(balance::lexicalFloatText(1.0f), "1");
    EXPECT_EQ(balance::lexicalFloatText(0.5f), "0.5");
    EXPECT_EQ(balance::lexicalFloatText(0.1f), "0.100000001");
    EXPECT_EQ(balance::lexicalFloatText(35.5f), "35.5");
    EXPECT_EQ(balance::lexicalFloatText(std::numeric_limits<float>::infinity()), "inf");
    // The number is read up to the unit, and a text without any number gives 0 instead of an
    // error.
    EXPECT_EQ(balance::leadingNumber("10 V"), 10.0f);
    EXPECT_EQ(balance::leadingNumber(""), 0.0f);
}

} // namespace balance_checks_test
