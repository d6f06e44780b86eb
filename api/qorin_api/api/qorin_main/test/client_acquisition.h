#pragma once

// A client acquiring on a simulated board while a self-measurement runs in the background: all
// its AI channels used, its acquisition started, and a loop that releases whatever the board
// holds, as a client's acquisition loop does.
//
// The boards of a background run other than the client's are drained only inside the client's
// releases, and their buffers hold a few seconds: on the system's clock a release that a loaded
// machine holds up for that long overruns them. Here the simulated acquisitions run on a clock
// that moves only between the client's releases, one step at a time, so that a release never
// comes later than a step of acquisition time, however slow the machine.

#include "simulated_acq_clock.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace ai_check_sim {

class ClientAcquisition {
public:
    explicit ClientAcquisition(int board) : board_(board) {}

    // The boards started from here on, this one first, run on the stepped clock.
    void start()
    {
        clock_.install();
        std::string target = "BoardId" + std::to_string(board_) + "/AIALL";
        std::string used = "Used";
        std::string yes = "True";
        ASSERT_EQ(KaLoSetParamStruct_str(target.data(), used.data(), yes.data()), ERR_NONE);
        std::string acq = "BoardId" + std::to_string(board_) + "/AcqProp";
        std::string rate = "SampleRate";
        std::string value = "20000";
        ASSERT_EQ(KaLoSetParamStruct_str(acq.data(), rate.data(), value.data()), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdBuffer0BlockSize, 800), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdBuffer0BlockCount, 1024), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdUpdateParamAll, 0), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdStartAcquisition, 0), ERR_NONE);
    }
    // Stops acquiring (the command's result); boards started afterwards run on the system's
    // clock again.
    int stop()
    {
        const int stopped = KaLoSetParam_i32(board_, kCmdStopAcquisition, 0);
        SteppedAcqClock::uninstall();
        return stopped;
    }

    // Moves the clock on by a step and releases what the board holds, until `done` holds or
    // `budget` of acquisition time has passed; whether `done` held. A run needs well under a
    // second; a board of it that is not drained overruns within the budget.
    bool releaseUntil(const std::function<bool()>& done, std::chrono::microseconds budget = std::chrono::seconds(60))
    {
        for (std::chrono::microseconds spent {0}; spent < budget; spent += kStep) {
            if (done())
                return true;
            clock_.advance(kStep);
            int available = 0;
            if (KaLoGetParam_i32(board_, kCmdBufferAvailNoSample, &available) == ERR_NONE && available > 0)
                KaLoSetParam_i32(board_, kCmdBufferFreeNoSample, available);
        }
        return done();
    }

    static constexpr int kCmdStopAcquisition = 5;

private:
    static constexpr int kCmdStartAcquisition = 4;
    static constexpr int kCmdUpdateParamAll = 16;
    static constexpr int kCmdBufferAvailNoSample = 37;
    static constexpr int kCmdBufferFreeNoSample = 39;
    static constexpr int kCmdBuffer0BlockSize = 0x102;
    static constexpr int kCmdBuffer0BlockCount = 0x107;
    // Far within every buffer of a run: the client's holds 41 s, a run's own boards 5 s.
    static constexpr std::chrono::microseconds kStep {10000};

    int board_;
    SteppedAcqClock clock_;
};

} // namespace ai_check_sim
