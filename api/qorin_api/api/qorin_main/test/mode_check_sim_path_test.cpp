// The AI mode checks and the offset-compensation measurement of simulated boards as a client
// runs them: write the check property of the AI channels, read the report back, and find the
// boards configured as before. The readings the simulator cannot make (a channel's offset in
// its own mode, a bridge's completion voltage and line voltage drop) come from the test-only
// fault backend.

#include "ai_check_sim_support.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/value_variant.h"
#include "qorin_api/top_level_api/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/param_text/target_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace mode_check_sim_path_test {

using namespace ai_check_sim;

constexpr int32_t kVolt = 0x00010000;

std::string offsetCompensationDescription()
{
    return R"(<OffsetCompensationMeasurement Version="2"><Checkpoint><OffsetCompensation><Operation>Meas</Operation>)"
           R"(<PreTime Unit="ms">10</PreTime><MeasTime Unit="ms">20</MeasTime><Limit Unit="mV">5</Limit>)"
           R"(</OffsetCompensation></Checkpoint></OffsetCompensationMeasurement>)";
}

class OffsetCompensationSimulated : public SimulatedBoardPair {
protected:
    // The board describes the measurement and its channels' present mode offers it.
    static void offer(int board, const std::string& description)
    {
        QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
        pugi::xml_document* document = qorinBoard.getPropertyDoc();
        ASSERT_NE(document, nullptr);
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_string(description.c_str()));
        document->document_element().child("Variable").append_copy(parsed.document_element());
        for (int channel = 0; channel < qorinBoard.getAiChannelCount(); ++channel) {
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
        faults.errors[board]["AI" + std::to_string(channel)].responses[{prop.Mode, prop.InputType}] = {volts, kVolt};
    }
};

TEST_F(OffsetCompensationSimulated, ResidualOffsetsAgainstTheLimit)
{
    offer(0, offsetCompensationDescription());
    qn_testing::AcquisitionFaultBackend faults;
    for (int channel = 0; channel < 16; ++channel)
        reads(faults, 0, channel, channel == 1 ? 0.01F : 0.0F);
    const std::string config = getText("BoardId00", "config");
    EXPECT_EQ(setText("BoardId0/AIALL", "OffsetCompensationMeasurement", ""), ERR_NONE);

    const std::string report = getText("BoardId0/AIALL", "OffsetCompensationMeasurement");
    EXPECT_EQ(masked(channelCheck(report, 0)),
              R"(<Check Target="AI0" Type="OffsetCompensation" Passed="True"><Date>*</Date><Time>*</Time>)"
              R"(<ID0 Device="ADC" Range="10 V" Passed="True"><OffsetCompensation Limit="5 mV">0 V</OffsetCompensation>)"
              R"(</ID0></Check>)")
        << report;
    EXPECT_NE(channelCheck(report, 1).find(R"(Passed="OverLimit"><OffsetCompensation Limit="5 mV">0.01 V<)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(R"(<BoardId0 BrdName=)"), std::string::npos);
    EXPECT_NE(report.find(R"( Passed="OverLimit"><Check)"), std::string::npos) << "the board's verdict";
    EXPECT_EQ(getText("BoardId00", "config"), config);
    EXPECT_TRUE(SelfTestAISingleton::instance()->offsetCompensationMeasurement().configStore.empty());

    // The other board offers nothing: every channel not applicable.
    const std::string other = getText("BoardId1/AI2", "OffsetCompensationMeasurement");
    EXPECT_NE(other.find(R"(<Check Target="AI2" Type="OffsetCompensation" Passed="NA"/>)"), std::string::npos) << other;
}

} // namespace mode_check_sim_path_test
