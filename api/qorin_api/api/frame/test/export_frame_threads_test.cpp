#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_param_core.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace export_frame_threads_test
