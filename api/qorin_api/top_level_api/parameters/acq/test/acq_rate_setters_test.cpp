/*
 * Checks how SetSampleRate and SetOutputSampleRate turn a requested rate into a stored one. A
 * request is first brought within the property's limits or moved to a listed element. The sample
 * rate then passes through the oversampling and actual-rate calculations, answered here by a fake
 * service, and lands in entry 0 of m_sample_rates. The output rate is entry 1 and is aligned to a
 * whole multiple or fraction of entry 0, also after a new sample rate. Alignment sends its result
 * through SetOutputSampleRate again, with a depth that ends the recursion.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include "acq_test_fixture.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/testing/fake_acq_rate_services.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace acq_rate_setters_test {

using namespace acq_test;

class AcqRateSetters : public ::testing::Test {
protected:
    uni::AtomicValue<float>& e0() { return board.record().m_sample_rates[0].rate; }
    uni::AtomicValue<float>& e1() { return board.record().m_sample_rates[1].rate; }
    int sampleRate(float rate, int boardNo = 0)
    {
        ANALOG_DATA_ACQUISITION_PARAMETER request {rate};
        return SetSampleRate(boardNo, 0, request);
    }
    int outputRate(float rate, int boardNo = 0)
    {
        ANALOG_DATA_ACQUISITION_PARAMETER request {rate};
        // The last argument is the nesting depth; a call from outside starts at 0.
        return SetOutputSampleRate(boardNo, 0, request, 0);
    }

    // The board's AI updater, whose delay-compensation refresh runs while the board has a rate.
    void installUpdater()
    {
        BackendFactories factories;
        // The factory hands out the fixture's own updater, so a test can read the calls made on
        // it.
        factories.channelUpdateAI = [this](int) { return updater; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board.board().setBackends(backends);
        board.board().setAnalogRate(0, 50.0);
    }
    std::vector<std::string> delayRefreshes(int first, int count)
    {
        std::vector<std::string> calls;
        for (int i = first; i < first + count; ++i)
            calls.push_back("delay " + std::to_string(i));
        return calls;
    }

    AcqBoardTree board;
    qn_testing::FakeAcqRateServices rates;
    std::shared_ptr<qn_testing::FakeChannelUpdateAI> updater = std::make_shared<qn_testing::FakeChannelUpdateAI>();
};

TEST_F(AcqRateSetters, SampleRateClampsThenStoresTheReachedRateAndFlagsEveryChannel)
{
    limits(board.acqProp("SampleRate"), "100", "100000");
    board.record().m_channel_counts.ai = 8;
    installUpdater();
    rates.factor = 4;
    rates.actualRate = [](float wanted) { return wanted * 0.5; }; // the clock path reaches half
    EXPECT_EQ(sampleRate(50.0F), WARNING_SAMPLERATE_ADJUSTED);
    ASSERT_EQ(rates.wanted.size(), 1u);
    EXPECT_EQ(rates.wanted[0], 100.0) << "clamped before the oversampling step";
    EXPECT_EQ(e0(), 50.0F) << "ADC rate 400, reached 200, divided by the factor 4";
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);
    EXPECT_EQ(updater->calls, delayRefreshes(0, 8)) << "every channel's effective delay refreshed";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(board.record().m_ai_update[static_cast<size_t>(i)].changed, 1);
    // With eight AI channels, indices 0 to 7 are flagged; index 8 shows that the loop stops at the
    // count.
    EXPECT_EQ(board.record().m_ai_update[8].changed, 0);

    // The stored rate is already 50, yet the request is raised to 100 and computed again, which
    // adds eight more refreshes.
    EXPECT_EQ(sampleRate(50.0F), WARNING_SAMPLERATE_ADJUSTED);
    EXPECT_EQ(rates.wanted.size(), 2u) << "no shortcut for an unchanged rate: every call recomputes";
    EXPECT_EQ(updater->calls.size(), 16u);
}

TEST_F(AcqRateSetters, SampleRateWithoutLimitsMovesToTheNextElement)
{
    floats(board.acqProp("SampleRate"), {1000.0F, 2000.0F, 5000.0F});
    struct Case {
        float request;
        int result;
        float stored;
    };
    // A request between two elements moves up, so 1500 becomes 2000. Beyond either end the nearest
    // element is stored and an error is returned.
    for (const Case c : {Case {1500.0F, WARNING_SAMPLERATE_ADJUSTED, 2000.0F}, Case {2000.0F, ERR_NONE, 2000.0F},
                         Case {9000.0F, ERROR_SAMPLERATE_TO_HIGH, 5000.0F},
                         Case {10.0F, ERROR_SAMPLERATE_TO_LOW, 1000.0F}}) {
        EXPECT_EQ(sampleRate(c.request), c.result) << c.request;
        EXPECT_EQ(e0(), c.stored) << c.request << ": stored even when refused";
    }
    e0() = kNotUsedFloat;
    EXPECT_EQ(sampleRate(2000.0F), WARNING_SAMPLERATE_NOT_USED);
    EXPECT_EQ(e0(), kNotUsedFloat);
}

TEST_F(AcqRateSetters, SampleRateFailuresOfTheRateCalculations)
{
    limits(board.acqProp("SampleRate"), "1", "1000");
    board.record().m_channel_counts.ai = 2;
    installUpdater();
    // The limit brings 2000 down to 1000, which is stored before the oversampling step fails. The
    // error also keeps the delay refresh from running.
    rates.oversamplingResult = ERR_INTERNAL_ERROR;
    EXPECT_EQ(sampleRate(2000.0F), ERR_INTERNAL_ERROR);
    EXPECT_EQ(e0(), 1000.0F) << "the clamped request stays";
    EXPECT_TRUE(updater->calls.empty());

    rates.oversamplingResult = 0;
    rates.actualResult = ERR_FUNCTION_NOT_IMPLEMENTED;
    rates.actualRate = [](float) { return 333.0; };
    EXPECT_EQ(sampleRate(500.0F), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(e0(), 333.0F) << "stored even when the answer is an error";
    EXPECT_TRUE(updater->calls.empty());

    // Unlike the errors above, a warning does not stop the refresh, so both channels appear in the
    // calls.
    rates.actualResult = -100017;
    EXPECT_EQ(sampleRate(500.0F), -100017) << "a warning is carried to the answer";
    EXPECT_EQ(updater->calls, delayRefreshes(0, 2));

    rates.actualResult = 0;
    rates.factor = 0;
    rates.actualRate = nullptr;
    EXPECT_EQ(sampleRate(500.0F), ERR_NONE);
    EXPECT_EQ(e0(), 0.0F) << "a zero factor divides nothing";

    board.removeGroups();
    EXPECT_EQ(sampleRate(500.0F), ERR_INTERNAL_ERROR);
    EXPECT_EQ(sampleRate(500.0F, 129), ERR_BOARD_NOT_FOUND);
}

TEST_F(AcqRateSetters, OutputRateClampsSilentlyAndAligns)
{
    limits(board.acqProp("OutputSampleRate"), "100", "100000");
    e0() = 10000.0F;
    EXPECT_EQ(outputRate(30000.0F), ERR_NONE) << "a whole multiple needs no alignment";
    EXPECT_EQ(e1(), 30000.0F);
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);

    // Below the sample rate the output becomes a whole fraction of it: 10000 / 4 = 2500 would fall
    // under the request, so 10000 / 3 is stored.
    EXPECT_EQ(outputRate(3000.0F), WARNING_OUTPUT_SAMPLERATE_ADJUSTED);
    EXPECT_FLOAT_EQ(e1(), 10000.0F / 3.0F) << "n = 3";

    EXPECT_EQ(outputRate(25000.0F), WARNING_OUTPUT_SAMPLERATE_ADJUSTED);
    EXPECT_FLOAT_EQ(e1(), 20000.0F) << "the highest multiple not above the request";

    EXPECT_EQ(outputRate(500000.0F), ERR_NONE) << "clamped to 100000 without a warning, a multiple";
    EXPECT_EQ(e1(), 100000.0F);

    e1() = kNotUsedFloat;
    EXPECT_EQ(outputRate(1000.0F), WARNING_OUTPUT_SAMPLERATE_NOT_USED);
}

TEST_F(AcqRateSetters, OutputRateElementsAndTheirErrors)
{
    floats(board.acqProp("OutputSampleRate"), {1000.0F, 2000.0F, 5000.0F});
    e0() = kNotUsedFloat; // nothing to align to
    // The move up to 2000 is silent here, whereas SetSampleRate answers the same move with a
    // warning.
    EXPECT_EQ(outputRate(1500.0F), ERR_NONE);
    EXPECT_EQ(e1(), 2000.0F);
    EXPECT_EQ(outputRate(9000.0F), ERROR_OUTPUT_SAMPLERATE_TO_HIGH);
    EXPECT_EQ(e1(), 5000.0F);
    EXPECT_EQ(outputRate(10.0F), ERROR_OUTPUT_SAMPLERATE_TO_LOW);
    EXPECT_EQ(e1(), 1000.0F);
    board.removeGroups();
    EXPECT_EQ(outputRate(10.0F), ERR_INTERNAL_ERROR);
}

TEST_F(AcqRateSetters, SampleRateAlignsTheOutputRate)
{
    limits(board.acqProp("SampleRate"), "1", "100000");
    limits(board.acqProp("OutputSampleRate"), "1", "100000");
    // 3000 is no whole fraction of 10000, so the warning returned by the sample rate call is the
    // one from aligning the output rate.
    e1() = 3000.0F;
    EXPECT_EQ(sampleRate(10000.0F), WARNING_OUTPUT_SAMPLERATE_ADJUSTED);
    EXPECT_FLOAT_EQ(e1(), 10000.0F / 3.0F);
}

class AcqRateSettersLog : public log_test::LogFiles {};

TEST_F(AcqRateSettersLog, AlignmentNestsAtMostFiveRevalidations)
{
    AcqBoardTree board;
    // Every alignment to 1000 is moved back up to 1500, which is no whole multiple of 1000.
    floats(board.acqProp("OutputSampleRate"), {500.0F, 1500.0F, 2500.0F});
    board.record().m_sample_rates[0].rate = 1000.0F;
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(2);
    ANALOG_DATA_ACQUISITION_PARAMETER request {1500.0F};
    // The depth runs from 0 to 5, which makes six calls; at depth 5 the alignment goes no further,
    // so 1500 stays stored and the warning is returned.
    EXPECT_EQ(SetOutputSampleRate(0, 0, request, 0), WARNING_OUTPUT_SAMPLERATE_ADJUSTED);
    EXPECT_EQ(board.record().m_sample_rates[1].rate, 1500.0F);
    const std::vector<std::string> lines = log_test::messages(devLog);
    // The bracket in the prefix keeps longer function names that begin the same way out of the
    // count.
    const auto entries = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Entering SetOutputSampleRate(");
    });
    EXPECT_EQ(entries, 6) << "the call itself and five revalidations";
}

TEST(AcqRateSetters_Align, NothingToAlign)
{
    AcqBoardTree board;
    auto& rates = board.record().m_sample_rates;
    struct Case {
        float s;
        float o;
    };
    // Rates that are zero, negative or marked not used are left alone, and so are an equal rate
    // and a whole fraction such as 25 = 100 / 4.
    for (const Case c : {Case {0.0F, 100.0F}, Case {100.0F, -1.0F}, Case {kNotUsedFloat, 3.0F},
                         Case {100.0F, kNotUsedFloat}, Case {100.0F, 100.0F}, Case {100.0F, 25.0F}}) {
        rates[0].rate = c.s;
        rates[1].rate = c.o;
        EXPECT_EQ(AlignOutputSampleRate(0, 0), ERR_NONE) << c.s << " " << c.o;
        EXPECT_EQ(rates[1].rate, c.o);
    }
    // 30 does not divide 100 evenly, so the warning is due, but at depth 5 the stored rate is not
    // touched.
    rates[0].rate = 100.0F;
    rates[1].rate = 30.0F;
    EXPECT_EQ(AlignOutputSampleRate(0, 5), WARNING_OUTPUT_SAMPLERATE_ADJUSTED) << "too deep to revalidate";
    EXPECT_EQ(rates[1].rate, 30.0F);
}

} // namespace acq_rate_setters_test
