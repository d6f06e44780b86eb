// Four threads on one board: a streaming reader holding raw UART items and CAN frames, a CAN
// writer, board resets, and the GPS receiver reset with CAN open and close.
// Under ThreadSanitizer and AddressSanitizer: no race, no read of released ring memory, no
// deadlock (the test's own time limit bounds it).

#include "qorin_api/model/export_mutex/api_mutex.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_board_reset.h"
#include "qorin_api/testing/write_uart_board_table.h"
#include "qorin_api/top_level_api/services/bus_reset/bus_reset_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace bus_stress_threads_test {

constexpr int kCmdResetBoard = 3;
constexpr int kCmdGpsReceiverReset = 53;
constexpr int kCmdCanOpen = 1120;
constexpr int kCmdCanClose = 1121;
constexpr int kRounds = 150;
// Bounds the tail in which the reader and the writer go on until frames and items came through.
constexpr int kMaxRounds = 200000;

using Record = qn_testing::FakeCANBackend::Record;

// The board reset's bus and GPS steps only: the full reset's flush acquisition would crowd the
// bus traffic out.
int busAndGpsReset(int nBoardNo, bool)
{
    return combineResult(closeBoardBuses(nBoardNo), InitGPSReceiver(nBoardNo));
}

TEST(BusStressThreads, StreamWriteResetAndGpsResetTogether)
{
    log_test::LogEnvironment environment;
    qn_testing::BusBoardFixture fx;
    const qn_testing::WriteUartBoardTable writeUart;
    const qn_testing::ScopedBoardReset busReset(&busAndGpsReset);
    fx.setTimingList("GPSReset", {"$PMTK104", "$PMTK101"});
    fx.setTimingList("GPSReceiverInit", {"$PMTK251,38400"});
    fx.uart->itemsPerPoll = 3;

    std::atomic<int> finished {0};
    std::atomic<uint64_t> itemsSeen {0};
    std::atomic<uint64_t> framesSeen {0};

    // 1: streams UART items in place and CAN frames, reopening what a reset closed.
    std::thread reader([&] {
        std::array<Record, 8> frames {};
        for (int round = 0; round < kMaxRounds; ++round) {
            if (finished.load() == 3 && itemsSeen.load() > 0 && framesSeen.load() > 0)
                break;
            void* items = nullptr;
            int count = 0;
            const int read = KaLoReadDmaUartRawFrame(0, &items, &count);
            if (read == ERR_UART_NOT_STARTED) {
                KaLoOpenDmaUart(0);
                KaLoStartDmaUart(0, -1);
            } else if (read == ERR_NONE && count > 0) {
                // Held outside the mutex while other threads close and reopen the UART: every
                // byte is read, so a released ring would show.
                for (int i = 0; i < count * 8; ++i)
                    (void)static_cast<const volatile uint8_t*>(items)[i];
                itemsSeen += static_cast<uint64_t>(count);
                KaLoFreeDmaUartRawFrame(0, count);
            }
            int got = 0;
            if (KaLoReadCANNg(0, reinterpret_cast<PBOARD_CAN_FD_FRAME_NG>(frames.data()), 8, &got) == ERR_NONE &&
                got > 0) {
                framesSeen += static_cast<uint64_t>(got);
                KaLoFreeFramesCAN(0, got);
            }
        }
    });
    // 2: writes CAN frames, opening and starting CAN when a reset stopped it.
    std::thread writer([&] {
        std::array<Record, 4> frames {};
        for (int round = 0; round < kRounds * 4 || (framesSeen.load() == 0 && round < kMaxRounds); ++round) {
            int sent = 0;
            if (KaLoWriteCANEx(0, reinterpret_cast<PBOARD_CAN_FD_FRAME>(frames.data()), 4, &sent) ==
                ERR_CAN_NOT_STARTED) {
                KaLoOpenCAN(0);
                KaLoStartCAN(0, -1);
            }
        }
        ++finished;
    });
    // 3: board resets, which stop and close the buses and set the GPS receiver up again.
    std::thread reset([&] {
        for (int round = 0; round < kRounds; ++round)
            KaLoSetParam_i32(0, kCmdResetBoard, 0);
        ++finished;
    });
    // 4: GPS receiver resets and CAN open and close through the integer commands.
    std::thread gps([&] {
        for (int round = 0; round < kRounds; ++round) {
            int result = KaLoSetParam_i32(0, kCmdGpsReceiverReset, 0);
            EXPECT_TRUE(result == ERR_NONE || result == ERR_UART_NOT_STARTED) << result;
            KaLoSetParam_i32(0, kCmdCanOpen, 0);
            KaLoSetParam_i32(0, kCmdCanClose, 0);
        }
        ++finished;
    });
    writer.join();
    reset.join();
    gps.join();
    reader.join();

    EXPECT_GT(itemsSeen.load(), 0u);
    EXPECT_GT(framesSeen.load(), 0u);
    const auto resetSetUp = std::count_if(fx.uart->writes.begin(), fx.uart->writes.end(), [](const auto& write) {
        return std::string(write.bytes.begin(), write.bytes.end()).find("$PMTK251,38400") != std::string::npos;
    });
    EXPECT_GT(resetSetUp, 0) << "the resets set the GPS receiver up";
}

} // namespace bus_stress_threads_test
