// The three-wire line-resistance measurement of simulated 7324 dLV boards as a client runs it:
// write "ThreeWireInternalLineResistance" of the AI channels, read the result documents and the
// self-calibration document back, and count the EEPROM images.

#include "three_wire_sim_support.h"

#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include <gtest/gtest.h>

#include <string>

namespace three_wire_sim_path_test {

using namespace ai_check_sim;
using namespace three_wire_sim;

class ThreeWireSimulatedBoards : public SynchronousRunBoards {
protected:
    void SetUp() override
    {
        SynchronousRunBoards::SetUp();
        if (HasFatalFailure())
            return;
        describeThreeWire(0);
        storeLineResistances(0, 0);
        storeLineResistances(0, 3);
    }

    qn_testing::ScopedEepromWriteCounter images;
};

// No step gets an excitation current: every channel keeps its earlier values, the board's
// image is written once all the same, and the board is configured as before.
TEST_F(ThreeWireSimulatedBoards, EndToEndEveryChannelKeepsItsLineResistances)
{
    const std::string before = selfCalText(0);
    const std::string config = getText("BoardId00", "config");
    EXPECT_EQ(setText("BoardIdAll/AIALL", "ThreeWireInternalLineResistance", ""), ERR_NONE);
    EXPECT_EQ(selfCalText(0), before);
    EXPECT_NE(selfCalText(0, "SelfCal/AI3/ThreeWireLineRes/ID1").find("0.410000"), std::string::npos);
    EXPECT_EQ(images.writes(0), 1);
    EXPECT_EQ(images.writes(1), 0) << "board 1 has no description";
    EXPECT_EQ(withoutReference(getText("BoardId00", "config")), withoutReference(config));

    const std::string text = report(0);
    EXPECT_EQ(boardPassed(text, 0), "SetupError") << text;
    const std::string check = channelCheck(text, 0);
    EXPECT_NE(check.find("Type=\"ThreeWireInternalLineResistance\" Passed=\"SetupError\""), std::string::npos) << check;
    EXPECT_NE(check.find("<ID0 Device=\"ADC\""), std::string::npos) << "the pair's range: " << check;
    EXPECT_EQ(boardPassed(report(1), 1), "NA");
    EXPECT_TRUE(SelfTestAISingleton::instance()->threeWireOffsetMeasurement().configStore.empty())
        << "every board given back once";
}

// A failing acquisition ends the run: the earlier values are back, no image is written, and the
// next run is accepted.
TEST_F(ThreeWireSimulatedBoards, AFailedAcquisitionGivesTheEarlierValuesBackAndWritesNoImage)
{
    const std::string before = selfCalText(0);
    const std::string config = getText("BoardId00", "config");
    {
        qn_testing::AcquisitionFaultBackend faults;
        faults.failing[0].insert(qn_testing::AcquisitionFaultBackend::Operation::AvailableCount);
        faults.soundStarts[0] = kResetFlushStarts;
        EXPECT_EQ(setText("BoardId0/AIALL", "ThreeWireInternalLineResistance", ""), ERR_NONE);
    }
    EXPECT_EQ(selfCalText(0), before);
    EXPECT_EQ(images.writes(0), 0);
    EXPECT_EQ(boardPassed(report(0), 0), "SetupError");
    EXPECT_EQ(withoutReference(getText("BoardId00", "config")), withoutReference(config));

    EXPECT_EQ(setText("BoardId0/AI0", "ThreeWireInternalLineResistance", ""), ERR_NONE);
    EXPECT_EQ(images.writes(0), 1);
    EXPECT_EQ(selfCalText(0), before);
}

} // namespace three_wire_sim_path_test
