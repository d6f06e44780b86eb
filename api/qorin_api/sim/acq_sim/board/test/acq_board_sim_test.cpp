#include "qorin_api/sim/acq_sim/board/test/acq_board_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace acq_board_sim_test {

using acq_board_test::AcqBoardFixture;

class AcqBoardSimTest : public AcqBoardFixture {};

TEST_F(AcqBoardSimTest, LessThanABlockDueStaysDueUntilWholeBlocksAre)
{
    setUpBoard(0, 1000, 8);
    ASSERT_TRUE(acq.start(0));
    advanceMs(3);
    EXPECT_EQ(pass(), 0u);
    EXPECT_EQ(stamps[0]->calls, 0);
    EXPECT_EQ(writeOffset(), 0u);

    advanceMs(6);
    EXPECT_EQ(due(), 9u);
    EXPECT_EQ(pass(), 8u); // two whole blocks of the nine samples
    EXPECT_EQ(stamps[0]->calls, 1);
    EXPECT_EQ(stamps[1]->scansWritten, 8);
    EXPECT_EQ(writeOffset(), 8 * scanBytes);
    // Both generators wrote their channel of the same scans, numbered from the counter.
    EXPECT_EQ(wordAt(0), 0u);
    EXPECT_EQ(wordAt(2), 0u);
    EXPECT_EQ(wordAt(7 * scanBytes), 7u);
    EXPECT_EQ(wordAt(7 * scanBytes + 2), 7u);
    EXPECT_EQ(acq.board(0)->sampleCounter(), 8u);
    EXPECT_EQ(due(), 1u); // the ninth sample is still due
    advanceMs(3);
    EXPECT_EQ(pass(), 12u);
    EXPECT_EQ(wordAt(8 * scanBytes), 8u);
}

TEST_F(AcqBoardSimTest, FractionsOfASamplePeriodCarryOver)
{
    setUpBoard(0, 3, 8); // a sample every 333.3 ms
    ASSERT_TRUE(acq.start(0));
    advanceMs(1400); // 4.2 samples: 4 written, 0.2 carried
    EXPECT_EQ(pass(), 4u);
    advanceMs(1300); // 0.2 + 3.9
    EXPECT_EQ(pass(), 8u);
    EXPECT_EQ(acq.board(0)->sampleCounter(), 8u);
}

TEST_F(AcqBoardSimTest, OverflowCheckAtExactCapacitySticksUntilTheBoardIsCreatedAnew)
{
    setUpBoard(0, 1000, 4); // 16 scans
    ASSERT_TRUE(acq.start(0));
    advanceMs(12);
    EXPECT_EQ(pass(), 12u);
    advanceMs(4); // 12 unfreed + 4 new = the whole ring
    uint32_t count = 0;
    EXPECT_FALSE(acq.generateAndCount(0, count));
    EXPECT_EQ(acq.errorState(0), 1u);
    EXPECT_EQ(writeOffset(), 12 * scanBytes);
    EXPECT_EQ(due(), 4u); // nothing written, still due

    ASSERT_TRUE(acq.freeSamples(0, 4));
    EXPECT_EQ(pass(), 12u);
    EXPECT_EQ(acq.errorState(0), 1u);
    acq.stop(0);
    acq.start(0);
    EXPECT_EQ(acq.errorState(0), 1u);
    acq.setBoardCount(2);
    EXPECT_EQ(acq.errorState(0), 0u);
    EXPECT_FALSE(acq.hasGenerator(0, 0, 0));
    EXPECT_EQ(acq.errorState(2), 2u);
}

TEST_F(AcqBoardSimTest, OverflowIgnoreWritesHalfTheRingAndDropsTheBacklog)
{
    acq.setPolicy("SET_OVERFLOW_ERROR_POLICY", "OVERFLOW_ERROR_IGNORE");
    acq.setPolicy("SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_WITH_TURN_AROUND");
    setUpBoard(0, 1000, 4);
    ASSERT_TRUE(acq.start(0));
    advanceMs(12);
    EXPECT_EQ(pass(), 12u);
    advanceMs(4); // one block due, half the ring written
    EXPECT_EQ(pass(), 8u);
    EXPECT_EQ(acq.errorState(0), 0u);
    EXPECT_EQ(acq.board(0)->sampleCounter(), 20u);
    // More was written than due: the time moves to the due time, not far past it.
    EXPECT_EQ(acq.board(0)->currentTimeUs(), nowUs.load());
    EXPECT_EQ(due(), 0u);
    advanceMs(4);
    EXPECT_EQ(due(), 4u);
}

TEST_F(AcqBoardSimTest, OverflowIgnoreOnAOneBlockRingWritesNothing)
{
    acq.setPolicy("SET_OVERFLOW_ERROR_POLICY", "OVERFLOW_ERROR_IGNORE");
    setUpBoard(0, 1000, 1);
    ASSERT_TRUE(acq.start(0));
    advanceMs(4);
    EXPECT_EQ(pass(), 0u);
    EXPECT_EQ(stamps[0]->calls, 0);
    EXPECT_EQ(acq.errorState(0), 0u);
}

TEST_F(AcqBoardSimTest, UntilBufferEndStopsAtTheEndAndGoesOnAtTheStart)
{
    setUpBoard(0, 1000, 4);
    ASSERT_TRUE(acq.start(0));
    advanceMs(12);
    EXPECT_EQ(pass(), 12u);
    ASSERT_TRUE(acq.freeSamples(0, 12));
    advanceMs(8); // two blocks due, one block to the end
    EXPECT_EQ(pass(), 4u);
    EXPECT_EQ(writeOffset(), 0u);
    EXPECT_EQ(wordAt(12 * scanBytes), 12u);
    EXPECT_EQ(due(), 4u);
    EXPECT_EQ(pass(), 8u);
    EXPECT_EQ(writeOffset(), 4 * scanBytes);
    EXPECT_EQ(wordAt(0), 16u);
}

TEST_F(AcqBoardSimTest, TurnAroundWrapsInOnePass)
{
    acq.setPolicy("SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_WITH_TURN_AROUND");
    setUpBoard(0, 1000, 4);
    ASSERT_TRUE(acq.start(0));
    advanceMs(12);
    pass();
    ASSERT_TRUE(acq.freeSamples(0, 12));
    advanceMs(8);
    EXPECT_EQ(pass(), 8u);
    EXPECT_EQ(writeOffset(), 4 * scanBytes);
    EXPECT_EQ(wordAt(0), 16u);
}

TEST_F(AcqBoardSimTest, FreeingManuallyAndAutomatically)
{
    setUpBoard(0, 1000, 4);
    ASSERT_TRUE(acq.start(0));
    advanceMs(8);
    EXPECT_EQ(pass(), 8u);
    EXPECT_EQ(readOffset(), 0u);
    EXPECT_FALSE(acq.freeSamples(0, 9));
    EXPECT_EQ(readOffset(), 0u);
    ASSERT_TRUE(acq.freeSamples(0, 5));
    EXPECT_EQ(readOffset(), 5 * scanBytes);
    advanceMs(4);
    EXPECT_EQ(pass(), 7u);
    EXPECT_EQ(readOffset(), 5 * scanBytes); // unfreed samples keep the read position

    uint8_t* address = nullptr;
    uint32_t blocks = 0;
    acq.setPolicy("SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_AUTO");
    EXPECT_FALSE(acq.freeSamples(0, 1));
    acq.stop(0);
    acq.start(0);
    advanceMs(4);
    ASSERT_TRUE(acq.generateAndGetBlock(0, address, blocks));
    // Everything older counts as consumed: the read position jumped to the block written.
    EXPECT_EQ(address, ring().data() + 12 * scanBytes);
    EXPECT_EQ(blocks, 1u);
    EXPECT_EQ(pass(), 0u); // handed out blocks count as freed
}

// A client's loop: ask what is there, read it from the read position, free it. Whatever the
// policies, it reads every sample once and in order, also when a pass writes nothing new.
TEST_F(AcqBoardSimTest, AConsumerReadsEverySampleOnceUnderEveryPolicy)
{
    const struct {
        const char* free;
        const char* overflow;
        const char* buffer;
        const char* method;
    } cases[] = {
        {"FREE_SAMPLES_MANUALLY", "OVERFLOW_ERROR_CHECK", "GENERATE_WITH_TURN_AROUND", "SAMPLE_GEN_AUTO"},
        {"FREE_SAMPLES_AUTO", "OVERFLOW_ERROR_CHECK", "GENERATE_WITH_TURN_AROUND", "SAMPLE_GEN_AUTO"},
        {"FREE_SAMPLES_AUTO", "OVERFLOW_ERROR_IGNORE", "GENERATE_WITH_TURN_AROUND", "SAMPLE_GEN_DURING_ACQ"},
        {"FREE_SAMPLES_MANUALLY", "OVERFLOW_ERROR_IGNORE", "GENERATE_UNTIL_BUFFER_END", "SAMPLE_GEN_AUTO"},
        {"FREE_SAMPLES_AUTO", "OVERFLOW_ERROR_CHECK", "GENERATE_UNTIL_BUFFER_END", "SAMPLE_GEN_AUTO"},
        {"FREE_SAMPLES_MANUALLY", "OVERFLOW_ERROR_CHECK", "GENERATE_WITH_TURN_AROUND", "SAMPLE_GEN_PREINIT"},
        {"FREE_SAMPLES_AUTO", "OVERFLOW_ERROR_CHECK", "GENERATE_WITH_TURN_AROUND", "SAMPLE_GEN_PREINIT"},
    };
    constexpr uint32_t ringScans = 4 * scansPerBlock;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.free) + " " + c.overflow + " " + c.buffer + " " + c.method);
        acq.setBoardCount(2);
        stamps.clear();
        buffers.clear();
        memory.clear();
        acq.setPolicy("SET_SAMPLE_FREE_POLICY", c.free);
        acq.setPolicy("SET_OVERFLOW_ERROR_POLICY", c.overflow);
        acq.setPolicy("SET_SAMPLE_GENERATION_BUFFER_POLICY", c.buffer);
        acq.setPolicy("SET_SAMPLE_GENERATION_METHOD", c.method);
        setUpBoard(0, 1000, 4);
        const bool pregenerated = acq.board(0)->isPregenerated();
        ASSERT_TRUE(acq.start(0));
        std::vector<uint32_t> read;
        // Steps shorter than a block make passes that write nothing.
        for (const uint64_t ms : {3, 5, 1, 8, 2, 2, 7, 4, 1, 1, 6, 3, 9, 2, 5}) {
            advanceMs(ms);
            const uint32_t count = pass();
            ASSERT_LT(count, ringScans) << "more than the ring holds";
            for (uint32_t n = 0; n < count; ++n)
                read.push_back(wordAt((readOffset() + n * scanBytes) % (ringScans * scanBytes)));
            EXPECT_EQ(acq.freeSamples(0, count), std::string(c.free) == "FREE_SAMPLES_MANUALLY") << "free " << count;
        }
        EXPECT_EQ(acq.errorState(0), 0u);
        EXPECT_EQ(read.size(), acq.board(0)->sampleCounter()) << "every sample written is read";
        std::vector<uint32_t> expected(read.size());
        for (size_t k = 0; k < expected.size(); ++k)
            expected[k] = pregenerated ? k % ringScans : k; // a pregenerated ring repeats
        EXPECT_EQ(read, expected);
    }
}

TEST_F(AcqBoardSimTest, NothingIsDueWithoutARate)
{
    setUpBoard(0, 0, 4);
    ASSERT_TRUE(acq.start(0));
    advanceMs(1000);
    EXPECT_EQ(due(), 0u);
    EXPECT_EQ(pass(), 0u);
    EXPECT_EQ(acq.samplesSinceStart(0), 0u);
}

TEST_F(AcqBoardSimTest, StoppedBoard)
{
    setUpBoard(0, 1000, 4);
    uint32_t count = 7;
    uint8_t* address = nullptr;
    EXPECT_FALSE(acq.samplesDue(0, count));
    EXPECT_FALSE(acq.generateAndCount(0, count));
    EXPECT_EQ(count, 7u);
    EXPECT_FALSE(acq.readPosition(0, address));
    EXPECT_EQ(address, ring().data());
    EXPECT_EQ(acq.acquisitionTime(0).seconds, 0);

    acq.start(0);
    advanceMs(1500);
    EXPECT_TRUE(acq.readPosition(0, address));
    const acq_sim::AcquisitionTime time = acq.acquisitionTime(0);
    EXPECT_EQ(time.seconds, 1);
    EXPECT_EQ(time.nanoseconds, 500'000'000);
    EXPECT_EQ(acq.samplesSinceStart(0), 1500u);
    acq.stop(0);
    EXPECT_FALSE(acq.samplesDue(0, count));
    EXPECT_EQ(acq.acquisitionTime(0).nanoseconds, 0);
    EXPECT_EQ(acq.samplesSinceStart(0), 1500u); // the clock stays with the board
}

TEST_F(AcqBoardSimTest, GeneratorItems)
{
    ASSERT_TRUE(acq.setScanDescriptor(0, &descriptor));
    EXPECT_NE(acq.setGenerator(0, 0, 1, "stamp"), nullptr);
    EXPECT_NE(acq.setGenerator(0, 0, 1, "Stamp"), nullptr);
    EXPECT_EQ(acq.setGenerator(0, 3, 0, "NoSuchGenerator"), nullptr);
    EXPECT_EQ(acq.setGenerator(1, 0, 0, "Stamp"), nullptr); // no scan descriptor
    EXPECT_EQ(acq.countGenerators(0, 0), 2u);
    EXPECT_TRUE(acq.hasGenerator(0, 0, 3)); // kept without a generator
    EXPECT_TRUE(acq.hasGenerator(0, 1, 0));
    EXPECT_TRUE(acq.removeGenerator(0, 1, 0));
    EXPECT_FALSE(acq.hasGenerator(0, 1, 0));
    EXPECT_TRUE(acq.removeGenerator(0, 1, 0));
    acq.clearGenerators(0);
    EXPECT_EQ(acq.countGenerators(0, 3), 0u);
    EXPECT_EQ(acq.setGenerator(9, 0, 0, "Stamp"), nullptr);
    EXPECT_FALSE(acq.removeGenerator(9, 0, 0));
}

TEST_F(AcqBoardSimTest, SamplesPerScanIsTheCommonMultipleOfTheEntryCounts)
{
    // Channel 0 with three entries (sub-samples), channel 1 with two: six samples a scan.
    descriptor.setEntries({{0, 0, 0, 0xFF, 8}, {0, 0, 8, 0xFF, 8}, {0, 0, 16, 0xFF, 8}, {0, 1, 24, 0xF, 4},
                           {0, 1, 28, 0xF, 4}});
    setUpBoard(0, 6000, 4);
    acq.start(0);
    advanceMs(4); // 24 samples: one block of four scans
    EXPECT_EQ(pass(), 4u);
    EXPECT_EQ(acq.board(0)->sampleCounter(), 24u);
    advanceMs(3); // 18 samples, less than a block of scans
    EXPECT_EQ(pass(), 4u);
    EXPECT_EQ(acq.board(0)->sampleCounter(), 24u);
}

TEST_F(AcqBoardSimTest, UnregisteredGeneratorPreventsPregeneration)
{
    acq.setPolicy("SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_PREINIT");
    ASSERT_TRUE(acq.setScanDescriptor(0, &descriptor));
    acq.setGenerator(0, 0, 5, "NoSuchGenerator");
    setUpBoard(0, 1000, 4);
    EXPECT_FALSE(acq.board(0)->isPregenerated());
    EXPECT_EQ(stamps[0]->calls, 0);
    EXPECT_FALSE(acq.board(0)->prepareGeneration());
}

TEST_F(AcqBoardSimTest, NotReadyGeneratorPreventsPregeneration)
{
    acq.setPolicy("SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_PREINIT");
    setUpBoard(0, 1000, 4);
    ASSERT_TRUE(acq.board(0)->isPregenerated());
    stamps[1]->ready = false;
    EXPECT_FALSE(acq.board(0)->prepareGeneration());
    EXPECT_FALSE(acq.board(0)->isPregenerated());
}

TEST_F(AcqBoardSimTest, PregenerationFromHalfAMillionSamplesASecond)
{
    struct Case {
        const char* method;
        uint32_t rate;
        bool pregenerated;
    };
    const Case cases[] = {
        {"SAMPLE_GEN_AUTO", 499999, false},  {"SAMPLE_GEN_AUTO", 500000, true},
        {"SAMPLE_GEN_PREINIT", 1000, true},  {"SAMPLE_GEN_DURING_ACQ", 2000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.rate));
        acq.setBoardCount(2);
        stamps.clear();
        acq.setPolicy("SET_SAMPLE_GENERATION_METHOD", c.method);
        setUpBoard(0, c.rate, 64);
        EXPECT_EQ(acq.board(0)->isPregenerated(), c.pregenerated);
        EXPECT_EQ(stamps[0]->calls, c.pregenerated ? 1 : 0);
    }
}

TEST_F(AcqBoardSimTest, PregeneratedRingIsFilledOnceAndPassesOnlyMoveThePositions)
{
    acq.setPolicy("SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_PREINIT");
    acq.setPolicy("SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_AUTO");
    setUpBoard(0, 1000, 4);
    ASSERT_TRUE(acq.board(0)->isPregenerated());
    // Before the start the generators see no clock.
    EXPECT_EQ(acq.board(0)->startTimeUs(), 0u);
    for (uint16_t scan = 0; scan < 16; ++scan) {
        EXPECT_EQ(wordAt(scan * scanBytes), scan);
        EXPECT_EQ(wordAt(scan * scanBytes + 2), scan);
    }
    EXPECT_EQ(writeOffset(), 0u);
    EXPECT_FALSE(acq.removeGenerator(0, 0, 0)); // the ring holds its samples already
    EXPECT_TRUE(acq.hasGenerator(0, 0, 0));

    acq.start(0);
    advanceMs(8);
    EXPECT_EQ(pass(), 8u);
    EXPECT_EQ(stamps[0]->calls, 1);
    EXPECT_EQ(writeOffset(), 8 * scanBytes);
    acq.clearGenerators(0);
    EXPECT_EQ(acq.countGenerators(0, 0), 0u);
}

TEST_F(AcqBoardSimTest, PassesLongerThanACachedStretchAreSplitOnlyWhenEveryGeneratorJoinsTheParts)
{
    // Board 0: both generators join split runs; board 1: one does not. 10,000 scans of 4 bytes
    // a pass: 40 kB, more than one stretch of the ring.
    acq.setPolicy("SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_DURING_ACQ");
    for (const uint32_t board : {0u, 1u}) {
        SCOPED_TRACE(board);
        setUpBoard(board, 1'000'000, 4096);
        stamps[2 * board]->joins = true;
        stamps[2 * board + 1]->joins = board == 0;
        ASSERT_TRUE(acq.start(board));
    }
    advanceMs(10);
    for (const uint32_t board : {0u, 1u}) {
        SCOPED_TRACE(board);
        EXPECT_EQ(pass(board), 10'000u);
        EXPECT_EQ(stamps[2 * board + 1]->scansWritten, 10'000);
        EXPECT_EQ(stamps[2 * board + 1]->calls, board == 0 ? 3 : 1);
        EXPECT_EQ(writeOffset(board), 10'000 * scanBytes);
        EXPECT_EQ(readOffset(board), 0u);
        EXPECT_EQ(acq.board(board)->sampleCounter(), 10'000u);
        // Every scan carries its own index on both channels, across the stretches' joins.
        for (const size_t scan : {0, 4095, 4096, 8191, 8192, 9999}) {
            EXPECT_EQ(wordAt(scan * scanBytes, board), scan);
            EXPECT_EQ(wordAt(scan * scanBytes + 2, board), scan);
        }
    }
}

TEST_F(AcqBoardSimTest, SynchronisedBoardsShareTheMastersClock)
{
    setUpBoard(0, 1000, 8);
    setUpBoard(1, 2000, 8);
    acq.setSyncRole(0, 1);
    acq.setSyncRole(1, 0);
    EXPECT_EQ(acq.masterBoard(), 1u);
    const uint64_t startUs = nowUs;
    ASSERT_TRUE(acq.startSynchronized());
    ASSERT_NE(acq.timeBase(1), nullptr);
    EXPECT_EQ(acq.timeBase(0), acq.timeBase(1));
    EXPECT_EQ(acq.board(0)->startTimeUs(), startUs);
    EXPECT_EQ(acq.board(1)->startTimeUs(), startUs);

    advanceMs(4);
    EXPECT_EQ(pass(1), 8u);
    // The member counts from the master's start on the latched shared clock.
    advanceMs(100);
    EXPECT_EQ(acq.timeBase(0)->latchedTime(), startUs + 4000);
    EXPECT_EQ(due(0), 104u);
    EXPECT_EQ(acq.timeBase(1)->latchedTime(), startUs + 104000);
    EXPECT_EQ(acq.samplesSinceStart(1), 208u);
    EXPECT_TRUE(acq.stopAll());
    uint32_t count = 0;
    EXPECT_FALSE(acq.samplesDue(1, count));
}

TEST_F(AcqBoardSimTest, MasterOutOfRangeStartsNothing)
{
    setUpBoard(0, 1000, 8);
    acq.setSyncRole(1, 0);
    acq.setBoardCount(1);
    EXPECT_TRUE(acq.startSynchronized());
    uint32_t count = 0;
    EXPECT_FALSE(acq.samplesDue(0, count));
}

} // namespace acq_board_sim_test

namespace acq_board_sim_test {

TEST(AcqBoardTimeBase, ElapsedTimeIsAnExactFractionOfTheClock)
{
    uint64_t now = 5'000'000;
    acq_sim::AcqBoardTimeBase timeBase([&now] { return now; });
    timeBase.setStartTime(now);
    ASSERT_EQ(timeBase.ticksPerSecond(), 1'000'000u);

    struct Case {
        uint64_t elapsedUs;
        uint64_t units;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, 1'000'000'000, 0},
        {1, 1'000'000'000, 1'000},
        {2'500'001, 1'000'000, 2'500'001},
        {999'999, 1, 0},
        {1'000'001, 3, 3},
        {333'333, 3, 0},
        {3'000'000, 0, 0},
        // Twelve days in nanoseconds overflow 64 bits as a product but not as a fraction.
        {1'036'800'000'000, 1'000'000'000, 1'036'800'000'000'000},
        {18'000'000'000'000, 1'000'000'000'000, 18'000'000'000'000'000'000u},
    };
    for (const Case& c : cases) {
        now = 5'000'000 + c.elapsedUs;
        EXPECT_EQ(timeBase.elapsedTime(c.units), c.expected) << c.elapsedUs << " us in 1/" << c.units;
    }
    // A clock behind the start counts nothing rather than wrapping.
    now = 4'000'000;
    EXPECT_EQ(timeBase.elapsedTime(1'000'000), 0u);
}

} // namespace acq_board_sim_test
