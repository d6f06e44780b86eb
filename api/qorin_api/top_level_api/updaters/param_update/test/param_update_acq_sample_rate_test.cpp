/*
 * Checks that a clock path update runs the board's clock path first and then refreshes the AI
 * channels through the channel updater, and that rate questions are answered by the clock path.
 * Both partners are fakes that install() can leave out one by one. The channel fake logs its calls
 * as text and returns the result stored under that text, which lets a test fail one step and see
 * what still runs.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq_sample_rate.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/top_level_api/updaters/param_update/updater_rate_calc.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace param_update_acq_sample_rate_test {

using param_update_test::FakeClockPath;
using param_update_test::UpdaterBoard;
using strings = std::vector<std::string>;


class ParamUpdateSampleRate_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateSampleRate_Test()
    {
        describe("TAT_8652_V");
        // Channel 1 exists but is unused, so its calls differ from those of channels 0 and 2.
        table[0].ai = 3;
        record().m_ai_channels[0].Used = 1;
        record().m_ai_channels[2].Used = 1;
    }
    void install(bool withPath, bool withUpdater)
    {
        BackendFactories factories;
        if (withPath)
            factories.acqClkPath = [this](int) { return path; };
        if (withUpdater)
            factories.channelUpdateAI = [this](int) { return channels; };
        installBackends(factories);
    }

    std::shared_ptr<FakeClockPath> path = std::make_shared<FakeClockPath>();
    std::shared_ptr<qn_testing::FakeChannelUpdateAI> channels = std::make_shared<qn_testing::FakeChannelUpdateAI>();
};


TEST_F(ParamUpdateSampleRate_Test, ClockPathThenFiltersOfUsedChannelsAndEveryDataPath)
{
    install(true, true);
    EXPECT_EQ(updateClockPath(0), 0);
    EXPECT_EQ(path->updates, 1);
    EXPECT_EQ(channels->calls,
              (strings {"filters 0", "datapath 0", "datapath 1", "filters 2", "datapath 2"}));
}

TEST_F(ParamUpdateSampleRate_Test, ClockPathErrorStopsAndItsWarningIsDropped)
{
    install(true, true);
    path->updateResult = ERR_SET_VALUE;
    EXPECT_EQ(updateClockPath(0), ERR_SET_VALUE);
    EXPECT_TRUE(channels->calls.empty());

    // A negative code is a warning: it lets the channels run and is then replaced by their result.
    path->updateResult = -ERR_SET_VALUE;
    channels->results["datapath 1"] = -11;
    EXPECT_EQ(updateClockPath(0), -11) << "the channels' warning, not the path's";
}

TEST_F(ParamUpdateSampleRate_Test, ChannelResultsMergeLastErrorOrFirstWarning)
{
    install(false, true);
    channels->results["filters 0"] = -5;
    channels->results["datapath 1"] = -7;
    EXPECT_EQ(updateClockPath(0), -5) << "no clock path is no error";
    channels->results["datapath 1"] = ERR_GET_VALUE;
    // This later error replaces the one of channel 1, and either outranks the warning -5.
    channels->results["filters 2"] = ERR_SET_VALUE;
    EXPECT_EQ(updateClockPath(0), ERR_SET_VALUE);
    // Two runs of five calls, two for filters and three for data paths.
    EXPECT_EQ(channels->calls.size(), 10U) << "a failing channel does not stop the loop";
}

TEST_F(ParamUpdateSampleRate_Test, BoardsWithoutChannelsOrWithoutUpdater)
{
    install(true, false);
    EXPECT_EQ(updateClockPath(0), ERR_INTERNAL_ERROR) << "AI channels but nobody to refresh them";
    table[0].ai = 0;
    EXPECT_EQ(updateClockPath(0), 0);
    // Both calls reached the clock path, which runs before the missing updater is noticed.
    EXPECT_EQ(path->updates, 2);
}

TEST_F(ParamUpdateSampleRate_Test, ReachableRateComesFromTheClockPath)
{
    install(false, false);
    double rate = -1.0;
    EXPECT_EQ(calculateActualSamplingRate(0, &rate, 1000.0F), ERR_INTERNAL_ERROR);
    EXPECT_EQ(rate, -1.0);

    install(true, false);
    path->rateResult = -3;
    EXPECT_EQ(calculateActualSamplingRate(0, &rate, 1000.0F), -3);
    // The fake answers with half the wanted rate, and the warning does not keep it from the
    // caller.
    EXPECT_EQ(rate, 500.0);
}

TEST_F(ParamUpdateSampleRate_Test, AcquisitionSettersUseTheUpdatersRateCalculations)
{
    install(true, false);
    describe("TAT_8652_V");
    setOversamplingRateText("1000000");
    record().m_acq.AcqProp.OverSampling = 1;
    double adc = 0;
    int factor = 0;
    // 1000000 / 100 = 10000 is cut to the type's maximum of 4096.
    EXPECT_EQ(updaterRateCalc().calcOversamplingRate(0, &adc, &factor, 100.0), 0);
    EXPECT_EQ(factor, 4096);
    double rate = 0;
    EXPECT_EQ(updaterRateCalc().calculateActualSamplingRate(0, &rate, 800.0F), 0);
    EXPECT_EQ(rate, 400.0);
}

} // namespace param_update_acq_sample_rate_test
