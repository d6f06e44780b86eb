// The three-wire line-resistance measurement while the client acquires on board 0: the run goes
// to the background and runs on the client's own releases of scans, board 1 draining through
// board 0; a second start is refused meanwhile, and a stopped acquisition ends the whole run.

#include "client_acquisition.h"
#include "three_wire_sim_support.h"

#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include <gtest/gtest.h>

#include <string>

namespace three_wire_background_test {

using namespace ai_check_sim;
using namespace three_wire_sim;

// Checks a measurement over both boards that can only advance while a client acquires on board 0.
// The fixture prepares both boards, records their state and then starts the client; each test
// writes the start item, which returns at once, and either lets the client release scans until the
// report shows the end or stops the client early. Results are judged against the recorded state,
// the count of EEPROM images and the boards' acquisition states.
constexpr int kCmdAcqState = 50;

class ThreeWireInBackground : public SimulatedBoardPair {
protected:
    void SetUp() override
    {
        SimulatedBoardPair::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the boards are touched.
        if (HasFatalFailure())
            return;
        for (int board = 0; board < 2; ++board) {
            describeThreeWire(board);
            storeLineResistances(board, 0);
            // Taken after the resistances are stored, so an unchanged document also proves that
            // 0.400000 and 0.410000 survived the run.
            before[board] = selfCalText(board);
        }
        config1 = getText("BoardId01", "config");
        client.start();
    }
    void TearDown() override
    {
        // The client stops before the base class takes the boards down. A test may have stopped it
        // already, so the result is not checked here.
        client.stop();
        SimulatedBoardPair::TearDown();
    }

    static bool finished()
    {
        // The report carries "EstDuration" as long as the run is pending, so its absence marks the
        // end.
        return getText("BoardIdAll/AIALL", "ThreeWireInternalLineResistance").find("EstDuration") == std::string::npos;
    }
    static int acqState(int board)
    {
        // Starts at -1 so that a failed read is not mistaken for 0, the stopped state.
        int state = -1;
        EXPECT_EQ(KaLoGetParam_i32(board, kCmdAcqState, &state), ERR_NONE);
        return state;
    }

    std::string before[2];
    std::string config1;
    qn_testing::ScopedEepromWriteCounter images;
    ClientAcquisition client {0};
};

TEST_F(ThreeWireInBackground, TheClientsReleasesDriveTheRun)
{
    EXPECT_EQ(setText("BoardIdAll/AIALL", "ThreeWireInternalLineResistance", ""), ERR_NONE);
    EXPECT_FALSE(finished()) << "nothing runs before the client releases scans";
    // Board 1 is refused although the client acquires on board 0 only, because the pending run
    // already includes it.
    EXPECT_EQ(setText("BoardId1/AI0", "ThreeWireInternalLineResistance", ""), ERR_BOARD_ALREADY_STARTED);
    ASSERT_TRUE(client.releaseUntil(finished));

    for (int board = 0; board < 2; ++board) {
        SCOPED_TRACE("board " + std::to_string(board));
        EXPECT_EQ(selfCalText(board), before[board]) << "no channel got an excitation current";
        // The image is written even though the verdict is "SetupError": a run that reaches its end
        // writes one per board.
        EXPECT_EQ(images.writes(board), 1);
        EXPECT_EQ(boardPassed(report(board), board), "SetupError");
    }
    EXPECT_NE(acqState(0), 0) << "the client's acquisition goes on";
    EXPECT_EQ(acqState(1), 0) << "the run stopped the board it started";
    EXPECT_EQ(withoutReference(getText("BoardId01", "config")), withoutReference(config1));
    EXPECT_TRUE(SelfTestAISingleton::instance()->threeWireOffsetMeasurement().configStore.empty());
}

TEST_F(ThreeWireInBackground, AStoppedAcquisitionEndsTheWholeRun)
{
    EXPECT_EQ(setText("BoardIdAll/AIALL", "ThreeWireInternalLineResistance", ""), ERR_NONE);
    EXPECT_EQ(client.stop(), ERR_NONE);
    // No scans are released after the stop, so the stop itself must have ended the run.
    ASSERT_TRUE(finished()) << "the run ended with the client's acquisition";
    for (int board = 0; board < 2; ++board) {
        SCOPED_TRACE("board " + std::to_string(board));
        EXPECT_EQ(selfCalText(board), before[board]);
        // Unlike a run that reaches its end, an aborted one writes no image.
        EXPECT_EQ(images.writes(board), 0);
        EXPECT_EQ(acqState(board), 0);
    }
    EXPECT_NE(channelCheck(report(1), 0).find("Passed=\"SetupError\""), std::string::npos);
    EXPECT_EQ(withoutReference(getText("BoardId01", "config")), withoutReference(config1));

    // The next run is accepted: with the client's acquisition stopped it runs to its end.
    EXPECT_EQ(setText("BoardId1/AI0", "ThreeWireInternalLineResistance", ""), ERR_NONE);
    // The count was 0 after the aborted run, so this one image belongs to the new run, which
    // finished within the write call.
    EXPECT_EQ(images.writes(1), 1);
    EXPECT_EQ(selfCalText(1), before[1]);
}

} // namespace three_wire_background_test
