#pragma once

// A client acquiring on a simulated board while a self-measurement runs in the background: all
// its AI channels used, its acquisition started, and on request a thread that releases
// whatever the board holds, as a client's acquisition loop does.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace ai_check_sim {

class ClientAcquisition {
public:
    explicit ClientAcquisition(int board) : board_(board) {}
    ~ClientAcquisition() { stopReleasing(); }
    ClientAcquisition(const ClientAcquisition&) = delete;
    ClientAcquisition& operator=(const ClientAcquisition&) = delete;

    // The client's loop starts only once the measurement's setter has returned, and the setter
    // sets up every board meanwhile: forty seconds of buffer keep an overrun from ending the run,
    // also in the slow sanitizer builds on a loaded machine.
    void start()
    {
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
    // Stops releasing and acquiring.
    void stop()
    {
        stopReleasing();
        KaLoSetParam_i32(board_, kCmdStopAcquisition, 0);
    }

    void startReleasing()
    {
        releasing_ = true;
        thread_ = std::thread([this] {
            while (releasing_) {
                int available = 0;
                if (KaLoGetParam_i32(board_, kCmdBufferAvailNoSample, &available) == ERR_NONE && available > 0)
                    KaLoSetParam_i32(board_, kCmdBufferFreeNoSample, available);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void stopReleasing()
    {
        releasing_ = false;
        if (thread_.joinable())
            thread_.join();
    }

    static constexpr int kCmdStartAcquisition = 4;
    static constexpr int kCmdStopAcquisition = 5;

private:
    static constexpr int kCmdUpdateParamAll = 16;
    static constexpr int kCmdBufferAvailNoSample = 37;
    static constexpr int kCmdBufferFreeNoSample = 39;
    static constexpr int kCmdBuffer0BlockSize = 0x102;
    static constexpr int kCmdBuffer0BlockCount = 0x107;

    int board_;
    std::atomic<bool> releasing_ {false};
    std::thread thread_;
};

} // namespace ai_check_sim
