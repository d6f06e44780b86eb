/*
 * Runs the analog-input channel update on a fake board whose backends are recording doubles. The
 * fixture describes the board, each test installs the doubles it needs, and an update call then
 * leaves its traces in three places: the step log shared by the two enable doubles, the calls kept
 * by the channel and calibration fakes, and the scan state stored on the board. Return codes are
 * scripted through the doubles, with negative values standing for warnings. The sample layout
 * calculation is checked separately on a bare record.
 */
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace param_update_channel_ai_test {

using param_update_test::UpdaterBoard;
using strings = std::vector<std::string>;


struct RecordingAdcEnable : paramupdateai::IfUpdateAdcEn {
    int updateAdcEn() override
    {
        log->push_back("adc-en");
        return result;
    }
    strings* log = nullptr;
    int result = 0;
};

// Fails on each call, so a test that still expects 0 from the update shows that this step's code
// is left out of the merged result.
struct RecordingStreamEnable : paramupdateai::IfUpdateStreamDataEn {
    int updateStreamDataEn() override
    {
        log->push_back("stream-en");
        return ERR_SET_VALUE;
    }
    strings* log = nullptr;
};

struct RecordingAoUpdaters : param_update_ao_pattern::IfUpdateAOPattern, paramupdateao_const_value::IfUpdateAoConstValue {
    int updateAOPatternMemory(int value) override { return value; }
    std::optional<size_t> patternSlotSamples() override { return std::nullopt; }
    int updateConstValues() override { return -4; }
};

class ParamUpdateAi_Test : public ::testing::Test, public UpdaterBoard {
protected:
    ParamUpdateAi_Test()
    {
        // Four inputs at 24 bits with two of them used: the scan entry expected after an update is
        // therefore count 2 and 24 / 8 = 3 bytes per sample.
        describe("TAT_8652_V", "", "Avalon");
        table[0].ai = 4;
        record().m_sample_rates[0].resolution = 24;
        used({1, 2});
        adcEnable->log = &calls;
        streamEnable->log = &calls;
    }
    void used(std::initializer_list<int> channels)
    {
        for (auto& block : record().m_ai_channels)
            block.Used = 0;
        for (const int channel : channels)
            record().m_ai_channels[static_cast<size_t>(channel)].Used = 1;
    }
    // A factory left unset leaves the board without that strategy, which is how a test reaches the
    // missing-strategy path. The factories hand out the fixture's own shared objects, so results
    // scripted after this call still reach the board.
    void install(bool withAdcEnable, bool withStreamEnable)
    {
        BackendFactories factories;
        if (withAdcEnable)
            factories.updateAdcEn = [this](int) { return adcEnable; };
        if (withStreamEnable)
            factories.updateStreamDataEn = [this](int) { return streamEnable; };
        factories.channelUpdateAI = [this](int) { return channels; };
        factories.updateAOPattern = [this](int) { return ao; };
        factories.updateAoConstValue = [this](int) { return ao; };
        factories.calAccess = [this](int) { return cal; };
        installBackends(factories);
    }
    ScanStateBlock::Entry aiScan() { return board().getScanState().entries[0]; }

    std::vector<std::string> calls;
    std::shared_ptr<qn_testing::FakeChannelUpdateAI> channels = std::make_shared<qn_testing::FakeChannelUpdateAI>();
    std::shared_ptr<RecordingAdcEnable> adcEnable = std::make_shared<RecordingAdcEnable>();
    std::shared_ptr<RecordingStreamEnable> streamEnable = std::make_shared<RecordingStreamEnable>();
    std::shared_ptr<RecordingAoUpdaters> ao = std::make_shared<RecordingAoUpdaters>();
    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
};


TEST_F(ParamUpdateAi_Test, StepsRunInOrderAndTellTheDriverTheLayout)
{
    install(true, true);
    // Only channel 2 is marked changed, so although 100000 selects all four channels, the update,
    // gain and offset steps run for that one alone and finalize follows once. Calibration goes by
    // use instead of change, hence its writes for channels 1 and 2.
    record().m_ai_update[2].changed = 1;
    EXPECT_EQ(ParamUpdateChannelAI(0, 100000), 0);
    EXPECT_EQ(channels->calls, (strings {"update 2", "gain 2", "offset 2", "finalize"}))
        << "the board's AI updater on the changed channel";
    EXPECT_EQ(calls, (strings {"adc-en", "stream-en"})) << "the stream-enable error does not count";
    EXPECT_EQ(cal->writes, (std::vector<std::pair<int, int>> {{0, 1}, {0, 2}})) << "calibration of the used channels";
    EXPECT_EQ(aiScan().count, 2U);
    EXPECT_EQ(aiScan().elementSize, 3U);
}

// The simulator's generators follow every channel an update reached, through the device layer's
// simulation mode; a failed update leaves them as they were.
TEST_F(ParamUpdateAi_Test, TheSimulationModeRefitsTheGeneratorsOfTheUpdatedChannels)
{
    using Call = qn_testing::RecordingDeviceBackend::Call;
    install(true, true);
    qn_testing::RecordingDeviceBackend simulator(DEV_BACKEND_SIMULATOR);
    const auto generatorCalls = [&simulator] {
        std::vector<Call> calls;
        for (const Call& call : simulator.calls())
            if (call.operation == "updateChannelGenerator")
                calls.push_back(call);
        return calls;
    };
    const auto refit = [](uint64_t channel) { return Call {"updateChannelGenerator", {0, channel, 0}}; };

    // Only channels 1 and 2 are used, yet all four generators are refitted: the channel argument
    // decides here, not the Used mark.
    EXPECT_EQ(ParamUpdateChannelAI(0, 100000), 0);
    EXPECT_EQ(generatorCalls(), (std::vector<Call> {refit(0), refit(1), refit(2), refit(3)})) << "every channel";
    simulator.clear();
    EXPECT_EQ(ParamUpdateChannelAI(0, 2), 0);
    EXPECT_EQ(generatorCalls(), std::vector<Call> {refit(2)});

    simulator.clear();
    channels->results["finalize"] = ERR_SET_VALUE;
    EXPECT_EQ(ParamUpdateChannelAI(0, 2), ERR_SET_VALUE);
    EXPECT_TRUE(generatorCalls().empty());
}

TEST_F(ParamUpdateAi_Test, ResultsMergeLastErrorOrFirstWarning)
{
    install(true, false);
    channels->results["finalize"] = -3;
    EXPECT_EQ(ParamUpdateChannelAI(0, 2), -3);
    // An error displaces warnings on either side of it: finalize still reports -3 and the ADC step
    // now -9, but the calibration error is what comes back.
    cal->results[2] = ERR_GET_VALUE;
    adcEnable->result = -9;
    EXPECT_EQ(ParamUpdateChannelAI(0, 2), ERR_GET_VALUE);
    channels->results["finalize"] = ERR_SET_VALUE;
    EXPECT_EQ(ParamUpdateChannelAI(0, 2), ERR_GET_VALUE) << "the later error wins";

    install(false, false);
    channels->results["finalize"] = 0;
    cal->results.clear();
    // Wipes the layout recorded by the earlier calls, so the count of 2 checked below can come
    // only from the failing update.
    board().setScanState({});
    EXPECT_EQ(ParamUpdateChannelAI(0, 2), ERR_INTERNAL_ERROR) << "no ADC-enable strategy";
    EXPECT_EQ(aiScan().count, 2U) << "the layout is still recorded";
}

TEST(ParamUpdateAi_SampleLayout, ByFpgaTypeAndResolution)
{
    struct Case {
        const char* name;
        int fpga;
        uint32_t resolution;
        int channels;
        std::vector<int> used;
        uint32_t count;
        uint32_t bytes;
    };
    // Legacy 16-bit samples are counted in pairs: with five channels, using channel 4 alone
    // selects the last pair and counts as 2, while channels 0 and 3 touch two pairs and count as
    // 4. The legacy 24-bit case and the other types count the used channels singly. The Avalon
    // size is not plain resolution / 8, since 20 bits gives 0 bytes.
    const Case cases[] = {
        {"legacy 16-bit, pairs (0,1) (2,3) (4)", 0, 16, 5, {4}, 2, 2},
        {"legacy 16-bit, both pairs", 0, 16, 4, {0, 3}, 4, 2},
        {"legacy 24-bit", 0, 24, 4, {0, 3}, 2, 4},
        {"Avalon not used", 1, 0x7FFFFC00, 4, {0}, 1, 2},
        {"Avalon 20-bit", 1, 20, 4, {0, 1}, 2, 0},
        {"Lattice 32-bit", 2, 32, 8, {0, 5, 7}, 3, 4},
        {"Lattice 16-bit does not pair", 2, 16, 4, {3}, 1, 2},
        {"no channels", 0, 16, 0, {}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QorinDeviceRecord record;
        record.m_channel_counts.ai = c.channels;
        record.m_sample_rates[0].resolution = c.resolution;
        for (const int channel : c.used)
            record.m_ai_channels[static_cast<size_t>(channel)].Used = 1;
        const AiSampleLayout layout = aiSampleLayout(c.fpga, record);
        EXPECT_EQ(layout.count, c.count);
        EXPECT_EQ(layout.bytes, c.bytes);
    }
}

TEST_F(ParamUpdateAi_Test, AnalogOutputCommandsAndCalibrationNode)
{
    // Before install the board has no output updaters and both commands answer 0; afterwards the
    // codes of the doubles, 7 and -4, come back unaltered.
    EXPECT_EQ(ParamUpdateAOPattern(0, 7), 0) << "no analog outputs";
    EXPECT_EQ(ParamUpdateAOConstValue(0), 0);
    install(true, false);
    EXPECT_EQ(ParamUpdateAOPattern(0, 7), 7);
    EXPECT_EQ(ParamUpdateAOConstValue(0), -4);

    EXPECT_FALSE(findChannelAINodeBase(200, 0));
    EXPECT_FALSE(findChannelAINodeBase(-1, 0));
    EXPECT_FALSE(findChannelAINodeBase(0, 0)) << "no base EEPROM document";
}

} // namespace param_update_channel_ai_test
