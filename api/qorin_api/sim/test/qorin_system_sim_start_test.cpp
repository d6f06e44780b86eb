/*
 * Checks which boards run after a start or stop on one board, depending on trigger, mode and
 * whether each board was prepared. A test fills the board records, sets the boards up, prepares
 * them and then starts one. The results show in each board's state, in its acqRunning flag, in
 * start time register 0xC10 and, where the scripted acquisition is used, in the log of calls it
 * received.
 */
#include "qorin_api/sim/test/sim_test_fixture.h"

namespace qorin_system_sim_start_test {

using sim::QorinAcqSM;

class QorinSystemSimStartTest : public sim_test::SimSystemTest {
protected:
    // A fixed clock makes the start second predictable, so register 0xC10 can be compared with an
    // exact number.
    QorinSystemSimStartTest() { system->setCalendarClock([] { return int64_t {1700000123}; }); }

    int32_t state(int board) { return system->getBoardSim(board).acq().getState(); }

    // Board 1 the master, boards 0 and 2 its PosEdge followers, all prepared.
    void setUpMasterWithFollowers(QorinBoardType masterType)
    {
        boards[0].externalTrigger = ExternalTriggerPosEdge;
        boards[1].operationMode = OperationModeMaster;
        boards[2].externalTrigger = ExternalTriggerPosEdge;
        setUpBoards({TAT_CAN, masterType, TAT_CAN});
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with
        // boards that are not all prepared.
        for (int board = 0; board < 3; ++board)
            ASSERT_EQ(system->prepareAcquisition(board), ApiSuccess);
    }
};

TEST_F(QorinSystemSimStartTest, MasterStartsItsFollowersAndWritesTheStartSecond)
{
    useScriptedAcquisition();
    struct Case {
        QorinBoardType masterType;
        uint32_t startSecond;
    };
    // A CAN master gets the clock's second written to its register; a CAN-FD master leaves it at
    // 0.
    for (const Case& c : {Case {TAT_CAN, 1700000123}, Case {TAT_CAN_FD, 0}}) {
        setUpMasterWithFollowers(c.masterType);
        // The boards are set up anew for each case, but the log is shared, and the first round
        // ends with a stopAll entry.
        acq->log.clear();
        EXPECT_EQ(system->startAcquisition(1), ApiSuccess);
        for (int board = 0; board < 3; ++board) {
            EXPECT_EQ(state(board), QorinAcqSM::Running) << board;
            EXPECT_TRUE(boards[board].acqRunning);
        }
        EXPECT_EQ(acq->boards[0].role, 1u);
        EXPECT_EQ(acq->boards[1].role, 0u);
        EXPECT_EQ(acq->boards[2].role, 1u);
        EXPECT_EQ(acq->masterBoard, 1u);
        // One synchronized start naming the master covers the three boards; there is no separate
        // start per board.
        EXPECT_EQ(acq->log, (std::vector<std::string> {"startSynchronized 1"}));
        EXPECT_EQ(read(1, 1, 0xC10), c.startSecond);

        EXPECT_EQ(system->stopAcquisition(1), ApiSuccess);
        for (int board = 0; board < 3; ++board) {
            EXPECT_EQ(state(board), QorinAcqSM::Idle) << board;
            EXPECT_FALSE(boards[board].acqRunning);
        }
        EXPECT_EQ(acq->log.back(), "stopAll");
    }
}

TEST_F(QorinSystemSimStartTest, FollowerThatIsNotSyncedStaysOut)
{
    // Board 0 would follow, but it is not prepared below and so is not synced when the other board
    // starts.
    boards[0].externalTrigger = ExternalTriggerPosEdge;
    boards[1].timingMode = true;
    setUpBoards({TAT_CAN, TAT_TIMING});
    ASSERT_EQ(system->prepareAcquisition(1), ApiSuccess);
    EXPECT_EQ(system->startAcquisition(1), ApiSuccess);
    EXPECT_EQ(state(0), QorinAcqSM::Idle);
    EXPECT_EQ(state(1), QorinAcqSM::Running);
    EXPECT_EQ(read(1, 1, 0xC10), 1700000123u);
}

TEST_F(QorinSystemSimStartTest, UnpreparedMasterStartsOnlyItsFollowers)
{
    useScriptedAcquisition();
    setUpMasterWithFollowers(TAT_CAN);
    // Stopping the master takes all three boards back to Idle. The followers are then prepared
    // again, and the master is left out.
    ASSERT_EQ(system->stopAcquisition(1), ApiSuccess);
    ASSERT_EQ(system->prepareAcquisition(0), ApiSuccess);
    ASSERT_EQ(system->prepareAcquisition(2), ApiSuccess);
    // A marker value: the 0 read later shows that the start cleared the register and did not
    // merely leave it alone.
    system->registerWrite(1, 1, 0xC10, 99);

    EXPECT_EQ(system->startAcquisition(1), ApiSuccess);
    EXPECT_EQ(state(0), QorinAcqSM::Running);
    EXPECT_EQ(state(1), QorinAcqSM::Idle);
    EXPECT_EQ(state(2), QorinAcqSM::Running);
    EXPECT_EQ(read(1, 1, 0xC10), 0u);
    // The entry comes from the stop above. With the master unprepared, the start reaches the
    // followers' states but adds no call to the acquisition.
    EXPECT_EQ(acq->log, (std::vector<std::string> {"stopAll"}));
}

TEST_F(QorinSystemSimStartTest, SlaveBoards)
{
    useScriptedAcquisition();
    boards[0].externalTrigger = ExternalTriggerNegEdge;
    setUpBoards({TAT_CAN, TAT_CAN});
    for (int board = 0; board < 2; ++board)
        ASSERT_EQ(system->prepareAcquisition(board), ApiSuccess);

    EXPECT_EQ(system->startAcquisition(0), ApiSuccess);
    // A board with an external trigger does not run on its own start. It stays Synced, and the
    // stop below does not change that either.
    EXPECT_EQ(state(0), QorinAcqSM::Synced);
    EXPECT_TRUE(acq->log.empty());
    EXPECT_EQ(system->stopAcquisition(0), ApiSuccess);
    EXPECT_EQ(state(0), QorinAcqSM::Synced);

    EXPECT_EQ(system->startAcquisition(1), ApiSuccess);
    EXPECT_EQ(state(1), QorinAcqSM::Running);
    EXPECT_EQ(acq->boards[1].role, 1u);
    // A second start of a running board is refused and adds nothing to the log.
    EXPECT_EQ(system->startAcquisition(1), ApiFailed);
    EXPECT_EQ(system->stopAcquisition(1), ApiSuccess);
    // Both calls on board 0 answered success, yet none of them appears here.
    EXPECT_EQ(acq->log, (std::vector<std::string> {"start 1", "stop 1"}));
}

} // namespace qorin_system_sim_start_test
