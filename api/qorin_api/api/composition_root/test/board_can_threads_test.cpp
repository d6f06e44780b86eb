// The board's CAN proxy beside open and close: readers hold a CAN mutex, as the CAN exports
// do, while the board opens and closes, setting and clearing the proxy's targets. Under
// ThreadSanitizer: no race on the targets.

#include "board_resources_fixture.h"
#include "qorin_api/model/export_mutex/api_mutex.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

namespace board_can_threads_test {

constexpr int kRounds = 40;

TEST_F(BoardResources, CanReadersSeeWholeTargetsBesideOpenAndClose)
{
    auto can = std::make_shared<qn_testing::FakeCANBackend>();
    factories.canBackend = [can](int) { return CanBackendPair {can, nullptr}; };
    const std::shared_ptr<can::IfCANBackend> proxy = board.getCANBackendIf();

    std::atomic<bool> done {false};
    std::atomic<int> withTargets {0};
    std::atomic<int> without {0};
    std::thread reader([&] {
        std::array<qn_testing::FakeCANBackend::Record, 4> frames {};
        // At least one read, however late the thread is scheduled.
        do {
            {
                std::lock_guard lock(qorin::canReadMutex());
                int count = -1;
                const int result = proxy->readFramesNg(reinterpret_cast<BOARD_CAN_FD_FRAME_NG*>(frames.data()), 4, &count);
                EXPECT_EQ(count, 0);
                (result == ERR_FUNCTION_NOT_VALID_FOR_BOARD ? without : withTargets)++;
            }
            std::lock_guard lock(qorin::canErrorFreeMutex());
            (void)proxy->isOpen();
        } while (!done.load());
    });
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(openWith("TAT_7324_DLV", ""), 0);
        board.close();
    }
    done = true;
    reader.join();
    EXPECT_FALSE(board.getCANBackend()->hasBackend());
    EXPECT_GT(withTargets.load() + without.load(), 0);
}

} // namespace board_can_threads_test
