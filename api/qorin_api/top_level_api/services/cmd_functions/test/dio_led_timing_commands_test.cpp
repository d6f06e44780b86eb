/*
 * Drives the digital-output, identification-LED and timing commands against fakes on board 0 and
 * compares both the returned codes and the calls the fakes recorded. The fixture's constructor
 * calls install, which builds a backend set from factory lambdas, creates it for board 0 and hands
 * it to the board. The lambdas return the fixture's shared fakes, so a test scripts a result on a
 * fake, runs a command and then reads the fake's call list. Calling install again with a flag off
 * swaps in a set that lacks that backend.
 */
#include "qorin_api/top_level_api/services/cmd_functions/dio_led_timing_commands.h"

#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_dio_timing.h"
#include "qorin_api/testing/fake_lifecycle_services.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "qorin_api/testing/recording_id_led.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dio_led_timing_test {

using Calls = std::vector<std::string>;

// Board 0 with a digital-output backend and a timing updater (either may be taken away).
class DioLedTiming : public ::testing::Test {
protected:
    // The fakes have member initializers, so they exist before this body runs and the factories
    // can hand them out.
    DioLedTiming() { install(true, true); }

    // May run again within a test: the board gets a new backend set, but the fakes stay the same
    // objects, so recorded calls and scripted results carry over.
    void install(bool withDiscret, bool withTiming)
    {
        BackendFactories factories = defaultBackendFactories();
        // The flag is captured by copy because the parameter ends with install, while the fake is
        // read through this when the factory runs.
        factories.discret = [this, withDiscret](int) {
            return withDiscret ? std::shared_ptr<discret::IfDiscretAccess>(discret) : nullptr;
        };
        factories.updateTiming = [this, withTiming](int) {
            return withTiming ? std::shared_ptr<param_update_timing::IfUpdateTiming>(timing) : nullptr;
        };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        // The set is filled for board 0 before the board receives it.
        backends->createAll(0);
        fx.board()->setBackends(backends);
    }

    qn_testing::AcqBoardFixture fx;
    std::shared_ptr<qn_testing::FakeDiscretAccess> discret = std::make_shared<qn_testing::FakeDiscretAccess>();
    std::shared_ptr<qn_testing::FakeUpdateTiming> timing = std::make_shared<qn_testing::FakeUpdateTiming>();
    qn_testing::FakeLifecycleServices services;
};

TEST_F(DioLedTiming, DigitalOutputsReachTheBackend)
{
    // One scripted code serves all three calls, so each expectation shows the backend's answer
    // coming back unaltered.
    discret->result = 150012;
    EXPECT_EQ(CmdDiscretStateSet(0, 80, 3), 150012);
    EXPECT_EQ(CmdDiscretStateClear(0, 81, 100000, true), 150012);
    EXPECT_EQ(CmdDiscretStateClear(0, 81, 4, false), 150012);
    EXPECT_EQ(discret->calls, (Calls {"set 3", "clear 100000 force", "clear 4"}));

    // Numbers beyond either end are refused before the backend is reached: the call count below is
    // still 3, the group command included.
    for (const int board : {129, -1}) {
        EXPECT_EQ(CmdDiscretStateSet(board, 80, 0), ERR_INVALID_BOARD_NO);
        EXPECT_EQ(CmdDiscretStateClear(board, 81, 0, false), ERR_INVALID_BOARD_NO);
        EXPECT_EQ(CmdDiscretGroup32Set(board, 96, 0), ERR_INVALID_BOARD_NO);
    }
    EXPECT_EQ(discret->calls.size(), 3U);

    install(false, true);
    // A board with 0 channels would make the group command answer ERR_DI_CHANNEL_NOT_VALID; with
    // 32 the 0 below stems from the missing backend.
    fx.record().m_channel_counts.dio = 32;
    EXPECT_EQ(CmdDiscretStateSet(0, 80, 3), 0);
    EXPECT_EQ(CmdDiscretStateClear(0, 81, 3, true), 0);
    EXPECT_EQ(CmdDiscretGroup32Set(0, 96, 1), 0);
    EXPECT_EQ(discret->calls.size(), 3U);
}

TEST_F(DioLedTiming, GroupWritesNeedTheGroupsChannels)
{
    // The rows fit group = command - 96, accepted up to channels / 32 inclusive: 16 / 32 = 0
    // admits command 96 only, and 64 / 32 = 2 admits 98 but not 99. A board without channels is
    // refused even for group 0.
    struct Case {
        int channels;
        int command;
        int result;
        const char* call; // null: no backend call
    };
    const Case cases[] = {
        {16, 96, 0, "group 0 4294967295"},
        {16, 97, ERR_DI_CHANNEL_NOT_VALID, nullptr},
        {0, 96, ERR_DI_CHANNEL_NOT_VALID, nullptr},
        {32, 97, 0, "group 1 4294967295"}, // 32 / 32 = 1: groups 0 and 1
        {64, 98, 0, "group 2 4294967295"}, // the backend refuses groups it lacks
        {64, 99, ERR_DI_CHANNEL_NOT_VALID, nullptr},
    };
    for (const Case& c : cases) {
        // The fake collects calls across rows, so the list is emptied for each row to compare just
        // its own.
        discret->calls.clear();
        fx.record().m_channel_counts.dio = c.channels;
        // The value -1 has all 32 bits set and is recorded as unsigned, hence 4294967295 in the
        // expected calls.
        EXPECT_EQ(CmdDiscretGroup32Set(0, c.command, -1), c.result) << c.channels << " " << c.command;
        EXPECT_EQ(discret->calls, c.call != nullptr ? Calls {c.call} : Calls {}) << c.channels << " " << c.command;
    }
}

TEST_F(DioLedTiming, LedCommandsPassTheColourAndAnswerTheUpdater)
{
    // A board without an identification LED.
    EXPECT_EQ(CmdIDLEDBoard_On(0, 112, 1), WARNING_IDLEDBOARD_NOT_SUPPORTED);
    EXPECT_EQ(CmdIDLEDBoard_Off(0, 113, 1), WARNING_IDLEDBOARD_NOT_SUPPORTED);

    // The lambda forwards board and colour to services, which records the call and supplies the
    // scripted return code.
    qn_testing::RecordingIdLed led([this](int board, uint32_t colour) { return services.noteIdLed(board, colour); });
    led.fit(*fx.board());
    services.script("UpdateIDLed", 0, 100502);
    EXPECT_EQ(CmdIDLEDBoard_On(0, 112, 2), 100502);
    EXPECT_EQ(CmdIDLEDBoard_Off(0, 113, 9), 100502);
    // Off was given the value 9 yet asks for colour 0, while On passes its 2 through.
    EXPECT_EQ(services.calls(), (Calls {"UpdateIDLed 0 2", "UpdateIDLed 0 0"}));
}

TEST_F(DioLedTiming, TimingSetAndTime)
{
    timing->resyncResult = 7;
    EXPECT_EQ(CmdSetTimingState(0, 31, 123), 7);
    // The resync result is still 7 here, so the warning takes the place of the updater's code.
    timing->timing = false;
    EXPECT_EQ(CmdSetTimingState(0, 31, 0), WARNING_TIMINGSTATE_NOTIMINGMODE);

    // The calls field tells how far the command got: a positive system-time code ends it after one
    // call, a positive start-time code after two, and without either it makes a third. Negative
    // codes do not stop it.
    struct Case {
        int systemTime;
        int startTime;
        bool timingMode;
        int result;
        size_t calls;
    };
    const Case cases[] = {
        {0, 0, true, 0, 3},
        {-4, -5, true, 0, 3}, // warnings are dropped
        {0, 0, false, WARNING_TIMINGSTATE_NOTIMINGMODE, 3},
        {100010, 0, true, 100010, 1},
        {0, 100102, true, 100102, 2},
    };
    for (const Case& c : cases) {
        timing->calls.clear();
        timing->systemTimeResult = c.systemTime;
        timing->startTimeResult = c.startTime;
        timing->timingMode = c.timingMode;
        int value = 42;
        EXPECT_EQ(CmdGetTimingTime(0, 52, &value), c.result);
        EXPECT_EQ(value, 42) << "the command delivers no value";
        EXPECT_EQ(timing->calls.size(), c.calls);
    }
}

TEST_F(DioLedTiming, TimingStateAndMissingUpdater)
{
    timing->state = 3;
    // Code and value travel separately: the command returns -1 and still delivers the state 3.
    timing->stateResult = -1;
    int state = 0;
    EXPECT_EQ(CmdGetTimingState(0, 31, &state), -1);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(CmdGetTimingState(0, 31, nullptr), ERR_PARAM_INVALID);

    // The timing commands answer a bad board number with ERR_BOARD_NOT_FOUND, whereas the
    // digital-output commands use ERR_INVALID_BOARD_NO.
    for (const int board : {129, -2}) {
        EXPECT_EQ(CmdSetTimingState(board, 31, 0), ERR_BOARD_NOT_FOUND);
        EXPECT_EQ(CmdGetTimingTime(board, 52, &state), ERR_BOARD_NOT_FOUND);
        EXPECT_EQ(CmdGetTimingState(board, 31, &state), ERR_BOARD_NOT_FOUND);
    }
    // A missing timing updater is an error, unlike a missing digital-output backend, which gives
    // 0.
    install(true, false);
    EXPECT_EQ(CmdSetTimingState(0, 31, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(CmdGetTimingTime(0, 52, &state), ERR_INTERNAL_ERROR);
    EXPECT_EQ(CmdGetTimingState(0, 31, &state), ERR_INTERNAL_ERROR);
}

} // namespace dio_led_timing_test
