/*
 * Checks the simulated system's routing by board number, its simulation parameters, its start time
 * registers and its buffer positions. Boards are described in the records and then built by
 * setupBoards; the extra board, number 128, needs its own set-up call. Calls for a board that is
 * not there fall into three groups: some return ApiFailed, some return success without effect, and
 * some throw std::out_of_range. The tests fix which call belongs to which group.
 */
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <stdexcept>

namespace qorin_system_sim_test {

class QorinSystemSimTest : public sim_test::SimSystemTest {
protected:
    // On an unknown key the check fails and the returned text is empty, so the comparison in the
    // test fails as well.
    std::string parameter(const std::string& key)
    {
        std::string value;
        EXPECT_EQ(system->getSimParameter(key, value), ERR_NONE);
        return value;
    }
};

TEST_F(QorinSystemSimTest, NoBoardsButTheExtraBoardStillRouted)
{
    // Filling in the record does not make the board reachable; it still has to be set up and
    // opened below.
    boards[128].type = TAT_CAN;
    boards[128].simulationInfo.BaseModel = 0x02000009;
    ASSERT_TRUE(system->setupBoards(0));
    // The cast to a reference throws std::bad_cast if the system holds another kind of
    // acquisition. The extra board is not counted among its boards.
    EXPECT_EQ(dynamic_cast<acq_sim::AcqSystemSim&>(system->getAcqSystem()).boardCount(), 0u);
    EXPECT_EQ(parameter("SET_SAMPLE_GENERATION_METHOD"), "SAMPLE_GEN_AUTO");

    uint32_t value = 3;
    EXPECT_EQ(system->registerRead(0, 1, 0, value), ApiFailed);
    EXPECT_EQ(system->dmaOpen(0, 0), ApiFailed);
    // Opening throws where the register and DMA calls return a code, so a caller has to handle
    // both.
    EXPECT_THROW(system->deviceOpen(0), std::out_of_range);

    system->setupExtraBoard();
    system->deviceOpen(128);
    // Register 0 answers with the BaseModel from the record, which proves that the call reached
    // board 128.
    EXPECT_EQ(read(128, 1, 0), 0x02000009u);
    // The board is found, but no DMA buffer was given to it, so the answer is a memory error and
    // not ApiFailed.
    EXPECT_EQ(system->dmaOpen(128, 0), ApiMemoryError);
    EXPECT_EQ(&system->getBoardSim(128), &system->getBoardSim(128));
    EXPECT_TRUE(system->setupBoards(0));
    // Setting up the counted boards again leaves the extra board set up and open.
    EXPECT_EQ(read(128, 1, 0), 0x02000009u);
}

TEST_F(QorinSystemSimTest, ExtraBoardAnswersOnlyOnceSetUp)
{
    setUpBoards({TAT_CAN});
    uint32_t value = 0;
    EXPECT_EQ(system->registerRead(128, 1, 0, value), ApiFailed);
    // Waiting on a missing board reports success, while a register read on the same board fails.
    EXPECT_EQ(system->waitAvailSampleCount(128, 0, value), ApiSuccess);
    EXPECT_THROW(system->deviceOpen(128), std::out_of_range);
    EXPECT_THROW(system->getBoardSim(128), std::out_of_range);
}

TEST_F(QorinSystemSimTest, BoardOutOfRangeAnswers)
{
    useScriptedAcquisition();
    setUpBoards({TAT_CAN, TAT_CAN});
    uint32_t value = 0;
    uint8_t* position = nullptr;
    // The values are one below the range, the first index past the two boards, and the neighbours
    // of the extra board's number.
    for (int board : {-1, 2, 127, 129}) {
        EXPECT_EQ(system->registerRead(board, 1, 0, value), ApiFailed) << board;
        EXPECT_EQ(system->registerWrite(board, 1, 0, 0), ApiFailed);
        EXPECT_EQ(system->getAvailSampleCount(board, 0, value), ApiFailed);
        EXPECT_EQ(system->getBufferFreeMem(board, 0, value), ApiFailed);
        EXPECT_EQ(system->getBoardMemSize(board, 1, value), ApiFailed);
        EXPECT_EQ(system->getCurrentStartPosition(board, 0, position), ApiFailed);
        EXPECT_EQ(system->commitOutputSamples(board, 1, 1), ApiFailed);
        EXPECT_EQ(system->startAsyncDma(board), ApiFailed);
        EXPECT_EQ(system->waitAvailSampleCount(board, 0, value), ApiSuccess);
        // Prepare, start and stop accept any of these numbers and do nothing; the empty log at the
        // end confirms it.
        EXPECT_EQ(system->prepareAcquisition(board), ApiSuccess);
        EXPECT_EQ(system->startAcquisition(board), ApiSuccess);
        EXPECT_EQ(system->stopAcquisition(board), ApiSuccess);
        EXPECT_THROW(system->deviceOpen(board), std::out_of_range);
        EXPECT_THROW(system->deviceClose(board), std::out_of_range);
        EXPECT_THROW(system->writeStartTime(board, 1), std::out_of_range);
    }
    EXPECT_TRUE(acq->log.empty());
}

TEST_F(QorinSystemSimTest, GenerationMethodFollowsTheLargestSimType)
{
    boards[0].simulationInfo.SimType = SimTypeAuto;
    boards[1].simulationInfo.SimType = SimTypePreinitMarker;
    setUpBoards({TAT_CAN, TAT_CAN});
    // One board asks for automatic and the other for preinit with marker. The larger type decides
    // the method for the whole system.
    EXPECT_EQ(parameter("SET_SAMPLE_GENERATION_METHOD"), "SAMPLE_GEN_PREINIT");
    EXPECT_EQ(parameter("SET_SAMPLE_FREE_POLICY"), "FREE_SAMPLES_MANUALLY");
    EXPECT_EQ(parameter("SET_OVERFLOW_ERROR_POLICY"), "OVERFLOW_ERROR_CHECK");
    EXPECT_EQ(parameter("SET_SAMPLE_GENERATION_BUFFER_POLICY"), "GENERATE_WITH_TURN_AROUND");

    // The method is worked out during setupBoards, so a changed SimType has no effect until the
    // set-up runs again.
    boards[1].simulationInfo.SimType = SimTypePreinit;
    ASSERT_TRUE(system->setupBoards(2));
    EXPECT_EQ(parameter("SET_SAMPLE_GENERATION_METHOD"), "SAMPLE_GEN_PREINIT");
    boards[1].simulationInfo.SimType = SimTypeAuto;
    ASSERT_TRUE(system->setupBoards(2));
    EXPECT_EQ(parameter("SET_SAMPLE_GENERATION_METHOD"), "SAMPLE_GEN_AUTO");
}

TEST_F(QorinSystemSimTest, SimulationParameterKeyAndValueRules)
{
    setUpBoards({TAT_CAN});
    // Keys are matched without regard to case.
    EXPECT_EQ(system->setSimParameter("set_sample_free_policy", "FREE_SAMPLES_AUTO"), ERR_NONE);
    EXPECT_EQ(parameter("SET_SAMPLE_FREE_POLICY"), "FREE_SAMPLES_AUTO");
    EXPECT_EQ(system->setSimParameter("SET_SAMPLE_FREE_POLICY", "free_samples_manually"), ERR_NONE);
    // Values are matched exactly: the lower-case value is answered with ERR_NONE but changes
    // nothing. The result code alone does not prove that a value was taken.
    EXPECT_EQ(parameter("SET_SAMPLE_FREE_POLICY"), "FREE_SAMPLES_AUTO");
    EXPECT_EQ(system->setSimParameter("SET_SAMPLE_RATE", "FREE_SAMPLES_AUTO"), ERR_PARAM_INVALID);
    std::string value = "unchanged";
    EXPECT_EQ(system->getSimParameter("SET_SAMPLE_RATE", value), ERR_PARAM_INVALID);
    // A failed read does not touch the caller's string.
    EXPECT_EQ(value, "unchanged");
}

TEST_F(QorinSystemSimTest, SetUpStopsAtABoardTheBoardModelDoesNotHold)
{
    // Just one record is filled in while two boards are asked for.
    boards[0].type = TAT_CAN;
    EXPECT_THROW(system->setupBoards(2), std::out_of_range);
    uint32_t value = 0;
    EXPECT_EQ(system->registerRead(1, 1, 0, value), ApiFailed);
    // Board 0 was built before the exception and stays usable, so a failed set-up is not rolled
    // back.
    system->deviceOpen(0);
    EXPECT_EQ(system->registerRead(0, 1, 0, value), ApiSuccess);
}

TEST_F(QorinSystemSimTest, StartTimeRegisters)
{
    setUpBoards({TAT_CAN});
    // Presets the second register so that the 0 read below must come from writeStartTime.
    system->registerWrite(0, 1, 0xC18, 7);
    // The value needs 33 bits. The call returns it whole, while register 0xC10 keeps the low 32
    // bits, 0x23456789, and register 0xC18 reads 0.
    EXPECT_EQ(system->writeStartTime(0, 0x123456789), 0x123456789);
    EXPECT_EQ(read(0, 1, 0xC10), 0x23456789u);
    EXPECT_EQ(read(0, 1, 0xC18), 0u);
}

TEST_F(QorinSystemSimTest, PositionsOfBothBuffers)
{
    setUpBoards({TAT_CAN});
    // The buffers are 4 bytes per scan, 2 scans per block and 4 blocks: 4 * 2 * 4 = 32 bytes.
    std::vector<uint8_t> memory0(32);
    std::vector<uint8_t> memory1(32);
    ASSERT_EQ(system->dmaBufferInit(0, 0, memory0.data(), 4, 2, 4), ApiSuccess);
    ASSERT_EQ(system->dmaBufferInit(0, 1, memory1.data(), 4, 2, 4), ApiSuccess);
    system->getBoardSim(0).getMeasurementBuffer(1).advanceWrite(3);

    uint8_t* position = nullptr;
    // Before the start the call fails but still fills in the position, here the beginning of the
    // buffer.
    EXPECT_EQ(system->getCurrentStartPosition(0, 0, position), ApiFailed);
    EXPECT_EQ(position, memory0.data());
    system->getAcqSystem().start(0);
    system->getBoardSim(0).getMeasurementBuffer(0).advanceRead(1);
    EXPECT_EQ(system->getCurrentStartPosition(0, 0, position), ApiSuccess);
    // One scan was read, so the position moves by one scan of 4 bytes.
    EXPECT_EQ(position, memory0.data() + 4);
    EXPECT_EQ(system->getCurrentStartPosition(0, 1, position), ApiFailed);

    EXPECT_EQ(system->getWriteCursorPosition(0, 1, position), ApiSuccess);
    // Three scans were written: 3 * 4 = 12 bytes from the beginning. The write cursor can be read
    // although the start position of the same buffer was refused.
    EXPECT_EQ(position, memory1.data() + 12);
}

} // namespace qorin_system_sim_test
