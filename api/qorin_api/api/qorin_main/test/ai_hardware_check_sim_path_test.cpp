// The AI hardware checks of simulated 7324 dLV boards as a client runs them: write
// "hardwarecheck" of the AI channels, read the reports back, and find the boards configured as
// before. What the simulator cannot deliver (offset and gain errors, a sound calibration
// source) comes from the test-only fault backend.

#include "ai_check_sim_support.h"

#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ai_hardware_check_sim_path_test {

using namespace ai_check_sim;

// Each test follows one path: describe gives a board its list of tests, a text write of
// "hardwarecheck" runs them, and the reports are read back per channel or per board. Most tests
// also take the board's "config" text before the run and compare it afterwards, because a check
// changes settings while it measures and has to give them back on failure as well as on success.
class AiHardwareCheckSimulatedBoards : public SynchronousRunBoards {
protected:
    // Both limits of the description, doubled when the board's temperature is 10 degrees off
    // its calibration temperature or cannot be read.
    static std::string limitText(int board, const char* limit, const char* doubled)
    {
        // The limit follows the temperature the board itself reports, so the expected text holds
        // at whatever temperature the simulator gives.
        const std::string base = getText("BoardId" + std::to_string(board), "BaseTemp");
        char* end = nullptr;
        const float value = std::strtof(base.c_str(), &end);
        // The text counts as a temperature only if strtof consumed all of it. An empty text needs
        // its own test, since there the end pointer equals the start and the first comparison
        // finds nothing wrong. The bounds themselves are already far: "34.9" keeps the limit,
        // while "35", "15" and "abc" double it.
        const bool far = end != base.c_str() + base.size() || base.empty() || value <= 15.0F || value >= 35.0F;
        return far ? doubled : limit;
    }
};

// Compares one channel's report character for character, so a change in the order of elements, the
// units or the number format fails here, while the other tests look only for fragments.
TEST_F(AiHardwareCheckSimulatedBoards, ShortedInputsPassAndTheConfigurationIsBack)
{
    describe(0, "StandardTest", offsetOnlyList());
    // The snapshot has to come before the run. An empty one is refused at once, because two failed
    // reads would compare equal at the end and prove nothing.
    const std::string config = getText("BoardId00", "config");
    ASSERT_FALSE(config.empty());
    EXPECT_EQ(setText("BoardId0/AIALL", "hardwarecheck", "standardtest"), ERR_NONE);

    const std::string report = getText("BoardId0/AI0", "hardwarecheck");
    const std::string temperature = getText("BoardId0", "BaseTemp");
    // The limit is part of the expected report, so it is worked out from the same board
    // temperature that the report quotes.
    const std::string limit = limitText(0, "5 mV", "10 mV");
    // Both ranges share this fragment, as shorted inputs read 0 V at 10V and at 1V alike. The Gain
    // elements hold "NA" because the list has offset tests only.
    const std::string offset = "<Offset Limit=\"" + limit + "\" RawMeas=\"0 V\" RefValRaw=\"0 V\" Unit=\"V\">0 V</Offset>";
    // masked replaces the date and time with "*", the two parts of the report that change from run
    // to run.
    EXPECT_EQ(masked(channelCheck(report, 0)),
              "<Check Target=\"AI0\" Type=\"HardwareCheck\" Test=\"AICheck\" Passed=\"True\"><Date>*</Date><Time>*</Time>"
              "<BaseBoardTemp>" + temperature + "</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>"
              "<ID0 Device=\"ADC\" Range=\"10V\" Passed=\"True\">" + offset + "<Gain>NA</Gain></ID0>"
              "<ID1 Device=\"ADC\" Range=\"1V\" Passed=\"True\">" + offset + "<Gain>NA</Gain></ID1></Check>")
        << report;
    const std::string all = getText("BoardId0/AIALL", "hardwarecheck");
    // One write to AIALL has to leave a passed report for all 16 channels, not only for the one
    // compared above.
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_NE(channelCheck(all, channel).find("Test=\"AICheck\" Passed=\"True\""), std::string::npos)
            << "AI" << channel;
    EXPECT_EQ(getText("BoardId00", "config"), config);
    // The store belongs to a singleton that outlives the test, so an entry left behind would be
    // seen by later runs.
    EXPECT_TRUE(SelfTestAISingleton::instance()->selfTestAI().configStore.empty()) << "every board given back once";
}

// BoardIdAll starts both boards with a single write, and each board then keeps a report and a
// configuration of its own.
TEST_F(AiHardwareCheckSimulatedBoards, EveryBoardRunsInOneSynchronousRun)
{
    describe(0, "StandardTest", offsetOnlyList());
    describe(1, "StandardTest", offsetOnlyList());
    const std::string config0 = getText("BoardId00", "config");
    const std::string config1 = getText("BoardId01", "config");
    // An empty value is accepted as a request too, and runs the list described as "StandardTest".
    EXPECT_EQ(setText("BoardIdAll/AIALL", "hardwarecheck", ""), ERR_NONE);
    for (int board = 0; board < 2; ++board) {
        const std::string report = getText("BoardId" + std::to_string(board) + "/AIALL", "hardwarecheck");
        for (int channel = 0; channel < 16; ++channel)
            EXPECT_NE(channelCheck(report, channel).find("Passed=\"True\""), std::string::npos)
                << "board " << board << " AI" << channel;
    }
    EXPECT_EQ(getText("BoardId00", "config"), config0);
    EXPECT_EQ(getText("BoardId01", "config"), config1);
    EXPECT_TRUE(SelfTestAISingleton::instance()->selfTestAI().configStore.empty());
    // No board may still count as running once the write has returned, since the run is
    // synchronous.
    EXPECT_TRUE(SelfTestAISingleton::instance()->selfTestAI().allTestsFinished(TARGET_BOARD_ALL));
}

// The range check tests each channel at its present hardware range only (10 V by default),
// and keeps its documents apart from the hardware check's.
TEST_F(AiHardwareCheckSimulatedBoards, TheRangeCheckTestsThePresentRangeOnly)
{
    describe(0, "Standard", offsetOnlyList());
    // Only AI1 is moved to 1V. AI0 stays at the default 10 V, so a single run shows that the range
    // is taken per channel.
    ASSERT_EQ(setText("BoardId0/AI1", "range", "1V"), ERR_NONE);
    EXPECT_EQ(setText("BoardId0/AIALL", "hardwarecheckrange", ""), ERR_NONE);
    const std::string report = getText("BoardId0/AIALL", "hardwarecheckrange");
    // rfind with position 0 can match only at the very start, so this is a prefix test: the
    // document must open with the range check's own root element.
    EXPECT_EQ(report.rfind("<?xml version=\"1.0\"?><HardwareCheckRange><BoardId0 ", 0), 0u) << report;
    const std::string at10 = channelCheck(report, 0);
    EXPECT_NE(at10.find("<ID0 Device=\"ADC\" Range=\"10V\" Passed=\"True\">"), std::string::npos) << at10;
    EXPECT_EQ(at10.find("<ID1"), std::string::npos) << "one range";
    const std::string at1 = channelCheck(report, 1);
    // The single test is numbered ID0 although its range is 1V. The number counts the tests in the
    // report and does not stand for a range; in the full check ID0 is 10V and ID1 is 1V.
    EXPECT_NE(at1.find("<ID0 Device=\"ADC\" Range=\"1V\" Passed=\"True\">"), std::string::npos) << at1;
    EXPECT_EQ(getText("BoardId0/AI1", "range"), "1 V") << "given back";
    EXPECT_EQ(getText("BoardId0/AI0", "hardwarecheck").find("AICheck"), std::string::npos)
        << "the hardware check's store untouched";
}

// The board has a list, but under a name other than the requested test. The write still succeeds,
// and the report says "NA" with no ID elements instead of giving an error code.
TEST_F(AiHardwareCheckSimulatedBoards, ABoardWithoutDescriptionGetsDocumentsWithoutTests)
{
    describe(0, "FactoryTest", offsetOnlyList());
    EXPECT_EQ(setText("BoardId0/AI3", "hardwarecheck", "excitationtest"), ERR_NONE);
    const std::string report = getText("BoardId0/AI3", "hardwarecheck");
    EXPECT_NE(masked(channelCheck(report, 3)).find("Test=\"AICheck\" Passed=\"NA\"><Date>*</Date><Time>*</Time>"),
              std::string::npos)
        << report;
    EXPECT_EQ(channelCheck(report, 3).find("<ID0"), std::string::npos);
}

// On the fake only: a sound board passes the whole list; an offset error fails the channel's
// Offset tests and leaves its Gain tests sound, since their zero is the Offset tests' average;
// a gain error fails the Gain tests by exactly its size.
TEST_F(AiHardwareCheckSimulatedBoards, FaultsFailTheirTestsOnly)
{
    describe(0, "StandardTest", fullList());
    qn_testing::AcquisitionFaultBackend faults;
    faults.nameChannels(0, 16);
    // 0.012 V lies above 5 mV and also above the doubled 10 mV, so the board's temperature cannot
    // turn this fault into a pass.
    faults.errors[0]["AI1"].offset = 0.012;
    // A relative error: 0.005 is 0.5 %, five times the 0.1 % that the checks below take as the
    // bound of a sound gain.
    faults.errors[0]["AI2"].gainError = 0.005;
    const std::string config = getText("BoardId00", "config");
    EXPECT_EQ(setText("BoardId0/AIALL", "hardwarecheck", "standardtest"), ERR_NONE);

    const std::string report = getText("BoardId0/AIALL", "hardwarecheck");
    // The expected verdicts per channel: the whole check, then the offset and gain at 10V and the
    // gain at 1V. AI0 and AI3 carry no fault and show that the errors of AI1 and AI2 do not spread
    // to their neighbours.
    const struct {
        int channel;
        const char* passed;
        const char* offset10;
        const char* gain10;
        const char* gain1;
    } cases[] = {
        {0, "True", "True", "True", "True"},
        {1, "OverLimit", "OverLimit", "True", "True"},
        {2, "OverLimit", "True", "OverLimit", "OverLimit"},
        {3, "True", "True", "True", "True"},
    };
    for (const auto& c : cases) {
        const std::string check = channelCheck(report, c.channel);
        SCOPED_TRACE(check);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(check.c_str()));
        const pugi::xml_node root = document.child("Check");
        EXPECT_STREQ(root.attribute("Passed").value(), c.passed);
        const pugi::xml_node at10 = root.child("ID0");
        const pugi::xml_node at1 = root.child("ID1");
        EXPECT_STREQ(at10.attribute("Range").value(), "10V");
        EXPECT_STREQ(at1.attribute("Range").value(), "1V");
        // A range passes only if both its offset and its gain do. For AI1 the gain is "True" but
        // the offset is not, so the 10V range is "OverLimit".
        EXPECT_STREQ(at10.attribute("Passed").value(),
                     std::string(c.offset10) == "True" && std::string(c.gain10) == "True" ? "True" : "OverLimit");
        // strtod stops at the first character that is not part of the number, so a unit after the
        // value does no harm.
        const double gain10 = std::strtod(at10.child("Gain").text().get(), nullptr);
        const double gain1 = std::strtod(at1.child("Gain").text().get(), nullptr);
        // Compares two truth values, so it fails both when a sound gain is over the bound and when
        // a faulty one is within it.
        EXPECT_EQ(std::string(c.gain10) == "True", std::abs(gain10) <= 0.1) << gain10;
        EXPECT_EQ(std::string(c.gain1) == "True", std::abs(gain1) <= 0.1) << gain1;
        // 0.005 appears as 0.5 % in both ranges, because a gain error scales with the signal and
        // does not depend on the range.
        if (c.channel == 2) {
            EXPECT_NEAR(gain10, 0.5, 1e-3);
            EXPECT_NEAR(gain1, 0.5, 1e-3);
        }
        if (c.channel == 1) {
            EXPECT_NEAR(std::strtod(at10.child("Offset").text().get(), nullptr), 0.012, 1e-5);
            // The report names the zero that was taken off the gain reading. Left in, 0.012 V on a
            // reading of 1 V would look like a gain error of 1.2 % and fail a sound gain.
            EXPECT_NEAR(std::strtod(at10.child("Gain").attribute("OffsetCorrected").value(), nullptr), 0.012, 1e-5);
        }
        // The gain's reference is the reference output as the library reads it.
        EXPECT_STREQ(at10.child("Gain").attribute("Unit").value(), "%");
        EXPECT_NE(std::string(at10.child("Gain").attribute("RefValRaw").value()).find(" V"), std::string::npos);
    }
    for (int channel = 4; channel < 16; ++channel)
        EXPECT_NE(channelCheck(report, channel).find("Test=\"AICheck\" Passed=\"True\""), std::string::npos)
            << "a sound channel: AI" << channel;
    // The full list has gain tests, which use the reference output, so both texts pass through
    // withoutReference first. The tests with offsets only compare the whole text.
    EXPECT_EQ(withoutReference(getText("BoardId00", "config")), withoutReference(config));
}

// Both boards are in one run and only board 1 fails: board 0 must still pass, and board 1 must end
// with a code and its old settings.
TEST_F(AiHardwareCheckSimulatedBoards, AFailingStartEndsTheBoardWithItsCode)
{
    describe(0, "StandardTest", offsetOnlyList());
    describe(1, "StandardTest", offsetOnlyList());
    qn_testing::AcquisitionFaultBackend faults;
    faults.failing[1].insert(qn_testing::AcquisitionFaultBackend::Operation::AcquisitionStart);
    // The first starts on board 1 belong to the reset's flush and are let through, so that the
    // failure falls on the check's own acquisition. Without this line the reset would already
    // fail.
    faults.soundStarts[1] = kResetFlushStarts;
    const std::string config1 = getText("BoardId01", "config");
    // The write reports success although a board fails. The failure is found only in that board's
    // report.
    EXPECT_EQ(setText("BoardIdAll/AI0", "hardwarecheck", ""), ERR_NONE);
    EXPECT_NE(channelCheck(getText("BoardId0/AI0", "hardwarecheck"), 0).find("Passed=\"True\""), std::string::npos);
    const std::string failed = channelCheck(getText("BoardId1/AI0", "hardwarecheck"), 0);
    EXPECT_NE(failed.find("Passed=\"SetupError\" TestErrorCode=\""), std::string::npos) << failed;
    EXPECT_EQ(getText("BoardId01", "config"), config1);
    // A board that ended with an error counts as finished too; otherwise a client waiting for the
    // end would never see it.
    EXPECT_TRUE(SelfTestAISingleton::instance()->selfTestAI().allTestsFinished(TARGET_BOARD_ALL));
}

// A failing count or release of scans ends the whole run with its code; the next run is taken.
TEST_F(AiHardwareCheckSimulatedBoards, AFailingAcquisitionEndsTheRun)
{
    using Operation = qn_testing::AcquisitionFaultBackend::Operation;
    describe(0, "StandardTest", offsetOnlyList());
    const std::string config = getText("BoardId00", "config");
    for (const Operation operation : {Operation::AvailableCount, Operation::Release}) {
        // A new backend for each operation, gone at the end of the pass, so the two faults never
        // act together and the run after the loop meets none.
        qn_testing::AcquisitionFaultBackend faults;
        faults.failing[0].insert(operation);
        faults.soundStarts[0] = kResetFlushStarts;
        EXPECT_EQ(setText("BoardId0/AI0", "hardwarecheck", ""), ERR_NONE);
        const std::string check = channelCheck(getText("BoardId0/AI0", "hardwarecheck"), 0);
        EXPECT_NE(check.find("Test=\"AICheck\" Passed=\"SetupError\""), std::string::npos) << check;
        EXPECT_NE(check.find("TestErrorCode=\""), std::string::npos) << check;
        EXPECT_EQ(getText("BoardId00", "config"), config);
        // -1 is not the expected answer, so a read that leaves the variable untouched cannot pass
        // as "stopped".
        int state = -1;
        EXPECT_EQ(KaLoGetParam_i32(0, 50, &state), ERR_NONE);
        EXPECT_EQ(state, 0) << "stopped";
    }
    // The same request on the same board passes once the fault is gone, so the failed runs left
    // nothing behind that blocks a new one.
    EXPECT_EQ(setText("BoardId0/AI0", "hardwarecheck", ""), ERR_NONE);
    EXPECT_NE(channelCheck(getText("BoardId0/AI0", "hardwarecheck"), 0).find("Passed=\"True\""), std::string::npos);
}

// The reset's flush acquisition that cannot start leaves neither its settings nor a board
// marked acquiring behind.
TEST_F(AiHardwareCheckSimulatedBoards, AResetWhoseFlushCannotStartGivesTheSettingsBack)
{
    constexpr int kCmdResetBoard = 3;
    constexpr int kAcquisitionState = 50;
    // A sound reset comes first, so the snapshot shows the board as a reset leaves it. Any
    // difference after the second reset then comes from its failed flush and not from settings the
    // reset itself changes.
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdResetBoard, 0), ERR_NONE);
    const std::string config = getText("BoardId00", "config");
    {
        // The inner block ends the fault before the state and the configuration are read, so both
        // come from the board without it.
        qn_testing::AcquisitionFaultBackend faults;
        faults.failing[0].insert(qn_testing::AcquisitionFaultBackend::Operation::AcquisitionStart);
        EXPECT_GT(KaLoSetParam_i32(0, kCmdResetBoard, 0), 0) << "the failed start is reported";
    }
    int state = -1;
    EXPECT_EQ(KaLoGetParam_i32(0, kAcquisitionState, &state), ERR_NONE);
    EXPECT_EQ(state, 0) << "not acquiring";
    EXPECT_EQ(getText("BoardId00", "config"), config);
}

} // namespace ai_hardware_check_sim_path_test
