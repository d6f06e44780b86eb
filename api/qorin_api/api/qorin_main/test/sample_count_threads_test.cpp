// The buffer counts run without the API mutex while other calls rewrite the board's record and
// registers: a full parameter update sets the clock's oversampling factor, the buffer flags and
// the clock path's registers, and the default configuration puts the board's settings back
// after computing it. Under ThreadSanitizer: no race.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace sample_count_threads_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdActSampleCount = 10;     // taken without the API mutex
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdBufferAvailNoSample = 37; // taken without the API mutex
constexpr int kRounds = 12;

TEST(SampleCountThreads, CountsRunBesideUpdatesAndDefaultConfigurations)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    std::atomic<bool> done {false};
    std::atomic<int> failedCounts {0};
    std::atomic<uint64_t> counts {0};
    std::thread counter([&] {
        while (!done.load()) {
            int64_t count = -1;
            if (KaLoGetParam_i64(0, kCmdActSampleCount, &count) > 0 || count < 0)
                failedCounts.fetch_add(1);
            int available = -1;
            if (KaLoGetParam_i32(0, kCmdBufferAvailNoSample, &available) > 0 || available < 0)
                failedCounts.fetch_add(1);
            counts.fetch_add(1);
        }
    });

    std::vector<char> text(1 << 20);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const uint64_t before = counts.load();
        EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
        EXPECT_EQ(KaLoGetParamStruct_str("BoardId0", "defaultconfig", text.data(), static_cast<uint32_t>(text.size())),
                  ERR_NONE);
        while (counts.load() < before + 20)
            std::this_thread::yield();
    }
    done = true;
    counter.join();
    EXPECT_EQ(failedCounts.load(), 0);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace sample_count_threads_test
