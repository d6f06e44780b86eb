// The AI mode checks and the offset-compensation measurement of simulated boards as a client
// runs them: write the check property of the AI channels, read the report back, and find the
// boards configured as before. The readings the simulator cannot make (a channel's offset in
// its own mode, a bridge's completion voltage and line voltage drop) come from the test-only
// fault backend.

#include "ai_check_sim_support.h"

#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/property_tree/value_variant.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace mode_check_sim_path_test {

using namespace ai_check_sim;

// Runs AI checks by writing a check property and reading the same property back as an XML report,
// with measured values injected per channel, mode and input type by a fault backend. One fixture
// adds an offset measurement to a board's property document; the other configures a half bridge on
// the multi-input board and keeps the injected readings ready for its tests. Most tests take the
// configuration text before the check and compare it afterwards, so a check that leaves a channel
// altered fails.
constexpr int32_t kVolt = 0x00010000;

std::string offsetCompensationDescription()
{
    // The limit of 5 mV is what the verdicts below rest on: a reading of 0 V passes and one of
    // 0.01 V, which is 10 mV, does not.
    return R"(<OffsetCompensationMeasurement Version="2"><Checkpoint><OffsetCompensation><Operation>Meas</Operation>)"
           R"(<PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">20</MeasTime><Limit Unit="mV">5</Limit>)"
           R"(</OffsetCompensation></Checkpoint></OffsetCompensationMeasurement>)";
}

class OffsetCompensationSimulated : public SynchronousRunBoards {
protected:
    // The board describes the measurement and its channels' present mode offers it.
    static void offer(int board, const std::string& description)
    {
        QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
        pugi::xml_document* document = qorinBoard.getPropertyDoc();
        // A failed assertion in this helper leaves only the helper; the calling test goes on.
        ASSERT_NE(document, nullptr);
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_string(description.c_str()));
        // The description is copied into the board's document, because parsed is destroyed when
        // this function returns.
        document->document_element().child("Variable").append_copy(parsed.document_element());
        for (int channel = 0; channel < qorinBoard.getAiChannelCount(); ++channel) {
            // The feature is added to the mode each channel is in now, so offer() has to be called
            // after any mode change a test needs.
            PropertyMap* mode = prop_util::getChannelModeProperties(
                qorinBoard.getProperties(), channel, PropChannelAI,
                GetChannelModeName(qorinBoard.getDeviceRecord(), channel, PropChannelAI));
            ASSERT_NE(mode, nullptr);
            mode->addElement("ChannelFeatures", ValueVariant("OffsetCompensation"));
        }
    }
    // The channel reads `volts` in the mode and input it is set to.
    static void reads(qn_testing::AcquisitionFaultBackend& faults, int board, int channel, float volts)
    {
        const auto& prop = deviceTable().records[static_cast<size_t>(board)].m_ai_channels.at(static_cast<size_t>(channel));
        // The reading is stored under the channel's current mode and input type. A measurement
        // made in another mode does not get this value.
        faults.errors[board]["AI" + std::to_string(channel)].responses[{prop.Mode, prop.InputType}] = {volts, kVolt};
    }
};

TEST_F(OffsetCompensationSimulated, ResidualOffsetsAgainstTheLimit)
{
    // Only board 0 is given the measurement; board 1 stays without it and serves as the
    // counter-example at the end.
    offer(0, offsetCompensationDescription());
    qn_testing::AcquisitionFaultBackend faults;
    // All 16 channels get a reading, and channel 1 alone lies over the limit.
    for (int channel = 0; channel < 16; ++channel)
        reads(faults, 0, channel, channel == 1 ? 0.01F : 0.0F);
    const std::string config = getText("BoardId00", "config");
    EXPECT_EQ(setText("BoardId0/AIALL", "OffsetCompensationMeasurement", ""), ERR_NONE);

    const std::string report = getText("BoardId0/AIALL", "OffsetCompensationMeasurement");
    // The date and time change from run to run, so they are compared in masked form and the rest
    // of the check literally.
    EXPECT_EQ(masked(channelCheck(report, 0)),
              R"(<Check Target="AI0" Type="OffsetCompensation" Passed="True"><Date>*</Date><Time>*</Time>)"
              R"(<ID0 Device="ADC" Range="10 V" Passed="True"><OffsetCompensation Limit="5 mV">0 V</OffsetCompensation>)"
              R"(</ID0></Check>)")
        << report;
    EXPECT_NE(channelCheck(report, 1).find(R"(Passed="OverLimit"><OffsetCompensation Limit="5 mV">0.01 V<)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(R"(<BoardId0 BrdName=)"), std::string::npos);
    // One channel over its limit is enough to turn the whole board's verdict, although AI0 passed.
    EXPECT_NE(report.find(R"( Passed="OverLimit"><Check)"), std::string::npos) << "the board's verdict";
    EXPECT_EQ(getText("BoardId00", "config"), config);
    // The stored configurations must be gone once the run is over, in addition to the
    // configuration text being unchanged.
    EXPECT_TRUE(SelfTestAISingleton::instance()->offsetCompensationMeasurement().configStore.empty());

    // The other board offers nothing: every channel not applicable.
    const std::string other = getText("BoardId1/AI2", "OffsetCompensationMeasurement");
    EXPECT_NE(other.find(R"(<Check Target="AI2" Type="OffsetCompensation" Passed="NA"/>)"), std::string::npos) << other;
}

// The simulated 73XX multi-input board of the default configuration, its channel 0 a half
// bridge at 5 V on 350 Ohm, its channel 1 measuring voltage.
class ModeCheckMultiBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        // The loop does not stop at a match, so with several multi-input boards the last one is
        // used.
        for (int n = 0; n < -boards; ++n)
            if (QorinBoardMgr::instance()->getBoard(n)->getBoardType() == TAT_73XX_MULTI)
                board_ = n;
        ASSERT_GE(board_, 0) << "the default configuration has a multi-input board";
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
        // Built only now because target() puts board_ into the name, and board_ is known only
        // after the search.
        bridge_ = target(0);
        ASSERT_EQ(setText(bridge_, "Mode", "Bridge"), ERR_NONE);
        ASSERT_EQ(setText(bridge_, "InputType", "BRHALF"), ERR_NONE);
        ASSERT_EQ(setText(bridge_, "Excitation", "5 V"), ERR_NONE);
        ASSERT_EQ(setText(bridge_, "bridgeres", "350 Ohm"), ERR_NONE);
        // The backend is created once the driver is up and the bridge is configured; TearDown
        // removes it before the driver is shut down.
        faults_.emplace();
        const int32_t bridge = GetAIEnumValue("Bridge", kModes);
        reads(0, {GetAIEnumValue("Calibration", kModes), GetAIEnumValue("Short", kInputTypes)}, {0.0F, kVolt});
        // 500 mV/V at 5 V excitation is 2.5 V, half the excitation, which is the completion
        // voltage of a sound half bridge.
        reads(0, {bridge, GetAIEnumValue("CompletionVoltage", kInputTypes)}, {500.0F, kMilliVoltPerVolt});
        // The drop of 0.5 Ohm lines at half the excitation over the bridge resistance.
        reads(0, {bridge, GetAIEnumValue("LineVoltageDrop", kInputTypes)},
              {static_cast<float>(-0.5 * (5.0 / 2 / 350) / 5.0 * 1000.0), kMilliVoltPerVolt});
        runTime_.emplace();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: run time, injected readings, then the
        // driver.
        runTime_.reset();
        faults_.reset();
        EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
    }

    std::string target(int channel) const
    {
        return "BoardId" + std::to_string(board_) + "/AI" + std::to_string(channel);
    }
    std::string config() const { return getText("BoardId" + std::to_string(board_), "config"); }
    void reads(int channel, std::pair<int32_t, int32_t> modeAndInput, Scalar value)
    {
        // A second call with the same mode and input replaces the earlier value, which lets a test
        // change a reading between two measurements.
        faults_->errors[board_]["AI" + std::to_string(channel)].responses[{static_cast<uint32_t>(modeAndInput.first),
                                                                           static_cast<uint32_t>(modeAndInput.second)}] =
            value;
    }

    static constexpr int kCmdOpenBoard = 1;
    static constexpr int32_t kMilliVoltPerVolt = 0x00050000;
    static constexpr int32_t kModes = 0x10000;
    static constexpr int32_t kInputTypes = 0x60000;
    driver_test::DriverEnvironment env;
    int board_ = -1;
    std::string bridge_;
    // Held as an optional so that SetUp and TearDown decide its lifetime, not the construction of
    // the fixture.
    std::optional<qn_testing::AcquisitionFaultBackend> faults_;
    std::optional<SimulatedRunTime> runTime_;
};

TEST_F(ModeCheckMultiBoard, ASoundHalfBridgePassesItsModeChecks)
{
    const std::string before = config();
    EXPECT_EQ(setText(bridge_, "modecheck", ""), ERR_NONE);
    const std::string report = getText(bridge_, "modecheck");
    const std::string check = channelCheck(report, 0);
    EXPECT_NE(check.find(R"(<Check Target="AI0" Type="Mode Check" Passed="True">)"), std::string::npos) << report;
    // The excitation check shares the bridge checks' checkpoint: judged, counted, not listed.
    EXPECT_NE(check.find(R"(<ID0 Device="CompletionVoltage" Excitation="5V" Passed="True">)"), std::string::npos)
        << check;
    // The report gives volts while the injected reading is a ratio: 500 mV/V times 5 V is 2500 mV.
    EXPECT_EQ(memberValue(check, "ID0", "CompletionVoltage", "RawMeas"), "2.5 V") << check;
    // SetUp injects a drop of about -0.714 mV/V, which at 5 V is -3.57 mV. Divided by the bridge
    // current of 2.5 V / 350 Ohm = 7.14 mA, its magnitude is 0.5 Ohm.
    EXPECT_EQ(memberValue(check, "ID0", "LineResistance", ""), "0.5 Ohm") << check;
    EXPECT_EQ(check.find("<ID1"), std::string::npos) << "no converter check at the bridge's range";
    EXPECT_NE(report.find(R"( Passed="True"><Check)"), std::string::npos) << "the board's verdict: " << report;
    EXPECT_EQ(config(), before);
}

TEST_F(ModeCheckMultiBoard, CompletionVoltageAndLineResistance)
{
    const std::string before = config();
    // 520 mV/V is 2.6 V in place of 2.5 V, enough to take the completion voltage over its limit.
    reads(0, {GetAIEnumValue("Bridge", kModes), GetAIEnumValue("CompletionVoltage", kInputTypes)}, {520.0F, kMilliVoltPerVolt});
    EXPECT_EQ(setText(bridge_, "CompletionVoltageMeasurement", ""), ERR_NONE);
    const std::string completion = getText(bridge_, "CompletionVoltageMeasurement");
    // rfind with position 0 can match only at the start, so this asks whether the report begins
    // with that element.
    EXPECT_EQ(completion.rfind("<CompletionVoltageMeasurement><BoardId", 0), 0u) << completion;
    EXPECT_NE(channelCheck(completion, 0).find(R"(Passed="OverLimit")"), std::string::npos) << completion;
    // The completion measurement keeps its results apart from the mode checks, so a report that
    // was never run holds no check.
    EXPECT_EQ(getText(bridge_, "modecheck").find("<Check"), std::string::npos) << "the mode checks' table untouched";

    // The completion reading goes back to its nominal value before the line resistance is
    // measured, so the failure above does not carry over.
    reads(0, {GetAIEnumValue("Bridge", kModes), GetAIEnumValue("CompletionVoltage", kInputTypes)}, {500.0F, kMilliVoltPerVolt});
    EXPECT_EQ(setText(bridge_, "LineResistanceMeasurement", ""), ERR_NONE);
    const std::string lines = channelCheck(getText(bridge_, "LineResistanceMeasurement"), 0);
    EXPECT_EQ(memberValue(lines, "ID0", "LineResistance", ""), "0.5 Ohm") << lines;
    // Half the excitation over the bridge resistance: 2.5 V / 350 Ohm = 0.00714286 A.
    EXPECT_EQ(memberValue(lines, "ID0", "LineResistance", "MeasuredCurrent"), "0.00714286 A") << lines;
    EXPECT_NE(lines.find(R"(Type="Mode Check" Passed="True")"), std::string::npos) << lines;
    EXPECT_EQ(config(), before);
}

TEST_F(ModeCheckMultiBoard, OffsetCompensationOfAVoltageChannel)
{
    const std::string voltage = target(1);
    const std::string before = config();
    // This refers to the live record, which is read again for the second injection. The keys agree
    // only if the first measurement has put the channel's mode and input back.
    const auto& prop = deviceTable().records[static_cast<size_t>(board_)].m_ai_channels[1];
    reads(1, {static_cast<int32_t>(prop.Mode), static_cast<int32_t>(prop.InputType)}, {0.0F, kVolt});
    EXPECT_EQ(setText(voltage, "OffsetCompensationMeasurement", ""), ERR_NONE);
    // The board's own description supplies the measurement here; nothing is added to its property
    // document as in the other fixture.
    EXPECT_NE(channelCheck(getText(voltage, "OffsetCompensationMeasurement"), 1)
                  .find(R"(Type="OffsetCompensation" Passed="True"><Date>)"),
              std::string::npos);
    // The same key is overwritten with 10 mV, twice the limit, and the measurement is run again so
    // that the report shows the new reading.
    reads(1, {static_cast<int32_t>(prop.Mode), static_cast<int32_t>(prop.InputType)}, {0.01F, kVolt});
    EXPECT_EQ(setText(voltage, "OffsetCompensationMeasurement", ""), ERR_NONE);
    const std::string report = channelCheck(getText(voltage, "OffsetCompensationMeasurement"), 1);
    EXPECT_NE(report.find(R"(<OffsetCompensation Limit="5 mV">0.01 V</OffsetCompensation>)"), std::string::npos)
        << report;
    EXPECT_NE(report.find(R"(Passed="OverLimit")"), std::string::npos) << report;
    EXPECT_EQ(config(), before);
}

} // namespace mode_check_sim_path_test
