#include "qorin_api/top_level_api/services/update_commands/update_commands.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_update_timing.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_state_commands.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace update_commands_test {

using param_update_test::FakeClockPath;
using param_update_test::UpdaterBoard;
using u32s = std::vector<uint32_t>;


// The integer dispatch the composites re-enter: records (code, value, lock flag) and answers
// the result scripted for the code.
struct DispatchLog {
    std::vector<std::tuple<int, int, bool>> calls;
    std::map<int, int> results;
};
static DispatchLog dispatchLog;

static int recordingDispatch(int, int code, int value, bool locked)
{
    dispatchLog.calls.emplace_back(code, value, locked);
    const auto it = dispatchLog.results.find(code);
    return it != dispatchLog.results.end() ? it->second : 0;
}

static std::vector<int> dispatchedCodes()
{
    std::vector<int> codes;
    for (const auto& call : dispatchLog.calls)
        codes.push_back(std::get<0>(call));
    return codes;
}

struct RecordingDma : dma::IfDmaConfig {
    int initDma() override
    {
        calls.push_back("init");
        return initResult;
    }
    int closeDma() override
    {
        calls.push_back("close");
        return ERR_SET_VALUE;
    }
    int initResult = 0;
    std::vector<std::string> calls;
};

class CmdUpdateCommands_Test : public ::testing::Test, public UpdaterBoard {
protected:
    CmdUpdateCommands_Test()
    {
        dispatchLog = {};
        describe("TAT_PELTRA"); // a short field table: register 0x78 only
        BackendFactories factories;
        factories.acqClkPath = [this](int) { return clockPath; };
        factories.dmaConfig = [this](int) { return dma; };
        factories.calAccess = [this](int) { return cal; };
        installBackends(factories);
        acq().AcqProp.StartDelay = {static_cast<float>(0x7FFFFC00), 0};
        acq().AcqProp.FilterExtClk = 0.1F;
        acq().AcqProp.FilterExtTrg = 0.2F;
    }
    ~CmdUpdateCommands_Test() override
    {
        apiRuntimeSettings().forceUpdateAcq = false;
        apiRuntimeSettings().forceUpdateMux = false;
    }

    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
    std::shared_ptr<FakeClockPath> clockPath = std::make_shared<FakeClockPath>();
    std::shared_ptr<RecordingDma> dma = std::make_shared<RecordingDma>();
};


TEST_F(CmdUpdateCommands_Test, CompositesIssueTheirCodesInOrderWithTheLockFlag)
{
    EXPECT_EQ(CmdUpdateParamChnAll(0, 18, 5, false, recordingDispatch), 0);
    EXPECT_EQ(dispatchLog.calls,
              (std::vector<std::tuple<int, int, bool>> {{23, 100000, false}, {51, 100000, false}, {24, 100000, false},
                                                        {25, 100000, false}, {26, 100000, false}, {27, 100000, false},
                                                        {35, 100000, false}, {82, 100000, false}}));
    dispatchLog.calls.clear();
    EXPECT_EQ(CmdUpdateParamAcqAll(0, 17, 5, true, recordingDispatch), 0);
    EXPECT_EQ(dispatchedCodes(), (std::vector<int> {19, 20, 21, 22, 54, 55}));
    EXPECT_EQ(std::get<2>(dispatchLog.calls.front()), true);

    dispatchLog.calls.clear();
    table[0].ai = 2;
    record().m_ai_channels[0].Used = 1;
    record().m_ai_channels[1].Used = 1;
    cal->results[1] = ERR_SET_VALUE;
    EXPECT_EQ(CmdUpdateParamAll(0, 16, 5, true, recordingDispatch), 0) << "the calibration result does not count";
    EXPECT_EQ(dispatchLog.calls,
              (std::vector<std::tuple<int, int, bool>> {{65, 0, true}, {83, 100000, true}, {18, 0, true}, {17, 0, true}}));
    EXPECT_EQ(cal->writes, (std::vector<std::pair<int, int>> {{0, 0}, {0, 1}}));

    for (const auto command : {CmdUpdateParamAll, CmdUpdateParamAcqAll, CmdUpdateParamChnAll, CmdUpdateParamAcq})
        EXPECT_EQ(command(129, 16, 0, true, recordingDispatch), ERR_BOARD_NOT_FOUND);
}

TEST_F(CmdUpdateCommands_Test, CombinedAndFirstErrorFolds)
{
    struct Case {
        const char* name;
        std::map<int, int> results;
        int combined; // CmdUpdateParamChnAll: codes 23, 51, 24 ...
        int firstError; // CmdUpdateParamAcqAll: codes 19, 20, 21 ...
    };
    const Case cases[] = {
        {"warning, error, error", {{23, -5}, {51, 775}, {24, 776}, {19, -5}, {20, 775}, {21, 776}}, 776, 775},
        {"two warnings", {{23, -5}, {51, -6}, {19, -5}, {20, -6}}, -5, -6},
        {"error then warning", {{23, 775}, {51, -6}, {19, 775}, {20, -6}}, 775, 775},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dispatchLog.results = c.results;
        EXPECT_EQ(CmdUpdateParamChnAll(0, 18, 0, true, recordingDispatch), c.combined);
        EXPECT_EQ(CmdUpdateParamAcqAll(0, 17, 0, true, recordingDispatch), c.firstError);
    }
}

TEST_F(CmdUpdateCommands_Test, AcquisitionUpdateRunsItsRegisterStepsOnlyWhenDue)
{
    EXPECT_EQ(CmdUpdateParamAcq(0, 19, 0, true, recordingDispatch), 0);
    EXPECT_EQ(dispatchedCodes(), (std::vector<int> {20, 66}));
    EXPECT_TRUE(device.writes().empty());
    EXPECT_EQ(clockPath->updates, 0);

    acq().AcqSettingsChanged = 1;
    dispatchLog.calls.clear();
    EXPECT_EQ(CmdUpdateParamAcq(0, 19, 0, true, recordingDispatch), 0);
    EXPECT_EQ(dispatchedCodes(), (std::vector<int> {20, 66}));
    EXPECT_EQ(writtenOffsets(), (u32s {0x78, 0x40B4, 0x7C}));
    EXPECT_EQ(clockPath->updates, 1);
    EXPECT_EQ(acq().AcqSettingsChanged, 1) << "no command clears a change flag";

    acq().AcqSettingsChanged = 0;
    apiRuntimeSettings().forceUpdateAcq = true;
    device.clearLog();
    dispatchLog.results = {{20, -3}, {66, 775}};
    clockPath->updateResult = ERR_SET_VALUE;
    EXPECT_EQ(CmdUpdateParamAcq(0, 19, 0, true, recordingDispatch), ERR_SET_VALUE) << "the first error stays";
    EXPECT_EQ(writtenOffsets(), (u32s {0x78, 0x40B4, 0x7C})) << "every step runs";
}

TEST_F(CmdUpdateCommands_Test, AcquisitionStepsAreRefusedWhileTheBoardAcquires)
{
    acq().AcqSettingsChanged = 1;
    acq().SigRouteChanged = 1;
    acq().IntSig0Changed = 1;
    record().m_acq_running = 1;
    EXPECT_EQ(CmdUpdateParamAcq(0, 19, 0, true, recordingDispatch), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_EQ(CmdUpdateParamAcqSampleRate(0, 65, 0, true), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_EQ(CmdUpdateParamAcqBuffer(0, 66, 0, true), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_TRUE(dispatchLog.calls.empty());
    EXPECT_TRUE(device.writes().empty());
    EXPECT_EQ(clockPath->updates, 0);

    EXPECT_EQ(CmdUpdateParamAcqSigRoute(0, 259, 0), 0);
    EXPECT_EQ(CmdUpdateParamMux(0, 20, 0), 0);
    EXPECT_EQ(CmdUpdateParamIntsig(0, 21, 0), 0);
    EXPECT_EQ(writesTo(0x78).size(), 1U) << "the route, multiplexer and internal-signal passes still write";
}

TEST_F(CmdUpdateCommands_Test, SampleRateFollowsTheChangeFlag)
{
    EXPECT_EQ(CmdUpdateParamAcqSampleRate(0, 65, 0, true), 0);
    EXPECT_EQ(clockPath->updates, 0);
    acq().AcqSettingsChanged = 1;
    clockPath->updateResult = -7;
    EXPECT_EQ(CmdUpdateParamAcqSampleRate(0, 65, 0, true), 0) << "the path's warning is dropped";
    EXPECT_EQ(clockPath->updates, 1);
    EXPECT_EQ(CmdUpdateParamAcqSampleRate(129, 65, 0, true), ERR_BOARD_NOT_FOUND);
}

TEST_F(CmdUpdateCommands_Test, MultiplexerAndInternalSignalsFollowTheirFlags)
{
    describe("TAT_8652_V");
    record().m_base_model = 0x40000000; // no trigger multiplexer transfer
    EXPECT_EQ(CmdUpdateParamMux(0, 20, 0), 0);
    EXPECT_EQ(CmdUpdateParamIntsig(0, 21, 0), 0);
    EXPECT_TRUE(device.writes().empty());

    acq().SigRouteChanged = 1;
    device.failWrites(1, 0x34);
    EXPECT_EQ(CmdUpdateParamMux(0, 20, 0), ERR_INTERNAL_ERROR);
    const u32s offsets = writtenOffsets();
    EXPECT_EQ(offsets.front(), 0x30U);
    EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 0xE0U), 1) << "IRIG_IO after the group pass";
    EXPECT_EQ(offsets.back(), 0x40B0U);

    device.clearLog();
    acq().IntSig1Changed = 1;
    EXPECT_EQ(CmdUpdateParamIntsig(0, 21, 0), 0);
    EXPECT_TRUE(device.writes().empty()) << "IntSig0 unchanged";
    EXPECT_EQ(CmdUpdateParamIntsig(0, 22, 0), 0);
    EXPECT_EQ(writtenOffsets(), (u32s {0x24, 0x2C}));
    EXPECT_EQ(CmdUpdateParamIntsig(0, 23, 0), 0);
    EXPECT_EQ(CmdUpdateParamIntsig(129, 21, 0), ERR_BOARD_NOT_FOUND);
}

TEST_F(CmdUpdateCommands_Test, DmaBuffersAndTiming)
{
    EXPECT_EQ(CmdUpdateParamAcqBuffer(0, 66, 0, true), 0);
    acq().AcqProp.DMABuffer0Enabled = 1;
    dma->initResult = -2;
    EXPECT_EQ(CmdUpdateParamAcqBuffer(0, 66, 0, true), -2);
    EXPECT_EQ(dma->calls, (std::vector<std::string> {"close", "init"}));

    installBackends({});
    EXPECT_EQ(CmdUpdateParamAcqBuffer(0, 66, 0, true), ERR_INTERNAL_ERROR);
    EXPECT_EQ(CmdUpdateParamTiming(0, 30, 0), ERR_INTERNAL_ERROR);

    auto timing = std::make_shared<qn_testing::FakeUpdateTiming>();
    timing->hardwareResult = ERROR_REGISTER_WRITE_FAILED;
    BackendFactories withTiming;
    withTiming.updateTiming = [timing](int) { return timing; };
    installBackends(withTiming);
    EXPECT_EQ(CmdUpdateParamTiming(0, 30, 0), ERROR_REGISTER_WRITE_FAILED);
    EXPECT_EQ(timing->calls, (std::vector<std::string> {"updateHardware"}));
}

TEST_F(CmdUpdateCommands_Test, FrequencyOutputCommandWritesThroughTheUpdater)
{
    describe("TAT_CTRL_V2");
    acq().FreqOut[1].Divider = 10;
    EXPECT_EQ(CmdUpdateParamFreqOutExtTrig(0, 55), 0);
    EXPECT_EQ(writesTo(0x3A0), u32s {9});
    EXPECT_TRUE(writesTo(0x380).empty());
}

} // namespace update_commands_test
