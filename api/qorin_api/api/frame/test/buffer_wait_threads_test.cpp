#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace buffer_wait_threads_test {

// A driver whose waits block until released while `stall` is set; the other buffer calls
// answer at once. Thread-safe.
class StallingDriver final : public IfDeviceBackend {
public:
    explicit StallingDriver() : previous_(setDeviceBackend(DevGetBackendMode(), this)) {}
    ~StallingDriver() override { setDeviceBackend(DevGetBackendMode(), previous_); }

    uint32_t waitAvailSampleCount(void*, int, uint32_t* count) override { return wait(count); }
    uint32_t waitBufferFreeMem(void*, int, uint32_t* freeMem) override { return wait(freeMem); }
    uint32_t getAvailSampleCount(void*, int, uint32_t* count) override
    {
        *count = 64;
        return ApiSuccess;
    }
    uint32_t setFreeSampleCount(void*, int, uint32_t count) override
    {
        freed += count;
        return ApiSuccess;
    }
    uint32_t registerRead(void*, uint32_t, uint32_t, uint32_t* data) override
    {
        *data = counter.fetch_add(1000) + 1000;
        return ApiSuccess;
    }

    bool waitUntilBlocked()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return blocked_ > 0; });
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        stall = false;
        changed_.notify_all();
    }

    bool stall = true; // guarded by mutex_
    std::atomic<uint64_t> freed {0};
    std::atomic<uint32_t> counter {0};

private:
    uint32_t wait(uint32_t* out)
    {
        std::unique_lock lock(mutex_);
        ++blocked_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !stall; });
        --blocked_;
        *out = 16;
        return ApiSuccess;
    }

    IfDeviceBackend* previous_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int blocked_ = 0;
};

// Runs `calls` on another thread; false when they did not finish while the wait was blocked.
template <class Calls>
bool finishWhileBlocked(StallingDriver& driver, Calls calls)
{
    auto done = std::async(std::launch::async, calls);
    const bool finished = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    driver.release(); // lets a stuck run end too
    done.get();
    return finished;
}

TEST(BufferWaitThreads, ABlockedWaitHoldsUpNoLockedCallOfAnotherThread)
{
    for (const int waitCode : {49, 0x60C, 0x60F, 0x62C, 0x62F}) {
        qn_testing::AcqBoardFixture fx;
        fx.board()->setBufferEnabled(1, true);
        StallingDriver driver;
        int waited = -1;
        std::thread waiter([&] { EXPECT_EQ(KaLoGetParam_i32(0, waitCode, &waited), ERR_NONE); });
        ASSERT_TRUE(driver.waitUntilBlocked()) << waitCode;

        const bool finished = finishWhileBlocked(driver, [] {
            // Stop (through the fixture's start/stop backend), a parameter set, a close (the
            // driver here does not close devices).
            EXPECT_EQ(KaLoSetParam_i32(0, 5, 0), ERR_NONE);
            EXPECT_EQ(KaLoSetParam_i32(0, 513, 100), WARNING_FUNCTION_DEPRECATED);
            EXPECT_EQ(KaLoSetParam_i32(0, 2, 0), ERR_BOARD_CANNOT_CLOSE);
        });
        waiter.join();
        EXPECT_TRUE(finished) << "locked calls waited for code " << waitCode;
        EXPECT_EQ(waited, 16) << waitCode;
    }
}

TEST(BufferWaitThreads, UnlockedBufferCodesRunConcurrentlyWithFreesAndAStop)
{
    qn_testing::AcqBoardFixture fx;
    fx.record().m_sample_rates[0].rate = 100.0F;
    StallingDriver driver;
    driver.release();

    std::atomic<bool> stop {false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            uint64_t last = 0;
            while (!stop.load()) {
                int value = 0;
                EXPECT_EQ(KaLoGetParam_i32(0, 37, &value), ERR_NONE);
                EXPECT_EQ(KaLoGetParam_i32(0, 49, &value), ERR_NONE);
                EXPECT_EQ(KaLoGetParam_i32(0, 10, &value), ERR_NONE);
                int64_t wide = 0;
                EXPECT_EQ(KaLoGetParam_i64(0, 769, &wide), ERR_NONE);
                EXPECT_GE(static_cast<uint64_t>(wide), last); // the count never goes down
                last = static_cast<uint64_t>(wide);
                EXPECT_EQ(KaLoGetParam_i64(0, 38, &wide), ERR_NONE);
                EXPECT_EQ(KaLoSetParam_i32(0, 39, 16), ERR_NONE);
            }
        });
    // Locked calls until the pollers have freed samples (bounded, in case they never do).
    for (int i = 0; i < 200 || (driver.freed.load() == 0 && i < 1000000); ++i)
        EXPECT_EQ(KaLoSetParam_i32(0, 513, 100), WARNING_FUNCTION_DEPRECATED);
    // Then stops while they go on: the first clears the running flag (through the fixture's
    // start/stop backend), the others find the acquisition stopped.
    EXPECT_EQ(KaLoSetParam_i32(0, 5, 0), ERR_NONE);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(KaLoSetParam_i32(0, 5, 0), WARNING_DAQ_NOT_STARTED);
    stop = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_GT(driver.freed.load(), 0U);
}

} // namespace buffer_wait_threads_test
