/*
 * Drives the acquisition state machine of a simulated board from two sides: directly, through
 * sync, start, stop and setState, and indirectly, through writes to the board's status and control
 * registers. The state is mirrored into bits of the status register, so most tests check both the
 * state and the register read back. Register effects can depend on the value written before, so
 * the order of the writes within a test matters.
 */
#include "qorin_api/sim/test/sim_test_fixture.h"

namespace qorin_acq_sm_test {

using sim::QorinAcqSM;

class QorinAcqSMTest : public sim_test::SimSystemTest {
protected:
    // Board 0 and board 1 differ in type, which the control word test needs, and the second board
    // also shows that state is kept per board.
    void SetUp() override { setUpBoards({TAT_8652_V, TAT_8652_MULTI}); }

    QorinAcqSM& acqSM(int board = 0) { return system->getBoardSim(board).acq(); }
    uint32_t status(int board = 0) { return read(board, 1, QorinAcqSM::statusRegister); }
};

TEST_F(QorinAcqSMTest, TransitionTable)
{
    struct Case {
        const char* operation;
        uint32_t (QorinAcqSM::*call)();
        int32_t from, to;
        uint32_t answer;
    };
    // The answer 772 comes with a refused call, and the state then stays as it was. The answer 512
    // does not prove a change: sync from 1, stop from 0 and start from the unlisted state 7 all
    // answer 512 and leave the state alone.
    const Case cases[] = {
        {"sync", &QorinAcqSM::sync, 0, 1, 512},    {"sync", &QorinAcqSM::sync, 3, 3, 772},
        {"sync", &QorinAcqSM::sync, -1, -1, 772},  {"sync", &QorinAcqSM::sync, 1, 1, 512},
        {"sync", &QorinAcqSM::sync, 2, 2, 512},    {"start", &QorinAcqSM::start, 1, 3, 512},
        {"start", &QorinAcqSM::start, 0, 0, 772},  {"start", &QorinAcqSM::start, 3, 3, 772},
        {"start", &QorinAcqSM::start, -1, -1, 772}, {"start", &QorinAcqSM::start, 7, 7, 512},
        {"stop", &QorinAcqSM::stop, 1, 0, 512},    {"stop", &QorinAcqSM::stop, 3, 0, 512},
        {"stop", &QorinAcqSM::stop, -1, -1, 772},  {"stop", &QorinAcqSM::stop, 0, 0, 512},
        {"stop", &QorinAcqSM::stop, 2, 2, 512},
    };
    for (const Case& c : cases) {
        // Forces the starting state, so no row depends on the one before it.
        acqSM().setState(c.from);
        EXPECT_EQ((acqSM().*c.call)(), c.answer) << c.operation << " from " << c.from;
        EXPECT_EQ(acqSM().getState(), c.to) << c.operation << " from " << c.from;
    }
}

TEST_F(QorinAcqSMTest, StateMirroredIntoStatusBits)
{
    struct Case {
        int32_t state;
        uint32_t bits;
        const char* name;
    };
    for (const Case& c : {Case {0, 0, "eACQState_Idle"}, Case {1, 0x01000000, "eACQState_Synced"},
                          Case {3, 0x03000000, "eACQState_Running"}, Case {-1, 0, "eACQState_Error"},
                          Case {2, 0, "uknown state"}}) {
        // Bit 26 lies in the state field and bit 0 outside it. setState must replace the whole
        // field and keep the rest: state 3 turns 0x04000001 into 0x03000001. States -1 and 2 leave
        // the field zero, the same as idle.
        system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0x04000001);
        acqSM().setState(c.state);
        EXPECT_EQ(status(), 0x00000001u | c.bits) << c.name;
        EXPECT_STREQ(acqSM().stateName(), c.name);
    }
}

TEST_F(QorinAcqSMTest, StatusBit9ForcesRunning)
{
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Idle);
    system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0x200);
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Running);
    // The written bit 9 stays and the running state is added above it: 0x200 | 0x03000000.
    EXPECT_EQ(status(), 0x03000200u);
    // The other board's state machine is its own.
    EXPECT_EQ(acqSM(1).getState(), QorinAcqSM::Idle);
}

TEST_F(QorinAcqSMTest, ControlBit8StopsUnlessStatusForcesRunning)
{
    acqSM().setState(QorinAcqSM::Running);
    system->registerWrite(0, 1, QorinAcqSM::controlRegister, 0x100);
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Idle);
    EXPECT_EQ(status() & 0x07000000, 0u);
    EXPECT_EQ(read(0, 1, QorinAcqSM::controlRegister), 0x100u);

    // Bit 9 of the status register is now held, so the control write that follows, though it has
    // bit 8 set, must not stop the board.
    system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0x200);
    system->registerWrite(0, 1, QorinAcqSM::controlRegister, 0x101);
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Running);
    EXPECT_EQ(status() & 0x07000000, 0x03000000u);

    // Releases the forced state first; otherwise the last check would not show what the control
    // word does by itself. 0xFF sets all the bits below bit 8, and none of them may stop the
    // board.
    system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0);
    acqSM().setState(QorinAcqSM::Synced);
    system->registerWrite(0, 1, QorinAcqSM::controlRegister, 0xFF);
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Synced);
}

TEST_F(QorinAcqSMTest, Bit28OfControlWordClearedOnlyOn8652V)
{
    system->registerWrite(0, 1, QorinAcqSM::maskedControlRegister, 0xFFFFFFFF);
    system->registerWrite(1, 1, QorinAcqSM::maskedControlRegister, 0xFFFFFFFF);
    // 0xFFFFFFFF without bit 28 is 0xEFFFFFFF.
    EXPECT_EQ(read(0, 1, QorinAcqSM::maskedControlRegister), 0xEFFFFFFFu);
    EXPECT_EQ(read(1, 1, QorinAcqSM::maskedControlRegister), 0xFFFFFFFFu);
}

TEST_F(QorinAcqSMTest, StatusStartBitSyncsAnIdleBoardAndClearingTheHoldingBitsStopsIt)
{
    struct Step {
        uint32_t written;
        int32_t state;
    };
    // Start, force, release the start bit with the forced bit held, then release both.
    const Step forced[] = {{0x100, QorinAcqSM::Synced}, {0x300, QorinAcqSM::Running},
                           {0x200, QorinAcqSM::Running}, {0x000, QorinAcqSM::Idle}};
    // The steps build on each other: 0x200 keeps the board running because 0x300 came before it,
    // and 0x000 stops it because 0x200 was still held.
    for (const Step& step : forced) {
        system->registerWrite(0, 1, QorinAcqSM::statusRegister, step.written);
        EXPECT_EQ(acqSM().getState(), step.state) << std::hex << step.written;
    }
    // A board the device layer started keeps running while the start bit stays; clearing it stops.
    system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0x100);
    // The write before this only synced the board; setState takes the place of the device layer's
    // start.
    acqSM().setState(QorinAcqSM::Running);
    system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0x10F);
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Running);
    system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0x00F);
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Idle);
    EXPECT_EQ(status() & 0x07000000, 0u);
    // Writes that never held either bit leave a running board alone.
    acqSM().setState(QorinAcqSM::Running);
    // The last value written was 0x00F, so neither holding bit goes from set to clear here. It is
    // that change which stops a board, not the bits being zero.
    system->registerWrite(0, 1, QorinAcqSM::statusRegister, 0x01F);
    EXPECT_EQ(acqSM().getState(), QorinAcqSM::Running);
}

} // namespace qorin_acq_sm_test
