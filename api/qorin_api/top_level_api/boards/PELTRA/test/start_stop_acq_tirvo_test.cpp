/*
 * Checks the register writes, route changes, waits and result codes with which the TIRVO backend
 * starts and stops an acquisition. One fixture works on preset registers and a table of route
 * cases, so exact writes and sleeps can be compared; the other runs the TIRVO and KALO2 backends
 * against a simulated board whose state reacts to the written bits. In kCtrl, 0x100 is the start
 * bit, 0x200 the forced bit, and the upper byte shows the state, 1 for synced and 3 for running.
 * The backend must be installed in the fixture before it is started or stopped.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_state.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_kalo2.h"
#include "qorin_api/top_level_api/boards/PELTRA/start_stop_acq_tirvo.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/test/start_stop_acq_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace start_stop_acq_tirvo_test {

using namespace start_stop_test;
using Calls = std::vector<std::pair<int, std::string>>;
using Sleeps = std::vector<uint32_t>;

std::shared_ptr<qorin::IfStartStopAcq> makeTirvo()
{
    return std::make_shared<qorin::StartStopAcqTirvo>();
}

// Runs the shared backend tests on this class too. They get the factory and not an object, so a
// test can make a backend of its own.
INSTANTIATE_TEST_SUITE_P(Tirvo, StartStopAcqCommon, ::testing::Values(&makeTirvo));

// The settings the TIRVO route decisions read.
struct RouteCase {
    bool timing;
    uint32_t operationMode;
    uint32_t extTrigger;
    uint32_t sync, start;
    // These are expectations, not settings: whether startAcquisition() moves the route away from
    // its preset value.
    bool syncSwitched, startSwitched; // at start
    Calls restored;                   // at stop
};

// Stop does not mirror start, so both columns are needed. The fourth case switches AcqSync but
// restores nothing, and the last switches nothing yet restores both. "52" goes with AcqSync and
// "51" with AcqStart, which is restored only without an external trigger.
const RouteCase kRouteCases[] = {
    // Not in timing mode: a master or a board without external trigger drives AcqSync.
    {false, OperationModeMaster, ExternalTriggerPosEdge, kSourcePps, kSourcePps, true, false, {{0, "52"}}},
    {false, OperationModeSlave, ExternalTriggerFalse, kSourcePps, kSourcePps, true, true, {{0, "52"}, {0, "51"}}},
    {false, OperationModeSlave, ExternalTriggerPosEdge, kSourceLow, kSourceHigh, false, false, {}},
    // Timing mode: each route unless its source is PPS; AcqSync is restored only for a master.
    {true, OperationModeSlave, ExternalTriggerPosEdge, kSourceLow, kSourcePps, true, false, {}},
    {true, OperationModeSlave, ExternalTriggerFalse, kSourcePps, kSourceHigh, false, true, {{0, "51"}}},
    {true, OperationModeMaster, ExternalTriggerFalse, kSourcePps, kSourcePps, false, false, {{0, "52"}, {0, "51"}}},
};

class StartStopAcqTirvoTest : public ::testing::Test {
protected:
    StartStopAcqTirvoTest() { fx.install(backend, timing); }

    // Sets all five inputs of the decision each time, so no case inherits a setting from the one
    // before.
    void apply(const RouteCase& c)
    {
        timing->timingMode = c.timing;
        fx.acq().AcqProp.OperationMode = c.operationMode;
        fx.acq().AcqProp.ExtTrigger = c.extTrigger;
        fx.acq().SigRoute[kSigRouteAcqSync].Source = c.sync;
        fx.acq().SigRoute[kSigRouteAcqStart].Source = c.start;
    }

    RegisterBoard fx;
    std::shared_ptr<qorin::StartStopAcqTirvo> backend = std::make_shared<qorin::StartStopAcqTirvo>();
    std::shared_ptr<qn_testing::FakeUpdateTiming> timing = std::make_shared<qn_testing::FakeUpdateTiming>(false);
};

TEST_F(StartStopAcqTirvoTest, StartDrivesTheRoutesByModeTriggerAndPpsSourcesAndAlwaysWaits50Ms)
{
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(testing::Message() << "timing " << c.timing << " mode " << c.operationMode << " trigger "
                                        << c.extTrigger << " sync " << c.sync << " start " << c.start);
        fx.registers.clearLog();
        // A cleared control register stands for an idle board, so the start needs no reset and
        // returns 0.
        fx.registers.preset(1, kCtrl, 0);
        fx.registers.preset(1, kRoutes, 0x00010101);
        // Made anew for each case, so the comparison below sees the waits of this start only.
        qn_testing::FakeSleepContext sleeps;
        apply(c);
        EXPECT_EQ(backend->startAcquisition(0), 0);
        // The low byte belongs to AcqSync and the next one to AcqStart; a switched route reads
        // 0x0C instead of 0x01. With only AcqSync switched the register becomes 0x0001010C, and
        // the 0x01 in the third byte must survive in every case.
        const uint32_t expected = 0x00010000 | (c.syncSwitched ? 0x0C : 0x01) | (c.startSwitched ? 0x0C00 : 0x0100);
        EXPECT_EQ(fx.registers.value(1, kRoutes), expected);
        EXPECT_EQ(sleeps.sleeps(), (Sleeps {50}));
        EXPECT_EQ(fx.registers.value(1, kCtrl) & 0x100, 0x100u);
    }
    // Proves that the timing updater was asked at all; otherwise the timing cases would not test
    // its answer.
    EXPECT_GT(timing->questions, 0);
}

TEST_F(StartStopAcqTirvoTest, StopRestoresTheRoutesByModeAndTrigger)
{
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(testing::Message() << "timing " << c.timing << " mode " << c.operationMode << " trigger "
                                        << c.extTrigger);
        fx.updaters.calls.clear();
        // Running with the start bit set, so the stop has to clear that bit but finds no synced
        // board to force.
        fx.registers.preset(1, kCtrl, 0x03000100);
        apply(c);
        EXPECT_EQ(backend->stopAcquisition(0), 0);
        EXPECT_EQ(fx.updaters.calls, c.restored);
    }
}

TEST_F(StartStopAcqTirvoTest, WithoutTimingUpdaterTheBoardIsNotInTimingMode)
{
    fx.install(backend, nullptr);
    // In timing mode this case would switch both routes, as neither source is PPS, so the absence
    // of writes shows which mode was assumed.
    apply(kRouteCases[2]); // slave with trigger: nothing would switch outside timing mode
    EXPECT_EQ(backend->startAcquisition(0), 0);
    EXPECT_TRUE(fx.writesTo(kRoutes).empty());
}

TEST_F(StartStopAcqTirvoTest, StopWithTheStartBitClearWritesNothingTo7C)
{
    fx.registers.preset(1, kCtrl, 0x0100001F); // synced but never started
    EXPECT_EQ(backend->stopAcquisition(0), WARNING_ACQUISITION_ACQRESET) << "still synced: reset after 99 polls";
    EXPECT_TRUE(fx.writesTo(kCtrl).empty());
    EXPECT_EQ(fx.writesTo(kReset), (std::vector<uint32_t> {0x100, 0}));
    // A hundred waits of 1 ms while the state stays at synced, then two of 2 ms that belong to the
    // reset pulse.
    Sleeps expected(100, 1);
    expected.insert(expected.end(), {2, 2});
    EXPECT_EQ(fx.sleeps.sleeps(), expected);
}

TEST_F(StartStopAcqTirvoTest, StopOfASyncedStartedBoardForcesItKeepingTheStartBit)
{
    fx.registers.preset(1, kCtrl, 0x01000100);
    fx.registers.stuck = true;
    EXPECT_EQ(backend->stopAcquisition(0), WARNING_ACQUISITION_ACQRESET);
    // The order matters: force with the start bit still set, release the forced bit, and only then
    // clear the start bit. The state stays at 1 throughout, which is why the stop ends in a reset
    // warning.
    EXPECT_EQ(fx.writesTo(kCtrl), (std::vector<uint32_t> {0x01000300, 0x01000100, 0x01000000}));
}

TEST_F(StartStopAcqTirvoTest, RefusedPrepareComesAfterTheRegisterWork)
{
    fx.registers.preset(1, kCtrl, 0x03000100);
    fx.acq().AcqProp.ExtTrigger = ExternalTriggerFalse;
    fx.registers.prepareAnswer = 0;
    EXPECT_EQ(backend->stopAcquisition(0), ERR_INTERNAL_ERROR);
    // The failure does not undo anything: the start bit is already cleared and both routes are
    // restored when the prepare step is refused, and no finish follows.
    EXPECT_EQ(fx.writesTo(kCtrl), (std::vector<uint32_t> {0x03000000}));
    EXPECT_EQ(fx.updaters.calls, (Calls {{0, "52"}, {0, "51"}}));
    EXPECT_EQ(fx.registers.finishes, 0);
}

// Both classes on the simulated board, whose state machine follows the start, forced and reset
// bits.
class StartStopAcqSimulated : public ::testing::TestWithParam<bool> {
protected:
    StartStopAcqSimulated()
    {
        if (GetParam())
            backend = std::make_shared<qorin::StartStopAcqTirvo>();
        else
            backend = std::make_shared<qorin::StartStopAcqKalo2>();
        // Installed without a timing updater. Together with slave mode and an external trigger
        // this keeps the TIRVO backend off the routes, so both classes can be held to the same
        // expectations.
        fx.install(backend);
        fx.acq().AcqProp.OperationMode = OperationModeSlave;
        fx.acq().AcqProp.ExtTrigger = ExternalTriggerPosEdge;
    }

    SimulatedBoard fx;
    std::shared_ptr<qorin::IfStartStopAcq> backend;
};

TEST_P(StartStopAcqSimulated, StartSyncsAnIdleBoardAndStopReturnsItToIdle)
{
    EXPECT_EQ(backend->startAcquisition(0), 0);
    EXPECT_EQ(fx.simState(), 1);
    EXPECT_EQ(GetAcqState(0), 1);
    // The mask covers the start and forced bits together: started, but not forced.
    EXPECT_EQ(fx.reg(kCtrl) & 0x300, 0x100u);
    // The device layer's start lets it run.
    fx.setSimState(3);
    EXPECT_EQ(backend->stopAcquisition(0), 0);
    EXPECT_EQ(fx.simState(), 0);
    EXPECT_EQ(fx.reg(kCtrl) & 0x300, 0u);
}

TEST_P(StartStopAcqSimulated, BusyBoardIsResetAndStarted)
{
    fx.setSimState(3);
    // The reset is reported as a warning although the start succeeds, so a caller must not take a
    // nonzero result for a failed start.
    EXPECT_EQ(backend->startAcquisition(0), WARNING_ACQUISITION_ACQRESET);
    EXPECT_EQ(fx.simState(), 1) << "idle after the pulse, then synced by the start bit";
    EXPECT_EQ(fx.reg(kReset) & 0x100, 0u);
}

TEST_P(StartStopAcqSimulated, SyncedBoardIsForcedToRunningThenStopped)
{
    ASSERT_EQ(backend->startAcquisition(0), 0);
    ASSERT_EQ(fx.simState(), 1);
    EXPECT_EQ(backend->stopAcquisition(0), 0);
    EXPECT_EQ(fx.simState(), 0);
    EXPECT_EQ(fx.reg(kCtrl) & 0x300, 0u) << "forced bit released, start bit cleared";
    // Forced without a single 10 ms poll to spare: the first poll saw it running.
    const auto sleeps = fx.sleeps.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 10U), 1);
}

TEST_P(StartStopAcqSimulated, ChassisControllerIsNotTouched)
{
    fx.setType("TAT_CTRL");
    // On another board type this busy state would lead to a reset, so an unchanged state shows
    // that the controller was skipped.
    fx.setSimState(3);
    const uint32_t before = fx.reg(kCtrl);
    EXPECT_EQ(backend->startAcquisition(0), 0);
    EXPECT_EQ(backend->stopAcquisition(0), 0);
    EXPECT_EQ(fx.reg(kCtrl), before);
    EXPECT_EQ(fx.simState(), 3);
}

INSTANTIATE_TEST_SUITE_P(BothClasses, StartStopAcqSimulated, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tirvo" : "Kalo2"; });

} // namespace start_stop_acq_tirvo_test
