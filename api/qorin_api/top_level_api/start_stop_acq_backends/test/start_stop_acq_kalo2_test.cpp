/*
 * Runs the Kalo2 start and stop sequences against a register file with recorded sleeps and updater
 * calls, so values and order can be checked without hardware. The TEST_P cases hold what the
 * start/stop classes share and run for the maker instantiated here; the TEST_F cases pin the route
 * values, waits and stop behaviour of Kalo2. Most tests preset registers and stored settings, call
 * the backend, then compare whole logs, so an extra write or sleep fails too.
 */
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_kalo2.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/test/start_stop_acq_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace start_stop_acq_kalo2_test {

using namespace start_stop_test;
using Calls = std::vector<std::pair<int, std::string>>;
using Sleeps = std::vector<uint32_t>;

// A plain function, since StartStopMaker is a function pointer; the shared fixture calls it for
// each test, so no backend state carries over.
std::shared_ptr<qorin::IfStartStopAcq> makeKalo2()
{
    return std::make_shared<qorin::StartStopAcqKalo2>();
}

TEST_P(StartStopAcqCommon, StateCodesOfRegister7CMapToTheAcquisitionStates)
{
    // Indexed by the code in bits 24 to 26: code 4 reads as idle like 0, and 2, 5, 6 and 7 read as
    // -1.
    const int expected[8] = {0, 1, -1, 3, 0, -1, -1, -1};
    for (uint32_t code = 0; code < 8; ++code) {
        // Sets every bit outside 24 to 26, so a decoder that forgets to mask them fails: code 3
        // gives 0xFBFFFFFF and must still answer 3.
        fx.registers.preset(1, kCtrl, 0x00FFFFFF | (code << 24) | 0xF8000000);
        EXPECT_EQ(backend->getAcqState(0), expected[code]) << code;
    }
    EXPECT_TRUE(fx.registers.writes().empty());
}

TEST_P(StartStopAcqCommon, BoardChecksAnswerBeforeAnyAccess)
{
    fx.record().m_opened = 0;
    EXPECT_EQ(backend->startAcquisition(0), ERR_BOARD_NOT_OPEN);
    EXPECT_EQ(backend->stopAcquisition(0), ERR_BOARD_NOT_OPEN);
    fx.record().m_opened = 1;
    for (const int board : {1, -1, 200}) {
        EXPECT_EQ(backend->startAcquisition(board), ERR_INVALID_BOARD_NO) << board;
        EXPECT_EQ(backend->stopAcquisition(board), ERR_INVALID_BOARD_NO) << board;
    }
    deviceTable().count = 0;
    EXPECT_EQ(backend->startAcquisition(0), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(backend->stopAcquisition(0), ERR_BOARD_NOT_FOUND);

    EXPECT_TRUE(fx.registers.writes().empty());
    EXPECT_TRUE(fx.registers.reads().empty());
    EXPECT_TRUE(fx.updaters.calls.empty());
    EXPECT_EQ(fx.registers.prepares + fx.registers.finishes, 0);
}

TEST_P(StartStopAcqCommon, ChassisControllerIsLeftAlone)
{
    fx.setType("TAT_CTRL");
    // State 1 would bring a reset pulse on another board type, so the empty write log shows that
    // the type is checked before the state matters.
    fx.registers.setState(1);
    EXPECT_EQ(backend->startAcquisition(0), 0);
    EXPECT_EQ(backend->stopAcquisition(0), 0);
    EXPECT_TRUE(fx.registers.writes().empty());
    EXPECT_TRUE(fx.updaters.calls.empty());
    EXPECT_EQ(fx.registers.prepares + fx.registers.finishes, 0);
}

TEST_P(StartStopAcqCommon, BusyBoardIsResetBeforeTheStart)
{
    fx.registers.setState(3);
    EXPECT_EQ(backend->startAcquisition(0), WARNING_ACQUISITION_ACQRESET);
    // The pulse sets bit 8 of 0x08 and clears it again; the fixture returns the state to idle on
    // the first of the two writes.
    EXPECT_EQ(fx.writesTo(kReset), (std::vector<uint32_t> {0x100, 0}));
    EXPECT_EQ(fx.writesTo(kCtrl).back() & 0x100, 0x100u) << "started after the pulse";

    // A board that stays busy is not started.
    fx.registers.clearLog();
    fx.updaters.calls.clear();
    // The first start left bit 8 set and setState would keep it; zero gives a board that is busy
    // but not started.
    fx.registers.preset(1, kCtrl, 0);
    fx.registers.setState(1);
    fx.registers.stuck = true;
    qn_testing::FakeSleepContext sleeps;
    EXPECT_EQ(backend->startAcquisition(0), ERROR_ACQUISITION_BOARD_NOT_IDLE);
    EXPECT_EQ(fx.writesTo(kReset), (std::vector<uint32_t> {0x100, 0}));
    EXPECT_TRUE(fx.writesTo(kCtrl).empty());
    EXPECT_TRUE(fx.updaters.calls.empty());
    EXPECT_EQ(sleeps.sleeps(), (Sleeps {2, 2}));
}

TEST_P(StartStopAcqCommon, StartCountAndStartBitFailuresAreAnsweredAndNothingFollows)
{
    // A constant-level source makes a route switch due, so the empty 0x78 log below shows that a
    // failed start bit ends the sequence before the routes.
    fx.acq().SigRoute[kSigRouteAcqSync].Source = kSourceHigh;
    fx.updaters.startCountResult = ERR_INTERNAL_ERROR;
    EXPECT_EQ(backend->startAcquisition(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fx.registers.writes().empty());

    fx.updaters.startCountResult = 0;
    fx.registers.failWrites(1, kCtrl);
    EXPECT_EQ(backend->startAcquisition(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fx.writesTo(kRoutes).empty());
}

TEST_P(StartStopAcqCommon, FailedRouteSwitchAnswersInternalErrorWithTheStartBitLeftSet)
{
    fx.acq().SigRoute[kSigRouteAcqSync].Source = kSourceLow;
    fx.acq().AcqProp.ExtTrigger = ExternalTriggerFalse;
    fx.registers.failWrites(1, kRoutes);
    EXPECT_EQ(backend->startAcquisition(0), ERR_INTERNAL_ERROR);
    // The routes are switched after the start bit, and a failure there does not take the bit back:
    // the board is still started when the error is answered.
    EXPECT_EQ(fx.registers.value(1, kCtrl) & 0x100, 0x100u);
}

INSTANTIATE_TEST_SUITE_P(Kalo2, StartStopAcqCommon, ::testing::Values(&makeKalo2));

class StartStopAcqKalo2Test : public ::testing::Test {
protected:
    StartStopAcqKalo2Test() { fx.install(backend); }

    RegisterBoard fx;
    std::shared_ptr<qorin::StartStopAcqKalo2> backend = std::make_shared<qorin::StartStopAcqKalo2>();
};

TEST_F(StartStopAcqKalo2Test, StartSwitchesConstantLevelRoutesHighInTheirOwnFields)
{
    // Ones in all three fields show which bits each switch replaces. AcqSync has the low byte and
    // goes first: 0x7F becomes 0x4C, which is 0x0C plus 0x40 for the glitch filter. AcqStart has
    // the next byte and gets 0x0C, with no filter set here. The third byte stays 0x7F.
    fx.registers.preset(1, kRoutes, 0x007F7F7F);
    fx.registers.preset(1, kCtrl, 0x1F);
    fx.acq().SigRoute[kSigRouteAcqSync].Source = kSourceHigh;
    fx.acq().SigRoute[kSigRouteAcqSync].GlitchFilt = 1;
    fx.acq().SigRoute[kSigRouteAcqStart].Source = kSourceLow;
    fx.record().m_sample_rates[0].rate = 1000.0F;

    EXPECT_EQ(backend->startAcquisition(0), 0);
    EXPECT_EQ(fx.updaters.calls, (Calls {{0, "StartCount"}}));
    EXPECT_EQ(fx.writesTo(kCtrl), (std::vector<uint32_t> {0x11F}));
    EXPECT_EQ(fx.writesTo(kRoutes), (std::vector<uint32_t> {0x007F7F4C, 0x007F0C4C}));
    EXPECT_EQ(fx.sleeps.sleeps(), (Sleeps {20}));
}

TEST_F(StartStopAcqKalo2Test, StartWaitsTenSamplePeriodsBeforeTheStartRoute)
{
    fx.acq().SigRoute[kSigRouteAcqStart].Source = kSourceHigh;
    fx.acq().SigRoute[kSigRouteAcqStart].GlitchFilt = 5;
    // The wait is ten sample periods in milliseconds plus 10: 3 Hz gives 3333 + 10 = 3343, while
    // the 0.5 of 20000 Hz is dropped. Zero, negative, infinite and NaN rates leave just the 10.
    const std::pair<float, uint32_t> cases[] = {
        {1000.0F, 20}, {20000.0F, 10}, {3.0F, 3343}, {0.0F, 10}, {-5.0F, 10},
        {std::numeric_limits<float>::infinity(), 10}, {std::nanf(""), 10},
    };
    for (const auto& [rate, wait] : cases) {
        fx.registers.clearLog();
        fx.registers.preset(1, kRoutes, 0);
        qn_testing::FakeSleepContext sleeps;
        fx.record().m_sample_rates[0].rate = rate;
        EXPECT_EQ(backend->startAcquisition(0), 0) << rate;
        EXPECT_EQ(sleeps.sleeps(), (Sleeps {wait})) << rate;
        EXPECT_EQ(fx.writesTo(kRoutes), (std::vector<uint32_t> {0x4C00})) << "AcqSync untouched; " << rate;
    }
}

TEST_F(StartStopAcqKalo2Test, StartLeavesRoutesOfOtherSourcesAlone)
{
    fx.acq().SigRoute[kSigRouteAcqSync].Source = kSourcePps;
    fx.acq().SigRoute[kSigRouteAcqStart].Source = 49;
    EXPECT_EQ(backend->startAcquisition(0), 0);
    EXPECT_TRUE(fx.writesTo(kRoutes).empty());
    EXPECT_TRUE(fx.sleeps.sleeps().empty());
}

TEST_F(StartStopAcqKalo2Test, StopOfARunningBoardClearsTheStartBitAndRestoresOnlyConstantLevelRoutes)
{
    struct Case {
        uint32_t sync, start;
        Calls restored;
    };
    // AcqSync (52) is restored before AcqStart (51), and comparing the whole list checks that
    // order. Sources 23 and 13 are not constant levels, so nothing is restored for them.
    const Case cases[] = {
        {kSourceLow, kSourceHigh, {{0, "52"}, {0, "51"}}},
        {kSourcePps, kSourceLow, {{0, "51"}}},
        {kSourceHigh, 13, {{0, "52"}}},
        {kSourcePps, 13, {}},
    };
    for (const Case& c : cases) {
        fx.registers.clearLog();
        fx.updaters.calls.clear();
        fx.registers.prepares = fx.registers.finishes = 0;
        qn_testing::FakeSleepContext sleeps;
        fx.acq().SigRoute[kSigRouteAcqSync].Source = c.sync;
        fx.acq().SigRoute[kSigRouteAcqStart].Source = c.start;
        fx.registers.preset(1, kCtrl, 0x0300011F); // running and started
        // Idle again at the first poll once the start bit is cleared.
        EXPECT_EQ(backend->stopAcquisition(0), 0);
        EXPECT_EQ(fx.updaters.calls, c.restored);
        // Only bit 8 goes: 0x0300011F becomes 0x0300001F. The state bits are written back as read,
        // and the fixture then turns them to idle.
        EXPECT_EQ(fx.writesTo(kCtrl), (std::vector<uint32_t> {0x0300001F}));
        EXPECT_EQ(fx.registers.prepares, 1);
        EXPECT_EQ(fx.registers.finishes, 1);
        EXPECT_EQ(sleeps.sleeps(), (Sleeps {1}));
    }
}

TEST_F(StartStopAcqKalo2Test, StopOfASyncedBoardForcesItAndResetsWhenItNeverGoesIdle)
{
    fx.registers.preset(1, kCtrl, 0x01000100); // synced and started
    fx.registers.stuck = true;                  // and it never leaves that state
    fx.updaters.routeResult = ERR_INTERNAL_ERROR; // only logged
    fx.acq().SigRoute[kSigRouteAcqSync].Source = kSourceLow;

    EXPECT_EQ(backend->stopAcquisition(0), WARNING_ACQUISITION_ACQRESET);
    // SET drops the start bit with it, RELASE clears the forced bit, then the start bit again.
    EXPECT_EQ(fx.writesTo(kCtrl), (std::vector<uint32_t> {0x01000200, 0x01000000, 0x01000000}));
    EXPECT_EQ(fx.writesTo(kReset), (std::vector<uint32_t> {0x100, 0}));
    // As the board is stuck, each wait runs to its limit: 100 sleeps of 10, 21 of 1, then the two
    // of 2 that belong to the reset pulse, 1025 in all.
    Sleeps expected(100, 10);
    expected.insert(expected.end(), 21, 1);
    expected.insert(expected.end(), {2, 2});
    EXPECT_EQ(fx.sleeps.sleeps(), expected);
    EXPECT_EQ(fx.registers.finishes, 1);
    EXPECT_EQ(fx.updaters.calls, (Calls {{0, "52"}}));
}

TEST_F(StartStopAcqKalo2Test, RefusedPrepareOrFinishAnswersInternalError)
{
    fx.registers.prepareAnswer = 0;
    EXPECT_EQ(backend->stopAcquisition(0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fx.registers.writes().empty()) << "the prepare step comes first";
    EXPECT_EQ(fx.registers.finishes, 0);

    fx.registers.prepareAnswer = 512;
    fx.registers.finishAnswer = 0;
    EXPECT_EQ(backend->stopAcquisition(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(fx.registers.finishes, 1);

    // Also after the reset pulse of a board that stayed busy.
    fx.registers.setState(3);
    fx.registers.stuck = true;
    // The refused finish outweighs the reset warning, and the single pulse in the log shows that
    // the two stops before it needed none.
    EXPECT_EQ(backend->stopAcquisition(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(fx.writesTo(kReset), (std::vector<uint32_t> {0x100, 0}));
}

// Without a test's updaters the sequences reach the library's own: the start counter (5 with
// skipper 4: 19) lands in 0x80 and the start bit is set.
TEST_F(StartStopAcqKalo2Test, LibraryUpdatersWriteTheStartCounter)
{
    qorin::IfStartStopUpdaters* test = qorin::setStartStopUpdaters(nullptr);
    fx.acq().AcqProp.StartCounter = 5;
    fx.record().m_sample_rates[0].factor = 4;
    fx.record().m_sample_rates[0].rate = 1000.0F;

    EXPECT_EQ(backend->startAcquisition(0), 0);
    EXPECT_EQ(fx.writesTo(0x80), (std::vector<uint32_t> {19}));
    EXPECT_EQ(fx.registers.writesTo(1, kCtrl).size(), 1U);
    // Reached even after a failed check, since EXPECT does not leave the test; an ASSERT above
    // would skip it and leave the library's updaters installed.
    qorin::setStartStopUpdaters(test);
}

} // namespace start_stop_acq_kalo2_test
