// Generation passes and pre-generation on one thread while another changes the generators.
#include "qorin_api/sim/acq_sim/board/test/acq_board_fixture.h"

#include <thread>

namespace acq_system_sim_test {

using acq_board_test::AcqBoardFixture;

class AcqBoardSimConcurrencyTest : public AcqBoardFixture {
protected:
    // Adds and removes generators of channel 1 until told to stop.
    void churnGenerators(const std::atomic<bool>& done)
    {
        while (!done) {
            acq.setGenerator(0, 0, 1, "Stamp");
            acq.hasGenerator(0, 1, 0);
            acq.countGenerators(0, 0);
            acq.removeGenerator(0, 1, 0);
        }
    }
};

TEST_F(AcqBoardSimConcurrencyTest, PassesBesideGeneratorChanges)
{
    setUpBoard(0, 1000, 8, 1);
    ASSERT_TRUE(acq.start(0));
    std::atomic<bool> done = false;
    std::thread churn([&] { churnGenerators(done); });
    for (int n = 0; n < 300; ++n) {
        advanceMs(4);
        EXPECT_EQ(pass(), 4u);
        EXPECT_TRUE(acq.freeSamples(0, 4));
    }
    done = true;
    churn.join();
    EXPECT_EQ(stamps[0]->calls, 300);
    EXPECT_EQ(acq.board(0)->sampleCounter(), 1200u);
}

TEST_F(AcqBoardSimConcurrencyTest, PregenerationBesideGeneratorChanges)
{
    acq.setPolicy("SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_PREINIT");
    setUpBoard(0, 1000, 8, 1);
    std::atomic<bool> done = false;
    std::thread churn([&] { churnGenerators(done); });
    for (int n = 0; n < 50; ++n)
        acq.prepareGeneration(0);
    done = true;
    churn.join();
    // Every pre-generation wrote the whole ring through the channel 0 generator.
    EXPECT_GE(stamps[0]->calls, 1);
    EXPECT_EQ(stamps[0]->scansWritten, stamps[0]->calls * 32);
    EXPECT_EQ(wordAt(31 * scanBytes), 31u);
}

} // namespace acq_system_sim_test
