// Received SocketCAN frames from the socket to the records of KaLoReadCANNg: through the
// access's receive thread and queue, beside a plain read loop on the same kind of socket (the
// fake kernel's socketpair with its time control messages) that converts each frame in place.
// items/s is frames per second; each iteration delivers a batch and reads it whole.

#include <benchmark/benchmark.h>

#include <linux/can.h>
#include <sys/socket.h>

#include <memory>
#include <thread>
#include <vector>

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_socket_can_os.h"
#include "qorin_api/top_level_api/can/socket_can_frames.h"
#include "qorin_api/top_level_api/can/socket_can_impl.h"

namespace {

constexpr int kBatch = 64;

// Rising receive times: the access drops a frame older than the last.
qn_testing::FakeSocketCanOs::Stamp nextStamp(int64_t& tick)
{
    ++tick;
    return qn_testing::FakeSocketCanOs::at(101 + tick / 1000000, tick % 1000000);
}

canfd_frame classicFrame()
{
    canfd_frame frame {};
    frame.can_id = 0x123;
    frame.len = 8;
    return frame;
}

// Backend mode 2 on the fake kernel, with the simulator the link control asks for.
class Setting {
public:
    Setting() : previousMode_(DevGetBackendMode())
    {
        sim::QorinSystemSim::CreateInstance();
        DevSetBackendMode(DEV_BACKEND_TIRVO);
    }
    ~Setting()
    {
        DevSetBackendMode(previousMode_);
        sim::QorinSystemSim::DestroyInstance();
    }

    std::shared_ptr<qn_testing::FakeSocketCanOs> os = std::make_shared<qn_testing::FakeSocketCanOs>();
    qn_testing::FakeCanNetlink netlink;

private:
    int previousMode_;
};

void BM_PlainReadLoop(benchmark::State& state)
{
    Setting setting;
    qn_testing::FakeSocketCanOs& os = *setting.os;
    const int socket = os.socket(PF_CAN, SOCK_RAW, CAN_RAW);
    const int on = 1;
    os.setsockopt(socket, SOL_SOCKET, SO_TIMESTAMPING, &on, sizeof on);
    sockaddr_can address {};
    address.can_family = AF_CAN;
    address.can_ifindex = 1;
    os.bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const canfd_frame frame = classicFrame();
    std::vector<BOARD_CAN_FD_FRAME_NG> out(kBatch);
    int64_t tick = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            os.deliver(0, frame, CAN_MTU, nextStamp(tick));
        for (int i = 0; i < kBatch; ++i) {
            can::socket_can::SocketCanQueuedFrame queued;
            alignas(cmsghdr) uint8_t control[88];
            iovec io {&queued.frame, sizeof queued.frame};
            msghdr message {};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            os.recvmsg(socket, &message, 0);
            const auto time = can::socket_can::receiveTime(message);
            queued.time = can::socket_can::relativeTime(time.value_or(can::socket_can::FrameTime {}), {100, 0});
            out[static_cast<size_t>(i)] = {};
            can::socket_can::fillNgFrame(queued, &out[static_cast<size_t>(i)]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    os.close(socket);
}
BENCHMARK(BM_PlainReadLoop)->UseRealTime();

void BM_ReceiveThreadToReadFramesNg(benchmark::State& state)
{
    Setting setting;
    can::SocketCANImpl access(0, {setting.os, [] { return can::socket_can::FrameTime {100, 0}; }});
    access.setQueueCapacity(4 * kBatch);
    access.open();
    if (!access.startChannel(0)) {
        state.SkipWithError("the channel did not start");
        return;
    }
    const canfd_frame frame = classicFrame();
    std::vector<BOARD_CAN_FD_FRAME_NG> out(kBatch);
    int64_t tick = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            setting.os->deliver(0, frame, CAN_MTU, nextStamp(tick));
        for (int read = 0; read < kBatch;) {
            int32_t count = 0;
            access.readFramesNg(out.data(), static_cast<uint32_t>(out.size()), &count);
            read += count;
            // A reader that finds nothing lets the receive thread on, as a polling client does.
            if (count == 0)
                std::this_thread::yield();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    access.close();
}
BENCHMARK(BM_ReceiveThreadToReadFramesNg)->UseRealTime();

} // namespace
