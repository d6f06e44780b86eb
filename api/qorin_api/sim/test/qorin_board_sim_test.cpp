/*
 * Checks one simulated board through the calls an application makes: register access, DMA set-up,
 * sample counts, waits, output commits, and acquisition start and stop. A typical test fills the
 * fake data in boards, calls setUpBoards and drives system, while getBoardSim gives access to
 * state the calls do not return. Tests that need fixed answers from the acquisition side call
 * useScriptedAcquisition before setUpBoards and then set them through acq; the others run against
 * the fixture's regular one. Time passes where a test advances nowUs, and waiting is judged by the
 * list recordedSleeps returns.
 */
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "testing/forked_child_mappings.h"

#include <stdexcept>
#include <tuple>
#include <vector>

namespace qorin_board_sim_test {

using sim::QorinBoardSim;
using sim_test::recordedSleeps;

class QorinBoardSimTest : public sim_test::SimSystemTest {};

TEST_F(QorinBoardSimTest, IdentityRegistersFromTheSimulationRecord)
{
    // Both boards get the same FeatureSet, so a difference at offset 0xC can come only from the
    // model or revision.
    for (const auto& [board, baseModel, revision] : {std::tuple<int, uint32_t, uint32_t> {0, 0x02000006, 0x00010203},
                                                     std::tuple<int, uint32_t, uint32_t> {1, 0x0200000B, 7}}) {
        boards[board].simulationInfo.BaseModel = baseModel;
        boards[board].simulationInfo.FWRevision = revision;
        boards[board].simulationInfo.FeatureSet = 0x12345678;
    }
    setUpBoards({TAT_8652_DSTG, TAT_8652_DSTG});

    EXPECT_EQ(read(0, 1, 0x0), 0x02000006u);
    EXPECT_EQ(read(0, 1, 0x4), 0x00010203u);
    // Just the low 16 bits of FeatureSet show: 0x12345678 reads as 0x5678. Board 1 holds the same
    // value but reads 0 there.
    EXPECT_EQ(read(0, 1, 0xC), 0x5678u);
    EXPECT_EQ(read(1, 1, 0x0), 0x0200000Bu);
    EXPECT_EQ(read(1, 1, 0xC), 0u);
}

TEST_F(QorinBoardSimTest, RegistersAnswerOnlyWhileOpen)
{
    // setupBoards is called directly here because this test needs the board still closed.
    boards[0].type = TAT_CAN;
    ASSERT_TRUE(system->setupBoards(1));
    uint32_t value = 5;
    EXPECT_EQ(system->registerRead(0, 1, 0x4, value), ApiFailed);
    EXPECT_EQ(system->registerWrite(0, 1, 0x4, 1), ApiFailed);
    // A refused read leaves the caller's variable as it was, so the 5 survives.
    EXPECT_EQ(value, 5u);

    system->deviceOpen(0);
    EXPECT_EQ(system->registerWrite(0, 1, 0x100, 0xAB), ApiSuccess);
    EXPECT_EQ(read(0, 1, 0x100), 0xABu);
    system->deviceClose(0);
    EXPECT_EQ(system->registerRead(0, 1, 0x100, value), ApiFailed);
}

TEST_F(QorinBoardSimTest, RegistersThatDoNotExistAnswerSuccessAndNothing)
{
    setUpBoards({TAT_CAN});
    struct Case {
        uint32_t bar, offset;
        bool exists;
    };
    // Bar 2 pins the exact end of a range: 0x151 keeps what is written, 0x152 does not.
    for (const Case& c : {Case {0, 0, false}, Case {2, 0x151, true}, Case {2, 0x152, false}, Case {1, 0xB000, false},
                          Case {7, 0, false}}) {
        EXPECT_EQ(system->registerWrite(0, c.bar, c.offset, 0x5A), ApiSuccess);
        // Starts at 1, which differs from both 0 and 0x5A, so a read that stores nothing can be
        // told from one that stores zero.
        uint32_t value = 1;
        EXPECT_EQ(system->registerRead(0, c.bar, c.offset, value), ApiSuccess);
        EXPECT_EQ(value, c.exists ? 0x5Au : 1u) << c.bar << "/" << std::hex << c.offset;
    }
}

TEST_F(QorinBoardSimTest, SampleCountRegisterKeepsTheLastCountRead)
{
    useScriptedAcquisition();
    // The register counts conversions, not scans: 10 scans with factor 3 read as 30.
    boards[0].rates[0] = {.rate = 1000.0F, .resolution = 0, .factor = 3};
    setUpBoards({TAT_CAN});
    acq->boards[0].samplesSinceStart = 10;
    EXPECT_EQ(read(0, 1, 0x18), 30u);
    acq->boards[0].samplesSinceStart = 20;
    uint32_t raw = 0;
    // Reading the bars directly bypasses the refresh that registerRead performs. The scan count is
    // already 20, yet the stored 30 from the previous read comes back.
    ASSERT_TRUE(system->getBoardSim(0).bars().readRegister(1, 0x18, raw, true));
    EXPECT_EQ(raw, 30u);

    // A factor of 0 counts as 1, so 20 scans read as 20 and not as 0.
    boards[0].rates[0].factor = 0;
    EXPECT_EQ(read(0, 1, 0x18), 20u);

    // An 86XX board's converters at 2000 times 1 kS/s pass the register's 32 bits after 36
    // minutes: it holds the low 32 bits of the converter count.
    boards[0].rates[0].factor = 2000;
    // 2147484 * 2000 is 4294968000, which is 704 more than 2^32.
    acq->boards[0].samplesSinceStart = 2147484;
    EXPECT_EQ(read(0, 1, 0x18), 704u);
    // The 2^32 part vanishes modulo 2^32 after multiplying, which leaves 3 * 2000 = 6000.
    acq->boards[0].samplesSinceStart = (uint64_t {1} << 32) + 3;
    EXPECT_EQ(read(0, 1, 0x18), 6000u) << "a count of scans beyond 32 bits";
}

TEST_F(QorinBoardSimTest, InitNeedsSystemAndBoard)
{
    QorinBoardSim board;
    EXPECT_FALSE(board.init(0, nullptr));
    EXPECT_THROW(board.init(9, system), std::out_of_range);
    // The board access is shared beyond this test, so the previous one is kept and put back below.
    // The checks in between are EXPECT, not ASSERT, because an ASSERT that failed would return
    // before the restore.
    IfBoardAccess* previous = setBoardAccess(nullptr);
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW checks the type alone; the inner catch compares the message and
                // rethrows so that both are checked.
                board.init(0, system);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Singleton not instantiated");
                throw;
            }
        },
        std::runtime_error);
    setBoardAccess(previous);
}

TEST_F(QorinBoardSimTest, DmaSequenceOfBufferZero)
{
    useScriptedAcquisition();
    setUpBoards({TAT_CAN});
    QorinBoardSim& board = system->getBoardSim(0);
    // Before a buffer is initialised, start and open are both refused, each with its own code.
    // Buffer 2 fails differently again, since the board has buffers 0 and 1.
    EXPECT_EQ(system->dmaStart(0, 0), ApiFixmeError);
    EXPECT_EQ(system->dmaOpen(0, 0), ApiMemoryError);
    EXPECT_EQ(system->dmaOpen(0, 2), ApiFailed);

    // 4 bytes * 8 scans * 2 blocks make 64 bytes. The 0xEE filling makes it visible that
    // dmaBufferInit clears the caller's memory.
    std::vector<uint8_t> memory(4 * 8 * 2, 0xEE);
    EXPECT_EQ(system->dmaBufferInit(0, 0, memory.data(), 4, 8, 2), ApiSuccess);
    EXPECT_STREQ(board.dma().stateName(), "configuring");
    EXPECT_EQ(memory, std::vector<uint8_t>(64, 0));
    // The acquisition side is given the board's own buffer object, not a copy, so both sides see
    // the same fill level.
    EXPECT_EQ(acq->boards[0].buffer, &board.getMeasurementBuffer(0));

    EXPECT_EQ(system->dmaOpen(0, 0), ApiSuccess);
    // A second open without a close in between is refused.
    EXPECT_EQ(system->dmaOpen(0, 0), ApiMemoryError);
    EXPECT_EQ(system->dmaStart(0, 0), ApiSuccess);
    EXPECT_STREQ(board.dma().stateName(), "running_usermem");
    // Closing goes back to configuring, not to init, so the buffer remains set up and dmaBufferGet
    // below still finds it.
    EXPECT_EQ(system->dmaClose(0, 0), ApiSuccess);
    EXPECT_STREQ(board.dma().stateName(), "configuring");
    // Buffer 1 was never initialised here, yet close and start answer success for it.
    EXPECT_EQ(system->dmaClose(0, 1), ApiSuccess);
    EXPECT_EQ(system->dmaStart(0, 1), ApiSuccess);

    uint8_t* address = nullptr;
    uint32_t elementSize = 0, perBlock = 0, blocks = 0;
    EXPECT_EQ(system->dmaBufferGet(0, 0, address, elementSize, perBlock, blocks), ApiSuccess);
    EXPECT_EQ(address, memory.data());
    EXPECT_EQ(elementSize, 4u);
    EXPECT_EQ(perBlock, 8u);
    EXPECT_EQ(blocks, 2u);
    EXPECT_EQ(system->dmaBufferGet(0, 2, address, elementSize, perBlock, blocks), ApiFailed);
}

TEST_F(QorinBoardSimTest, BufferOneInitConfiguresTheStateMachineToo)
{
    useScriptedAcquisition();
    // The fraction is cut off, not rounded: 2500.7 arrives at the acquisition side as 2500.
    boards[0].rates[0].rate = 2500.7F;
    setUpBoards({TAT_CAN});
    std::vector<uint8_t> memory(16);
    EXPECT_EQ(system->dmaBufferInit(0, 1, memory.data(), 4, 2, 2), ApiSuccess);
    EXPECT_STREQ(system->getBoardSim(0).dma().stateName(), "configuring");
    EXPECT_EQ(acq->boards[0].rate, 2500u);
    // Only buffer 0 receives acquired samples, so initialising buffer 1 hands no buffer to the
    // acquisition side.
    EXPECT_EQ(acq->boards[0].buffer, nullptr);
}

TEST_F(QorinBoardSimTest, BufferInitRefusesWhatDoesNotFit)
{
    setUpBoards({TAT_CAN});
    std::vector<uint8_t> memory(16);
    // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits. The next size, 0x80000000, is
    // one more than a signed 32-bit integer can hold.
    EXPECT_EQ(system->dmaBufferInit(0, 0, memory.data(), 0x10000, 0x10000, 2), ApiFailed);
    EXPECT_EQ(system->dmaBufferInit(0, 0, memory.data(), 0x80000000u, 1, 1), ApiFailed);
    EXPECT_EQ(system->dmaBufferInit(0, 2, memory.data(), 4, 1, 1), ApiFailed);
    // The refusals leave the state machine alone; a state of configuring would claim a buffer that
    // was not attached.
    EXPECT_STREQ(system->getBoardSim(0).dma().stateName(), "init");
}

TEST_F(QorinBoardSimTest, AvailableSamples)
{
    useScriptedAcquisition();
    setUpBoards({TAT_CAN});
    QorinBoardSim& board = system->getBoardSim(0);
    // The 9 is a marker: without a running acquisition it is overwritten with 0, whereas the query
    // for buffer 1 further down leaves it alone.
    uint32_t count = 9;
    EXPECT_EQ(system->getAvailSampleCount(0, 0, count), ApiSuccess);
    EXPECT_EQ(count, 0u);

    board.acq().setState(sim::QorinAcqSM::Running);
    acq->boards[0].running = true;
    acq->boards[0].unfreed = 12;
    count = 9;
    EXPECT_EQ(system->getAvailSampleCount(0, 1, count), ApiSuccess);
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(system->getAvailSampleCount(0, 0, count), ApiSuccess);
    EXPECT_EQ(count, 12u);

    EXPECT_EQ(system->setFreeSampleCount(0, 1, 2), ApiFailed);
    // Freeing more than is waiting is refused as a whole: 13 of 12 frees nothing, so the valid
    // request for 2 leaves 10.
    EXPECT_EQ(system->setFreeSampleCount(0, 0, 13), ApiFailed);
    EXPECT_EQ(system->setFreeSampleCount(0, 0, 2), ApiSuccess);
    EXPECT_EQ(acq->boards[0].unfreed, 10u);

    struct Case {
        uint32_t errorState;
        uint32_t answer;
    };
    // Error state 1 has its own answer; the other values tried share one.
    for (const Case& c : {Case {1, ApiOverwrite}, Case {2, ApiFixmeError}, Case {9, ApiFixmeError}}) {
        acq->boards[0].errorState = c.errorState;
        EXPECT_EQ(system->getAvailSampleCount(0, 0, count), c.answer) << c.errorState;
    }
}

TEST_F(QorinBoardSimTest, AvailableSamplesFollowTheAcquisitionClock)
{
    // The regular acquisition side runs here. At 1000 samples per second, each 1000 us on nowUs
    // produce one sample.
    boards[0].rates[0].rate = 1000.0F;
    setUpBoards({TAT_CAN});
    std::vector<uint8_t> memory(4 * 8 * 4);
    ASSERT_EQ(system->dmaBufferInit(0, 0, memory.data(), 4, 8, 4), ApiSuccess);
    system->getBoardSim(0).acq().setState(sim::QorinAcqSM::Running);
    ASSERT_TRUE(system->getAcqSystem().start(0));

    uint32_t count = 9;
    nowUs += 20000; // two whole blocks and four samples
    EXPECT_EQ(system->getAvailSampleCount(0, 0, count), ApiSuccess);
    // Samples are reported in whole blocks of 8, so 20 elapsed samples count as 16.
    EXPECT_EQ(count, 16u);
    EXPECT_EQ(system->setFreeSampleCount(0, 0, 17), ApiFailed);
    EXPECT_EQ(system->setFreeSampleCount(0, 0, 10), ApiSuccess);
    // Sample 24 completes the third block: the 6 left after freeing 10 of 16, plus 8, make 14.
    nowUs += 4000;
    EXPECT_EQ(system->getAvailSampleCount(0, 0, count), ApiSuccess);
    EXPECT_EQ(count, 14u);
    // More than the ring holds beside what is not freed: an overrun that stays.
    nowUs += 1000000;
    EXPECT_EQ(system->getAvailSampleCount(0, 0, count), ApiOverwrite);
    // Freeing still works after the overrun, but making room does not clear the error.
    EXPECT_EQ(system->setFreeSampleCount(0, 0, 14), ApiSuccess);
    EXPECT_EQ(system->getAvailSampleCount(0, 0, count), ApiOverwrite);
}

TEST_F(QorinBoardSimTest, WaitForSamplesSleepsUntilABlockIsDue)
{
    useScriptedAcquisition();
    boards[0].rates[0].rate = 1000.0F;
    setUpBoards({TAT_CAN});
    std::vector<uint8_t> memory(4 * 8 * 2);
    ASSERT_EQ(system->dmaBufferInit(0, 0, memory.data(), 4, 8, 2), ApiSuccess);
    acq->boards[0].running = true;
    // The successive passes see 0, 6 and 8 samples due. At 1 kS/s the block of 8 is first 8 ms and
    // then 2 ms away, and the third pass finds it complete without sleeping.
    acq->boards[0].due = {0, 6, 8};
    acq->boards[0].unfreed = 8;

    uint32_t count = 77;
    EXPECT_EQ(system->waitAvailSampleCount(0, 0, count), ApiSuccess);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(recordedSleeps(), (std::vector<uint32_t> {8, 2}));

    count = 77;
    EXPECT_EQ(system->waitAvailSampleCount(0, 1, count), ApiSuccess);
    EXPECT_EQ(count, 0u);
}

TEST_F(QorinBoardSimTest, WaitForSamplesGivesUpAfterNineteenPasses)
{
    useScriptedAcquisition();
    struct Case {
        float rate;
        uint32_t sleep;
    };
    // The sleep is the time one block of 8 takes, in milliseconds and at least 1: 80 at 100
    // samples per second, while 1 MS/s and an unset rate both end at 1.
    for (const Case& c : {Case {0.0F, 1}, Case {1.0e6F, 1}, Case {100.0F, 80}}) {
        boards[0].rates[0].rate = c.rate;
        setUpBoards({TAT_CAN});
        std::vector<uint8_t> memory(4 * 8 * 2);
        ASSERT_EQ(system->dmaBufferInit(0, 0, memory.data(), 4, 8, 2), ApiSuccess);
        acq->boards[0].running = true;
        // The list of sleeps grows over the whole test, so each case has to start with it empty.
        recordedSleeps().clear();
        uint32_t count = 77;
        // Running out of passes is not an error: the answer is success with a count of 0, and
        // callers have to look at the count.
        EXPECT_EQ(system->waitAvailSampleCount(0, 0, count), ApiSuccess);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(recordedSleeps(), std::vector<uint32_t>(19, c.sleep)) << c.rate;
    }

    acq->boards[0].running = false;
    acq->boards[0].errorState = 1;
    uint32_t count = 0;
    EXPECT_EQ(system->waitAvailSampleCount(0, 0, count), ApiOverwrite);
}

TEST_F(QorinBoardSimTest, FreeBufferMemory)
{
    // Buffer 1 takes its pace from rates[1], not from rates[0].
    boards[0].rates[1].rate = 1000.0F;
    setUpBoards({TAT_CAN});
    std::vector<uint8_t> memory(4 * 4 * 2);
    ASSERT_EQ(system->dmaBufferInit(0, 1, memory.data(), 4, 4, 2), ApiSuccess);

    uint32_t free = 0;
    EXPECT_EQ(system->getBufferFreeMem(0, 1, free), ApiSuccess);
    EXPECT_EQ(free, 8u);
    // The value passed in matters: with 1 the wait fails although all 8 scans are free, with 0 it
    // succeeds.
    free = 1;
    EXPECT_EQ(system->waitBufferFreeMem(0, 1, free), ApiFailed);
    free = 0;
    EXPECT_EQ(system->waitBufferFreeMem(0, 1, free), ApiSuccess);
    EXPECT_EQ(free, 8u);

    // Six of 8 scans filled leave 2 free, two short of a block of 4, which is 2 ms at 1 kS/s.
    // Nothing drains the buffer, so the wait gives up after 19 sleeps.
    system->getBoardSim(0).getMeasurementBuffer(1).advanceWrite(6);
    free = 0;
    EXPECT_EQ(system->waitBufferFreeMem(0, 1, free), ApiFailed);
    EXPECT_EQ(recordedSleeps(), std::vector<uint32_t>(19, 2));

    // While acquiring, an output buffer without data is an underrun.
    boards[0].acqRunning = true;
    EXPECT_EQ(system->getBufferFreeMem(0, 1, free), ApiOverwrite);
    // The free count is still delivered along with the error answer.
    EXPECT_EQ(free, 2u);
    free = 0;
    EXPECT_EQ(system->waitBufferFreeMem(0, 1, free), ApiOverwrite);
}

TEST_F(QorinBoardSimTest, OutputSamplesMoveIntoTheOutputArea)
{
    setUpBoards({TAT_47XX_AO, TAT_CAN});
    uint32_t size = 0;
    EXPECT_EQ(system->getBoardMemSize(0, 1, size), ApiSuccess);
    EXPECT_EQ(size, 0x10000000u);
    EXPECT_EQ(system->getBoardMemSize(1, 1, size), ApiSuccess);
    EXPECT_EQ(size, 0u);

    std::vector<uint32_t> samples(2 * 4);
    ASSERT_EQ(system->dmaBufferInit(0, 1, reinterpret_cast<uint8_t*>(samples.data()), 4, 2, 4), ApiSuccess);
    acq_sim::MeasurementBuffer& output = system->getBoardSim(0).getOutputBuffer();
    EXPECT_EQ(output.scanSize(), 4u);
    // The output area copies the DMA buffer's layout: 2 scans of 4 bytes make blocks of 8 bytes,
    // and the whole area is divided into them.
    EXPECT_EQ(output.blockCount(), 0x10000000u / 8);

    // The ring points into this vector's storage. Eight values fit the existing capacity; a longer
    // list could reallocate and leave the ring with a stale pointer.
    samples = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(system->commitOutputSamples(0, 1, 9), ApiOverwrite);
    // Neither buffer 0 nor a count of 0 moves anything, and committing 0 must not make the ring
    // look full.
    EXPECT_EQ(system->commitOutputSamples(0, 0, 3), ApiSuccess);
    EXPECT_EQ(system->commitOutputSamples(0, 1, 0), ApiSuccess);
    EXPECT_TRUE(system->getBoardSim(0).getMeasurementBuffer(1).notFull());
    EXPECT_EQ(system->commitOutputSamples(0, 1, 3), ApiSuccess);

    uint32_t free = 0;
    EXPECT_EQ(system->getBoardFreeMem(0, 1, free), ApiSuccess);
    // Three scans of 4 bytes take 12 bytes of the area, and the buffer they came from is empty
    // again.
    EXPECT_EQ(free, 0x10000000u - 12);
    const auto* written = reinterpret_cast<const uint32_t*>(output.data());
    EXPECT_EQ(std::vector<uint32_t>(written, written + 4), (std::vector<uint32_t> {1, 2, 3, 0}));
    EXPECT_EQ(system->getBoardSim(0).getMeasurementBuffer(1).filledScans(), 0u);
    EXPECT_EQ(qn_testing::mappedInForkedChild(output.data()), false) << "a fork copies nothing of the area";
}

TEST_F(QorinBoardSimTest, StartAndStopMoveStateAndRunningFlag)
{
    useScriptedAcquisition();
    boards[0].simulationInfo.CANReplayIndex = 5;
    boards[0].simulationInfo.CANReplayTimeOffset = 1.5;
    setUpBoards({TAT_CAN});
    QorinBoardSim& board = system->getBoardSim(0);

    // The running flag follows the request, not its result: an unprepared start fails and never
    // reaches the acquisition side, but acqRunning is set.
    EXPECT_EQ(board.startAcquisition(), ApiFailed);
    EXPECT_TRUE(boards[0].acqRunning);
    EXPECT_TRUE(acq->log.empty());

    EXPECT_EQ(board.prepareAcquisition(), ApiSuccess);
    // dmaBuffer0Enabled is not set yet, so preparing moves the state without preparing the
    // acquisition side. The end of the test shows the other case.
    EXPECT_FALSE(acq->boards[0].prepared);
    EXPECT_EQ(board.startAcquisition(), ApiSuccess);
    // A start rewinds the CAN replay, so the 5 and 1.5 set above must be gone.
    EXPECT_EQ(boards[0].simulationInfo.CANReplayIndex, 0);
    EXPECT_EQ(boards[0].simulationInfo.CANReplayTimeOffset, 0.0);
    EXPECT_EQ(board.acq().getState(), sim::QorinAcqSM::Running);
    EXPECT_EQ(board.prepareAcquisition(), ApiFixmeError);

    EXPECT_EQ(board.stopAcquisition(), ApiSuccess);
    EXPECT_FALSE(boards[0].acqRunning);
    // Only the state is handled here: the log below still holds a single stop.
    EXPECT_EQ(board.stopAcquisitionStateOnly(), ApiSuccess);
    EXPECT_EQ(acq->log, (std::vector<std::string> {"start 0", "stop 0"}));

    board.acq().setState(sim::QorinAcqSM::Error);
    boards[0].acqRunning = true;
    // Stopping from the error state fails, but the running flag is cleared all the same.
    EXPECT_EQ(board.stopAcquisition(), ApiFailed);
    EXPECT_FALSE(boards[0].acqRunning);

    boards[0].dmaBuffer0Enabled = 1;
    board.acq().setState(sim::QorinAcqSM::Idle);
    EXPECT_EQ(board.prepareAcquisition(), ApiSuccess);
    EXPECT_TRUE(acq->boards[0].prepared);
}

} // namespace qorin_board_sim_test
