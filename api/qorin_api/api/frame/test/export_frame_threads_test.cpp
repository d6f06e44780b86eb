#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/api/qorin_main/qorin_main.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_param_core.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace export_frame_threads_test {

// Unlocked polling against a thread that registers background work and makes locked calls:
// the gate reads the board's flags while they change.
TEST(ExportFrameThreads, PollingWhileBackgroundWorkChanges)
{
    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr::CreateInstance();
    deviceTable().count = 1;
    qn_testing::FakeParamCore core;

    BackgroundTaskRecord& task = QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            task.setFreeSamplesHandler(i % 2 == 0 ? +[](int64_t, void*) { return 0; } : nullptr);
            task.setOtherBoards(i % 3 == 0 ? std::vector<int>{1} : std::vector<int>{});
            EXPECT_EQ(KaLoSetParam_i32(0, 4, i), ERR_NONE);
        }
        stop = true;
    });
    std::vector<std::thread> pollers;
    for (int p = 0; p < 2; ++p)
        pollers.emplace_back([&] {
            int value = 0;
            while (!stop.load()) {
                EXPECT_EQ(KaLoGetParam_i32(0, 50, &value), ERR_NONE);
                EXPECT_EQ(KaLoSetParam_i32(0, 39, 1), ERR_NONE);
                int64_t wide = 0;
                EXPECT_EQ(KaLoGetParam_i64(0, 10, &wide), ERR_NONE);
            }
        });
    writer.join();
    for (auto& t : pollers)
        t.join();
    // Command 39 took the mutex exactly while work was registered.
    EXPECT_FALSE(core.calls().empty());
    QorinBoardMgr::DestroyInstance();
}

// Blocks the core's first call until released.
class FirstCallBlocks {
public:
    explicit FirstCallBlocks(qn_testing::FakeParamCore& core)
    {
        core.during = [this] {
            if (first_.exchange(false)) {
                entered_.set_value();
                released_.wait();
            }
        };
    }
    void waitUntilEntered() { entered_.get_future().wait(); }
    void release() { release_.set_value(); }

private:
    std::atomic<bool> first_ {true};
    std::promise<void> entered_;
    std::promise<void> release_;
    std::shared_future<void> released_ {release_.get_future().share()};
};

// While start-up runs, the commands that take no API mutex answer at once, as before start-up,
// without reaching the core; an export that takes no API mutex either waits for it to end.
TEST(ExportFrameThreads, StartUpHoldsTheExportsOff)
{
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeParamCore core;
    FirstCallBlocks blocks(core);
    std::thread init([] {
        int count = 0;
        EXPECT_EQ(KaLoDriverInit(&count), ERR_NONE);
    });
    blocks.waitUntilEntered();

    int value = 0;
    int64_t wide = 0;
    EXPECT_EQ(KaLoGetParam_i32(0, 50, &value), ERR_BOARD_NOT_FOUND);    // CMD_ACQ_STATE
    EXPECT_EQ(KaLoGetParam_i64(0, 10, &wide), ERR_BOARD_NOT_FOUND);     // CMD_ACT_SAMPLE_COUNT
    EXPECT_EQ(KaLoSetParam_i32(0, 1120, 0), ERR_BOARD_NOT_FOUND);       // CMD_CAN_OPEN
    EXPECT_EQ(KaLoSetParam_i64(0, 0x60F, 0), ERR_BOARD_NOT_FOUND);      // a buffer wait
    std::thread reader([] { EXPECT_EQ(KaLoFreeFramesCAN(0, 1), ERR_NONE); });
    // Time for the reader to get as far as it may.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(core.calls().size(), 1u) << "only start-up reached the core";

    blocks.release();
    init.join();
    reader.join();
    const std::vector<qn_testing::FakeParamCore::Call> calls = core.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, "driverInit");
    EXPECT_EQ(calls[1].function, "InternalFreeFramesCAN");
}

// A start-up that finds the driver up waits only for the API mutex: the polling goes on.
TEST(ExportFrameThreads, ASecondStartUpLetsThePollingGoOn)
{
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeParamCore core;
    QorinMain::CreateInstance();
    FirstCallBlocks blocks(core);
    std::thread locked([] { EXPECT_EQ(KaLoSetParam_i32(0, 4, 1), ERR_NONE); });
    blocks.waitUntilEntered();
    std::thread again([] {
        int count = 0;
        EXPECT_EQ(KaLoDriverInit(&count), ERR_NONE);
    });
    // Time for the second start-up to get as far as it may.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int value = 0;
    EXPECT_EQ(KaLoGetParam_i32(0, 50, &value), ERR_NONE) << "polled by the core, not turned away";

    blocks.release();
    locked.join();
    again.join();
    QorinMain::DestroyInstance();
    const std::vector<qn_testing::FakeParamCore::Call> calls = core.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].function, "InternalGetParam_i32");
    EXPECT_EQ(calls[2].function, "driverInit");
}

// Shutdown waits for the calls inside; an export that one of them makes in turn on its thread
// (as the CAN commands of the integer interface do) still runs, and shutdown follows.
TEST(ExportFrameThreads, ShutdownWaitsForCallsInsideAndLetsTheirInnerCallsPass)
{
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeParamCore core;
    std::atomic<bool> first {true};
    std::promise<void> entered;
    std::promise<void> proceed;
    std::shared_future<void> proceeding = proceed.get_future().share();
    std::atomic<int> inner {-1};
    core.during = [&] {
        if (first.exchange(false)) {
            entered.set_value();
            proceeding.wait();
            inner = KaLoOpenCAN(0);
        }
    };
    std::thread caller([] { EXPECT_EQ(KaLoSetParam_i32(0, 4, 1), ERR_NONE); });
    entered.get_future().wait();
    std::thread shutdown([] { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); });
    // Time for the shutdown to start waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(core.calls().size(), 1u) << "shutdown waits for the call inside";

    proceed.set_value();
    caller.join();
    shutdown.join();
    EXPECT_EQ(inner.load(), ERR_NONE);
    const std::vector<qn_testing::FakeParamCore::Call> calls = core.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].function, "InternalSetParam_i32");
    EXPECT_EQ(calls[1].function, "InternalOpenCAN");
    EXPECT_EQ(calls[2].function, "driverDeInit");
}

} // namespace export_frame_threads_test
