// The SocketCAN receive thread against channel starts and stops, readers of all three forms
// and time-reference resets, on the fake kernel.
#include "socket_can_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <atomic>
#include <thread>

namespace socket_can_threads_test {

using socket_can_test::frameOf;
using SocketCanThreads = socket_can_test::SocketCanAccessTest;

// The worker threads only count into atomics, and the checks on those counts run on the main
// thread after the join. The small queue of 32 frames lets the feeder outrun the reader.
TEST_F(SocketCanThreads, ReceiveThreadBesideStartsStopsReadersAndResets)
{
    startReceiving(0, 32);
    std::atomic<bool> done {false};
    // Separate from `done`, so that the resets end first and the wait for a frame runs against a
    // time reference that stays put.
    std::atomic<bool> resetting {true};
    std::atomic<int> frames {0};
    std::atomic<int> badResults {0};

    std::thread feeder([&] {
        for (int64_t i = 0; !done.load(); ++i) {
            // One millisecond per round from 101 s on, after the acquisition start at 100 s. Round
            // 1500 gives 102 s and 500000 µs.
            const auto stamp = qn_testing::FakeSocketCanOs::at(101 + i / 1000, i % 1000 * 1000);
            os->deliver(0, frameOf(0x100, 8), CAN_MTU, stamp);
            os->deliver(1, frameOf(0x101, 16, CANFD_BRS), CANFD_MTU, stamp);
            std::this_thread::yield();
        }
    });
    std::thread reader([&] {
        BOARD_CAN_FD_FRAME_NG ng[8];
        BOARD_CAN_FD_FRAME ex[8];
        can::SocketCanRawFrame raw[8];
        for (int i = 0; !done.load(); ++i) {
            int32_t count = 0;
            int32_t result = 0;
            // The three forms take turns on one queue, so each frame is read in whichever form
            // comes next.
            switch (i % 3) {
            case 0: result = access->readFramesNg(ng, 8, &count); break;
            case 1: result = access->readFramesEx(ex, 8, &count); break;
            default: result = access->readRawFramesEx(raw, 8, &count); break;
            }
            frames += count;
            // An overwrite is a normal result here, since frames may come faster than they are
            // read. A count above 8 would mean a write past the arrays.
            if ((result != 0 && result != ERR_STATUS_OVERWRITE) || count > 8)
                ++badResults;
        }
    });
    std::thread resets([&] {
        while (resetting.load()) {
            access->resetTimeReference();
            access->loadTimeReference();
            access->hasTimeReference();
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(access->startChannel(1));
        EXPECT_TRUE(access->stopChannel(1));
        // True for i = 9, 19 and so on up to 59, six times. Channel 1 has just been stopped, so
        // channel 0 is the last one running.
        if (i % 10 == 9) {
            // The last channel: the receive thread stops and starts again.
            EXPECT_TRUE(access->stopChannel(0));
            EXPECT_TRUE(access->startChannel(0));
        }
    }
    resetting = false;
    resets.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (frames.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Feeder and reader are joined before the close, so neither uses the access while it shuts
    // down.
    done = true;
    feeder.join();
    reader.join();
    EXPECT_TRUE(access->close());
    EXPECT_GT(frames.load(), 0);
    EXPECT_EQ(badResults.load(), 0);
    EXPECT_EQ(os->openSockets(), 0U);
}

} // namespace socket_can_threads_test
