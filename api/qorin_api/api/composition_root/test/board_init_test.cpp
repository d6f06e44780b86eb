/*
 * Exercises one QorinBoard bound as board 6 to a record of a scoped device table. The tests write
 * to that record and then ask the board, so both work on the same state. The first tests cover the
 * run-once flag and the list of initialisation steps; the later ones cover the sample counters and
 * the acquisition buffers with their block limits. A positive result counts as a failure and a
 * negative one as a warning, a distinction several expectations rest on. Closing the board drops
 * its counts and buffers, so the checks after close() come last in their tests.
 */
#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <boost/function/function_base.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace board_init_test {

class BoardInit : public ::testing::Test {
protected:
    BoardInit() { board.bindDevice(6, &table.record(6)); }

    // Appends one initialisation entry per result, each recording that it ran.
    void sequence(const std::vector<int32_t>& results)
    {
        for (const int32_t result : results) {
            // The result is captured by copy because the entry is called long after the loop has
            // moved on. The `this` capture ties the entries to the fixture, so they must not be
            // run once it is gone.
            board.getInitList().push_back({"step", 6, [this, result](int boardNo) {
                                               ran.push_back(boardNo);
                                               return result;
                                           }});
        }
    }

    // Declared before the board, so the bound record exists when the constructor binds it and is
    // still there while the board is destroyed.
    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
    std::vector<int> ran;
};

TEST_F(BoardInit, RunsOnceUntilTheFlagIsCleared)
{
    int calls = 0;
    // The first run answers -7 and every later one 0, which tells a repeated answer from a new
    // run: the second runInitOnce gives 0 while `calls` stays at 1, so the warning is not reported
    // again.
    const auto init = [&calls]() { return ++calls == 1 ? -7 : 0; };
    EXPECT_EQ(board.runInitOnce(init), -7);
    EXPECT_TRUE(board.isInitDone()) << "a warning counts as initialised";
    EXPECT_EQ(board.runInitOnce(init), 0);
    EXPECT_EQ(calls, 1);
    board.setInitDone(false);
    EXPECT_EQ(board.runInitOnce(init), 0);
    EXPECT_EQ(calls, 2);
    board.setInitDone(false);
    // An empty function is noticed only because the flag has just been cleared. The exception is
    // the one of std::function, whereas the entries of the sequence throw boost's.
    EXPECT_THROW(board.runInitOnce({}), std::bad_function_call);
}

TEST_F(BoardInit, AFailedInitialisationRunsAgainUntilItSucceeds)
{
    std::vector<int32_t> results {776, 776, 0};
    size_t calls = 0;
    // at() would throw on a fourth run, so the last call can only pass if the board answers 0
    // without calling the function.
    const auto init = [&] { return results.at(calls++); };
    EXPECT_EQ(board.runInitOnce(init), 776);
    EXPECT_FALSE(board.isInitDone());
    EXPECT_EQ(board.runInitOnce(init), 776) << "answered again";
    EXPECT_EQ(board.runInitOnce(init), 0);
    EXPECT_TRUE(board.isInitDone());
    EXPECT_EQ(board.runInitOnce(init), 0);
    EXPECT_EQ(calls, 3U) << "not run once it succeeded";
}

// An error outranks a warning wherever it stands: in {0, -5, 7, -3} the 7 replaces the -5 and the
// later -3 does not displace it. A later success does not wipe out a warning either, so {-5, 0}
// stays -5. An empty list gives 0.
TEST_F(BoardInit, SequenceFoldsItsResults)
{
    struct Case {
        std::vector<int32_t> results;
        int32_t folded;
    };
    const Case cases[] = {
        {{}, 0}, {{0, -5, 7, -3}, 7}, {{-5, 0}, -5}, {{-5, -3}, -5}, {{4, 9}, 9}, {{3, -1}, 3},
    };
    for (const Case& c : cases) {
        // One board serves all the cases and sequence() only appends, so both the list and the
        // record of runs have to be emptied first.
        board.getInitList().clear();
        ran.clear();
        sequence(c.results);
        EXPECT_EQ(board.runInitSequence(), c.folded) << ::testing::PrintToString(c.results);
        EXPECT_EQ(ran.size(), c.results.size()) << "a failing step does not end the sequence";
    }
}

// The empty entry sits between two working ones. The exception leaves the sequence there, so the
// first step has run, the third has not, and `ran` holds a single 6.
TEST_F(BoardInit, AMissingFunctionEndsTheSequence)
{
    sequence({0});
    board.getInitList().push_back({"initMissing", 6, {}});
    sequence({0});
    EXPECT_THROW(board.runInitSequence(), boost::bad_function_call);
    EXPECT_EQ(ran, std::vector<int> {6});
}

TEST_F(BoardInit, SampleCountsAndTheFreeSampleBudget)
{
    // The budget is ten times the rate: 10.0 gives 100 and, further down, 1000.0 gives 10000. The
    // rate must be in the record before resetSampleCount, after which the budget already reads
    // 100.
    table.record(6).m_sample_rates[0].rate = 10.0F;
    board.resetSampleCount(0, 500);
    EXPECT_EQ(board.getSampleCount(0), 500U);
    EXPECT_EQ(board.getFreeSampleBudget(), 100);
    EXPECT_EQ(board.raiseSampleCount(0, 400), 500U) << "never lowered";
    EXPECT_EQ(board.raiseSampleCount(0, 600), 600U);
    EXPECT_EQ(board.getSampleCount(1), 0U);

    // The answer is true only once the budget has dropped below zero. Amounts of 0 and -4 change
    // nothing, 100 brings it to exactly 0, which is still within the budget, and the next 1 takes
    // it to -1.
    EXPECT_FALSE(board.consumeFreeSampleBudget(0));
    EXPECT_FALSE(board.consumeFreeSampleBudget(-4));
    EXPECT_FALSE(board.consumeFreeSampleBudget(100));
    EXPECT_TRUE(board.consumeFreeSampleBudget(1));
    EXPECT_EQ(board.getFreeSampleBudget(), -1);

    // Rates that give no sensible budget give none.
    for (const float rate : {-5.0F, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        table.record(6).m_sample_rates[0].rate = rate;
        board.reloadFreeSampleBudget();
        EXPECT_EQ(board.getFreeSampleBudget(), 0) << rate;
    }
    // Ten times this rate is 3.0e21, more than an int64_t can hold, so the budget is capped at
    // 9.0e18 instead of being converted out of range.
    table.record(6).m_sample_rates[0].rate = 3.0e20F;
    board.reloadFreeSampleBudget();
    EXPECT_EQ(board.getFreeSampleBudget(), static_cast<int64_t>(9.0e18));

    table.record(6).m_sample_rates[0].rate = 1000.0F;
    board.close();
    EXPECT_EQ(board.getSampleCount(0), 0U);
    EXPECT_EQ(board.getFreeSampleBudget(), 10000) << "reloaded while the record was still bound";
    board.reloadFreeSampleBudget();
    EXPECT_EQ(board.getFreeSampleBudget(), 0) << "no record, no budget";
}

TEST_F(BoardInit, HostBuffersUnlessSecondFamilyOnHardware)
{
    // The flag is global to the process, so its former value is kept and put back at the end for
    // the tests that follow.
    const bool saved = simulationActive.exchange(true);
    table.record(6).m_base_model = kTirvoBaseModel;
    board.createAcqBuffers();
    EXPECT_EQ(board.getAcqBuffers().size(), 2U);
    EXPECT_NE(dynamic_cast<AcqBuffer*>(board.getAcqBuffer(1).get()), nullptr);

    simulationActive = false;
    // The two simulated buffers go first, so the creation on hardware starts from an empty set and
    // the check below sees only what it adds.
    board.getAcqBuffers().clear();
    qn_testing::RecordingDeviceBackend driver(DevGetBackendMode());
    driver.setAnswer("dmaBufferSize", ApiFailed);
    board.createAcqBuffers();
    EXPECT_TRUE(board.getAcqBuffers().empty()) << "a failed size query leaves the board without buffers";
    EXPECT_THROW(board.getAcqBuffer(0), std::out_of_range);
    simulationActive = saved;
}

// A channel applies only with both its enable flag and allocated memory. The test adds one
// condition at a time, then takes them away with resetAcqBuffers, which keeps the buffer objects,
// and with close, which drops them along with the flag.
TEST_F(BoardInit, BuffersApplyWhenEnabledAndBacked)
{
    table.record(6).m_base_model = 0x02000005;
    board.createAcqBuffers();
    EXPECT_FALSE(board.getAcqBufferSet().applyChannel(0)) << "not enabled";
    board.setBufferEnabled(0, true);
    EXPECT_FALSE(board.getAcqBufferSet().applyChannel(0)) << "no memory yet";
    board.getAcqBuffer(0)->allocate(4096);
    EXPECT_TRUE(board.getAcqBufferSet().applyChannel(0));
    board.resetAcqBuffers();
    EXPECT_FALSE(board.getAcqBufferSet().applyChannel(0));
    EXPECT_EQ(board.getAcqBuffers().size(), 2U) << "reset keeps the buffers";

    board.close();
    EXPECT_TRUE(board.getAcqBuffers().empty());
    EXPECT_FALSE(board.getBufferEnabled(0));
}

TEST_F(BoardInit, BlockGeometryWithinTheBufferLimits)
{
    LibraryModules modules; // the property document's reader
    log_test::LogEnvironment environment;
    qn_testing::FakeBoardDocuments documents;
    documents.propertyXml[6] = "<BoardProperties/>";
    board.rebuildPropertyDocument();
    table.record(6).m_base_model = 0x02000005;
    board.createAcqBuffers();
    // The limits are written straight into the property tree, which exists only after the rebuild
    // above.
    ModeMap& groups = *board.getProperties()->getBoardLevel();
    // A null bound leaves its attribute out, which is a different case from a bound whose text
    // cannot be read as a number.
    const auto limits = [&groups](const char* group, const char* property, const char* low, const char* high) {
        AttributeMap& attributes = groups[group].getProperties()[property]->getAttributes();
        if (low != nullptr)
            *attributes["ProgMin"] = ValueVariant(low);
        if (high != nullptr)
            *attributes["ProgMax"] = ValueVariant(high);
    };
    limits("DMABuffer0", "BlockCount", "2", "64");
    limits("DMABuffer1", "BlockSize", "0", "-1");
    limits("DMABuffer1", "BlockCount", "2", nullptr);
    limits("DMABuffer0", "BlockSize", "1", "x");

    struct Case {
        int index;
        bool count; // BlockCount, else BlockSize
        int32_t value;
        bool valid;
    };
    const Case cases[] = {
        {0, true, 2, true},    {0, true, 64, true},  {0, true, 65, false}, {0, true, 1, false},
        {0, true, -1, false},  {1, false, 16, true}, // ProgMax -1 is the largest unsigned number
        {1, false, -1, true},  {1, true, 4, false},  // no ProgMax
        {0, false, 4, false},  {2, true, 4, false},   // unreadable limit; no group for buffer 2
    };
    // The order of the cases matters, because a rejected value leaves the former one in place.
    // Buffer 0 takes 2 and 64 and refuses 65, 1 and -1, so it ends at 64. Values are compared as
    // unsigned: -1 becomes 4294967295, above a limit of 64 but equal to a ProgMax of -1.
    for (const Case& c : cases) {
        const bool valid = c.count ? board.setBlockCount(c.index, c.value) : board.setBlockSize(c.index, c.value);
        EXPECT_EQ(valid, c.valid) << c.index << " " << c.count << " " << c.value;
    }
    EXPECT_EQ(board.getAcqBuffer(0)->getBlockCount(), 64U) << "the last valid value";
    EXPECT_EQ(board.getAcqBuffer(1)->getBlockSize(), 0xFFFFFFFFU);
}

} // namespace board_init_test
