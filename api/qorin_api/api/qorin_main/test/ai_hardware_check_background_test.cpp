// The AI hardware checks of simulated boards while the client acquires on board 0: the check
// goes to the background and runs on the client's own releases of scans, board 1 serving as
// its slave; a getter thread reads the progress meanwhile.

#include "ai_check_sim_support.h"
#include "client_acquisition.h"

#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace ai_hardware_check_background_test {

using namespace ai_check_sim;

constexpr int kCmdStopAcquisition = ClientAcquisition::kCmdStopAcquisition;

class AiHardwareCheckInBackground : public SimulatedBoardPair {
protected:
    void SetUp() override
    {
        SimulatedBoardPair::SetUp();
        if (HasFatalFailure())
            return;
        for (int board = 0; board < 2; ++board)
            describe(board, "StandardTest", offsetOnlyList());
        config1 = getText("BoardId01", "config");
        client.start();
    }
    void TearDown() override
    {
        client.stop();
        SimulatedBoardPair::TearDown();
    }

    // The progress of every board of the run.
    static std::string progress() { return getText("BoardIdAll/AI0", "hardwarecheckrange"); }
    static bool finished() { return progress().find("EstDuration") == std::string::npos; }

    std::string config1;
    ClientAcquisition client {0};
};

TEST_F(AiHardwareCheckInBackground, TheClientsReleasesDriveMasterAndSlave)
{
    EXPECT_EQ(setText("BoardIdAll/AIALL", "hardwarecheck", "standardtest"), ERR_NONE);
    EXPECT_EQ(progress().rfind("<?xml version=\"1.0\"?><HardwareCheckRange EstDuration=\"", 0), 0u)
        << "nothing runs before the client releases scans";
    EXPECT_EQ(setText("BoardId1/AI0", "hardwarecheck", ""), ERR_BOARD_ALREADY_STARTED);

    std::atomic<int> progressReads {0};
    std::atomic<bool> done {false};
    std::thread getter([&] {
        while (!done) {
            progress();
            ++progressReads;
            std::this_thread::yield();
        }
    });
    // The getter reads on while the releases run.
    while (progressReads == 0)
        std::this_thread::yield();
    const bool completed = client.releaseUntil(finished);
    done = true;
    getter.join();

    ASSERT_TRUE(completed);
    for (int board = 0; board < 2; ++board) {
        const std::string report = getText("BoardId" + std::to_string(board) + "/AIALL", "hardwarecheck");
        for (int channel = 0; channel < 16; ++channel)
            EXPECT_NE(channelCheck(report, channel).find("Test=\"AICheck\" Passed=\"True\""), std::string::npos)
                << "board " << board << " AI" << channel << report;
    }
    EXPECT_EQ(getText("BoardId01", "config"), config1) << "the slave given back";
    int state = -1;
    EXPECT_EQ(KaLoGetParam_i32(1, 50, &state), ERR_NONE);
    EXPECT_EQ(state, 0) << "the check stopped the slave it started";
    EXPECT_TRUE(SelfTestAISingleton::instance()->selfTestAI().configStore.empty());
}

TEST_F(AiHardwareCheckInBackground, AStoppedBoardEndsTheWholeRun)
{
    EXPECT_EQ(setText("BoardIdAll/AIALL", "hardwarecheck", ""), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(1, kCmdStopAcquisition, 0), ERR_NONE);
    ASSERT_TRUE(finished()) << "the run ended with the slave's acquisition";
    for (int board = 0; board < 2; ++board) {
        const std::string check = channelCheck(getText("BoardId" + std::to_string(board) + "/AI0", "hardwarecheck"), 0);
        EXPECT_NE(check.find("Test=\"AICheck\" Passed=\"SetupError\""), std::string::npos) << check;
        EXPECT_NE(check.find("TestErrorCode=\"WARNING_BACKGROUNDACQ_DAQ_STOP (-100201)\""), std::string::npos) << check;
    }
    EXPECT_EQ(getText("BoardId01", "config"), config1);

    // The next run is accepted: with the client's acquisition stopped it runs to its end.
    EXPECT_EQ(client.stop(), ERR_NONE);
    EXPECT_EQ(setText("BoardId1/AI0", "hardwarecheck", ""), ERR_NONE);
    EXPECT_NE(channelCheck(getText("BoardId1/AI0", "hardwarecheck"), 0).find("Passed=\"True\""), std::string::npos);
}

} // namespace ai_hardware_check_background_test
