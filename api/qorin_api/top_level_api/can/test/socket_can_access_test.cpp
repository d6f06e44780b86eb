// The SocketCAN access on the fake kernel: the sockets a start opens and what undoes them, the
// receive thread's time stamps and drops, the bounded queue, and the transmit back-off; and on
// this host's own kernel, which has no CAN.
#include "socket_can_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <linux/can/raw.h>

#include <functional>
#include <string>

namespace socket_can_access_test {

using socket_can_test::frameOf;
using socket_can_test::SocketCanAccessTest;
using Stamp = qn_testing::FakeSocketCanOs::Stamp;

// Bits of the `flags` field in frames read or written; an FD frame with bit rate switch and error
// state reads 2 + 4 + 8 = 14.
constexpr uint32_t kRemoteFlag = 1;
constexpr uint32_t kFdFlag = 2;
constexpr uint32_t kBitRateSwitchFlag = 4;
constexpr uint32_t kErrorStateFlag = 8;

TEST_F(SocketCanAccessTest, StartOpensAReceiveAndATransmitOnlySocket)
{
    ASSERT_TRUE(access->open());
    // Opening twice is accepted, and opening alone starts nothing.
    EXPECT_TRUE(access->open());
    EXPECT_FALSE(access->isStarted());
    ASSERT_TRUE(access->startChannel(1));
    EXPECT_TRUE(access->isChannelStarted(1));
    EXPECT_TRUE(access->isStarted());
    EXPECT_EQ(os->openSockets(), 2U);
    const auto receive = os->options(1, false);
    EXPECT_EQ(receive.at({SOL_CAN_RAW, CAN_RAW_FD_FRAMES}), 1);
    EXPECT_EQ(receive.at({SOL_SOCKET, SO_TIMESTAMPING}), 0x58);
    const auto transmit = os->options(1, true);
    EXPECT_EQ(transmit.at({SOL_CAN_RAW, CAN_RAW_FD_FRAMES}), 1);
    EXPECT_EQ(transmit.count({SOL_CAN_RAW, CAN_RAW_FILTER}), 1U) << "an empty filter: it receives nothing";

    // Starting again must not open a second pair of sockets or touch the link: the call list below
    // holds a single start.
    EXPECT_TRUE(access->startChannel(1));
    EXPECT_EQ(os->openSockets(), 2U) << "a started channel is left as it is";
    EXPECT_EQ(netlink.calls(), (std::vector<std::string> {"start can1"}));

    EXPECT_TRUE(access->stopChannel(1));
    // The second stop finds nothing to undo, yet it succeeds and makes no further link call.
    EXPECT_TRUE(access->stopChannel(1));
    EXPECT_FALSE(access->isChannelStarted(1));
    EXPECT_EQ(os->openSockets(), 0U);
    // isStarted() speaks for the access as a whole, so it outlives the last channel, unlike
    // isChannelStarted().
    EXPECT_TRUE(access->isStarted()) << "until close";
    EXPECT_EQ(netlink.calls(), (std::vector<std::string> {"start can1", "stop can1"}));
    EXPECT_TRUE(access->close());
    EXPECT_FALSE(access->isStarted());
    EXPECT_FALSE(access->isOpen());
}

// A start that cannot have both sockets leaves nothing behind; a stop or a write of that
// channel afterwards finds nothing and does not throw.
TEST_F(SocketCanAccessTest, AStartThatFailsLeavesNothing)
{
    struct Case {
        const char* what;
        std::function<void(qn_testing::FakeSocketCanOs&)> arrange;
    };
    // The cases break the start at different depths. In the last one the second socket is refused
    // when the receive socket is already open, so the start has to close that one again.
    const Case cases[] = {
        {"no time stamps at all", [](auto& fake) { fake.refusedOptions = {SO_TIMESTAMPING, SO_TIMESTAMP}; }},
        {"no interface", [](auto& fake) { fake.missingInterfaces = {0}; }},
        {"bind refused", [](auto& fake) { fake.failBinds = true; }},
        {"transmit socket refused", [](auto& fake) { fake.failSocketAt = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake for each case keeps one case's refusals and open sockets out of the next.
        auto fake = std::make_shared<qn_testing::FakeSocketCanOs>();
        c.arrange(*fake);
        can::SocketCANImpl failing(0, {fake, [] { return can::socket_can::FrameTime {100, 0}; }});
        ASSERT_TRUE(failing.open());
        EXPECT_FALSE(failing.startChannel(0));
        EXPECT_FALSE(failing.isChannelStarted(0));
        EXPECT_FALSE(failing.isStarted());
        EXPECT_EQ(fake->openSockets(), 0U);
        EXPECT_TRUE(failing.stopChannel(0));
        BOARD_CAN_FD_FRAME frame {};
        EXPECT_EQ(failing.writeFrame(&frame), ERR_CAN_NOT_STARTED);
    }
}

TEST_F(SocketCanAccessTest, WithoutTimeStampingThePlainReceiveTimeIsUsed)
{
    // Only the first choice of time stamp is refused here, so the start falls back to
    // SO_TIMESTAMP; with both refused it fails, as in the cases above.
    os->refusedOptions = {SO_TIMESTAMPING};
    startReceiving(0);
    EXPECT_EQ(os->options(0, false).at({SOL_SOCKET, SO_TIMESTAMP}), 1);
    ASSERT_TRUE(os->deliver(0, frameOf(0x10, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(102, 5)));
    const auto frames = readNg(1);
    ASSERT_EQ(frames.size(), 1U);
    // The acquisition starts at 100 s, so a reception at 102 s and 5 microseconds reads as 2 s and
    // 5000 ns.
    EXPECT_EQ(frames[0].seconds, 2);
    EXPECT_EQ(frames[0].nanoseconds, 5000U);
}

TEST_F(SocketCanAccessTest, ReceivedFramesCarryTheirTimeRelativeToTheAcquisitionStart)
{
    // Puts the acquisition start at 100.75 s, so that a subtraction has to borrow from the
    // seconds.
    startMicroseconds = 750000;
    startReceiving(2);
    Stamp hardware = qn_testing::FakeSocketCanOs::at(101, 0);
    // This frame has two times, 101 s from the plain stamp and 103.250000999 s from the hardware.
    // The second is used and cut to microseconds: 103.25 - 100.75 = 2.5 s.
    hardware.hardware = {103, 250000999};
    Stamp none;
    none.withoutTime = true;
    ASSERT_TRUE(os->deliver(2, frameOf(0x123, 8), CAN_MTU, qn_testing::FakeSocketCanOs::at(101, 500000)));
    ASSERT_TRUE(os->deliver(2, frameOf(0x1ABCDEF | CAN_EFF_FLAG, 12, CANFD_BRS | CANFD_ESI), CANFD_MTU, hardware));
    ASSERT_TRUE(os->deliver(2, frameOf(0x45 | CAN_RTR_FLAG, 0), CAN_MTU, none));
    const auto frames = readNg(3);
    ASSERT_EQ(frames.size(), 3U);

    EXPECT_EQ(frames[0].source, 0);
    EXPECT_EQ(frames[0].channel, 2);
    EXPECT_EQ(frames[0].identifier, 0x123U);
    EXPECT_EQ(frames[0].extended, 0U);
    EXPECT_EQ(frames[0].flags, 0U);
    EXPECT_EQ(frames[0].dataLength, 8U);
    // The last byte of the frame shows that the whole length was copied; byte 11 does the same for
    // the FD frame.
    EXPECT_EQ(frames[0].data[7], 0xA7);
    // 101.5 - 100.75 = 0.75 s, so the seconds are 0 and not 1.
    EXPECT_EQ(frames[0].seconds, 0) << "the borrow of a second";
    EXPECT_EQ(frames[0].nanoseconds, 750000000U);

    EXPECT_EQ(frames[1].identifier, 0x1ABCDEFU);
    EXPECT_EQ(frames[1].extended, 1U);
    EXPECT_EQ(frames[1].flags, kFdFlag | kBitRateSwitchFlag | kErrorStateFlag);
    EXPECT_EQ(frames[1].dataLength, 12U);
    EXPECT_EQ(frames[1].data[11], 0xAB);
    EXPECT_EQ(frames[1].seconds, 2) << "the raw hardware time wins";
    EXPECT_EQ(frames[1].nanoseconds, 500000000U) << "whole microseconds";

    EXPECT_EQ(frames[2].flags, kRemoteFlag);
    EXPECT_EQ(frames[2].seconds, 2) << "without a time: the previous frame's";
    EXPECT_EQ(frames[2].nanoseconds, 500000000U);
}

// Each case is delivered ahead of a frame that is kept; the kept one must be the first read.
TEST_F(SocketCanAccessTest, FramesItCannotPlaceAreDropped)
{
    startReceiving(0);
    // Delivers one good frame and returns the identifier of the first frame read, or 0 if none
    // came. Frames are read in order of arrival, so a bad one that slipped through would show up
    // here in its place.
    const auto keptAt = [this](int64_t seconds, uint32_t id) {
        EXPECT_TRUE(os->deliver(0, frameOf(id, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(seconds, 0)));
        const auto frames = readNg(1);
        return frames.size() == 1 ? frames[0].identifier : 0U;
    };
    // Sets the time of the last accepted frame to 101 s, against which the later ones are judged.
    EXPECT_EQ(keptAt(101, 1), 1U);

    // The echo and the odd-sized frame are stamped 102 s, and still frame 6 at 101 s passes. A
    // dropped frame must therefore not move the last time forward.
    Stamp echo = qn_testing::FakeSocketCanOs::at(102, 0);
    echo.echo = true;
    os->deliver(0, frameOf(2, 1), CAN_MTU, echo);
    // 20 bytes is neither CAN_MTU (16) nor CANFD_MTU (72).
    os->deliver(0, frameOf(3, 1), 20, qn_testing::FakeSocketCanOs::at(102, 0));
    os->deliver(0, frameOf(4, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(99, 0));
    // One microsecond before the last accepted 101 s is already too old.
    os->deliver(0, frameOf(5, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(100, 999999));
    EXPECT_EQ(keptAt(101, 6), 6U) << "a sent echo, a frame of no CAN size, frames older than the last";
    EXPECT_EQ(keptAt(101, 7), 7U) << "the same time passes";
}

TEST_F(SocketCanAccessTest, FramesBeforeAnyAcquisitionStartAreDropped)
{
    // Set up by hand, because this test needs a running channel before there is an acquisition
    // start.
    access->setQueueCapacity(4);
    ASSERT_TRUE(access->open());
    ASSERT_TRUE(access->startChannel(0));
    os->deliver(0, frameOf(1, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(5, 0));
    // Without the wait the check below could run before the thread has met the frame, and would
    // prove nothing.
    waitForReceptions(1);
    EXPECT_FALSE(access->hasTimeReference());

    // The start time appears only now, and the next frame picks it up: 103 - 100 = 3 s.
    startSeconds = 100;
    os->deliver(0, frameOf(2, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(103, 0));
    const auto frames = readNg(1);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].identifier, 2U);
    EXPECT_EQ(frames[0].seconds, 3) << "the reference comes with the first frame after the start";
    EXPECT_TRUE(access->hasTimeReference());
    access->resetTimeReference();
    EXPECT_FALSE(access->hasTimeReference());
    // The reference can also be loaded directly, without a frame arriving.
    access->loadTimeReference();
    EXPECT_TRUE(access->hasTimeReference());
}

// A full queue drops the frame and tells the next read that finds frames, once.
TEST_F(SocketCanAccessTest, AFullQueueIsReportedByTheNextReadWithFrames)
{
    // With a capacity of 0 the first two frames find no room.
    startReceiving(0, 0);
    os->deliver(0, frameOf(1, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(101, 0));
    os->deliver(0, frameOf(2, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(101, 0));
    // Both must have been received before the queue gets room, or a late one could be stored ahead
    // of frame 3.
    waitForReceptions(2);
    access->setQueueCapacity(4);
    EXPECT_TRUE(access->hasQueue());
    os->deliver(0, frameOf(3, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(101, 0));

    int32_t result = 0;
    int32_t count = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (result == 0 && std::chrono::steady_clock::now() < deadline) {
        // Reads give 0 while the queue is empty, so this polls until frame 3 is in. The overwrite
        // is then reported although no frame can be handed out, and frame 3 stays queued for the
        // next read. The deadline keeps a lost report from hanging the test.
        result = access->readFramesNg(nullptr, 0, &count);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(result, ERR_STATUS_OVERWRITE) << "a read of no room still reports it";
    EXPECT_EQ(count, 0);
    const auto frames = readNg(1, &result);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].identifier, 3U);
    BOARD_CAN_FD_FRAME_NG out[2];
    // A value that no read would produce, to show that the count was not written.
    count = -1;
    EXPECT_EQ(access->readFramesNg(out, 2, &count), 0);
    EXPECT_EQ(count, -1) << "an empty queue leaves the count";

    // A refused capacity leaves the existing queue in place.
    access->setQueueCapacity(-1);
    EXPECT_TRUE(access->hasQueue()) << "a negative capacity is refused";
    access->releaseQueue();
    EXPECT_FALSE(access->hasQueue());
}

TEST_F(SocketCanAccessTest, AFrameOfAChannelPastThreeHasChannelFifteenAndNothingElse)
{
    startReceiving(5);
    // Each read takes its frame out of the queue, so every one of the three forms gets a delivery
    // of its own.
    const auto deliver = [this] {
        const int before = os->receptions.load();
        os->deliver(5, frameOf(0x55, 4), CAN_MTU, qn_testing::FakeSocketCanOs::at(101, 10));
        waitForReceptions(before + 1);
    };
    deliver();
    int32_t count = 0;
    BOARD_CAN_FD_FRAME_NG ng {};
    ASSERT_EQ(access->readFramesNg(&ng, 1, &count), 0);
    ASSERT_EQ(count, 1);
    // Channel 5 is past the four that have a number of their own; the converted frame keeps just
    // the marker 15, with identifier, length and time at zero.
    EXPECT_EQ(ng.channel, 15);
    EXPECT_EQ(ng.identifier, 0U);
    EXPECT_EQ(ng.dataLength, 0U);
    EXPECT_EQ(ng.seconds, 0);

    deliver();
    BOARD_CAN_FD_FRAME ex {};
    ASSERT_EQ(access->readFramesEx(&ex, 1, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ex.channel, 15U);
    EXPECT_EQ(ex.timeStamp, 0);

    deliver();
    can::SocketCanRawFrame raw {};
    ASSERT_EQ(access->readRawFramesEx(&raw, 1, &count), 0);
    ASSERT_EQ(count, 1);
    // The channel marker 15 is in the top four bits and the length 4 from bit 24 up. The
    // identifier, 0x55 << 18, and the 10 microseconds are kept as well.
    EXPECT_EQ(raw.format, 0xFU << 28 | 4U << 24) << "the raw form keeps the frame";
    EXPECT_EQ(raw.identifier, 0x55U << 18);
    EXPECT_EQ(raw.microseconds, 10U);
}

TEST_F(SocketCanAccessTest, TheReceiveThreadRunsWhileAChannelIsStarted)
{
    startReceiving(0);
    ASSERT_TRUE(access->startChannel(1));
    // The channel started first goes away, and the thread must go on serving the other.
    ASSERT_TRUE(access->stopChannel(0));
    os->deliver(1, frameOf(0x11, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(101, 0));
    EXPECT_EQ(readNg(1).size(), 1U) << "one channel still runs";

    ASSERT_TRUE(access->stopChannel(1));
    const int waits = os->epollWaits.load();
    // The pause has to outlast one epoll timeout, or a thread still waiting would not be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(os->epollWaits.load(), waits) << "no thread waits once the last channel stopped";

    // Starting after the last stop has to bring the receive thread back.
    ASSERT_TRUE(access->startChannel(1));
    os->deliver(1, frameOf(0x12, 1), CAN_MTU, qn_testing::FakeSocketCanOs::at(101, 0));
    const auto frames = readNg(1);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].identifier, 0x12U);
}

TEST_F(SocketCanAccessTest, WritesOfAChannelThatIsNotStartedAndTheBackoff)
{
    BOARD_CAN_FD_FRAME frame {};
    frame.channel = 0;
    frame.identifier = 0x7FF;
    frame.dataLength = 3;
    frame.data[2] = 0x33;
    EXPECT_EQ(access->writeFrame(&frame), ERR_CAN_NOT_STARTED);
    startReceiving(0);
    // Drops the start's own link call, so the lists below hold only what the writes caused.
    netlink.clear();

    ASSERT_EQ(access->writeFrame(&frame), 0);
    std::vector<uint8_t> sent = os->sent(0);
    // A frame without flags goes out in the classic size. Its 16 bytes can be copied into a
    // canfd_frame because both structures begin with the same layout.
    ASSERT_EQ(sent.size(), CAN_MTU);
    canfd_frame out {};
    std::memcpy(&out, sent.data(), sent.size());
    EXPECT_EQ(out.can_id, 0x7FFU);
    EXPECT_EQ(out.len, 3);
    EXPECT_EQ(out.data[2], 0x33);

    os->writeError = ENOBUFS;
    EXPECT_EQ(access->writeFrame(&frame), ERR_TIMEOUT);
    EXPECT_TRUE(netlink.calls().empty()) << "a full transmit queue leaves the link up";
    // The clock has not moved since the ENOBUFS failure, yet this write reaches the kernel: a full
    // queue starts no back-off. ENETDOWN does, and takes the link down.
    os->writeError = ENETDOWN;
    EXPECT_EQ(access->writeFrame(&frame), ERR_TIMEOUT);
    EXPECT_EQ(netlink.calls(), (std::vector<std::string> {"stop can0"}));
    // The kernel would accept frames again, so the timeout one nanosecond short of 2 ms comes from
    // the back-off alone, and nothing is sent.
    os->writeError = 0;
    os->nowNs += 1999999;
    EXPECT_EQ(access->writeFrame(&frame), ERR_TIMEOUT) << "within 2 ms of the failure";
    EXPECT_TRUE(os->sent(0).empty());

    // Now exactly 2000000 ns have passed, which ends the back-off. The link is started, but the
    // write fails again, so the link is stopped once more and a new 2 ms begins.
    os->nowNs += 1;
    os->writeError = ENETDOWN;
    EXPECT_EQ(access->writeFrame(&frame), ERR_TIMEOUT) << "the link comes up, and the write answers for itself";
    os->writeError = 0;
    // Counted from the second failure, not the first; hence the second stop and start in the list.
    os->nowNs += 2000000;
    // The bit rate switch alone, without the FD flag, is enough to send an FD frame: the size is
    // CANFD_MTU and CANFD_FDF is set.
    frame.flags = kBitRateSwitchFlag;
    EXPECT_EQ(access->writeFrame(&frame), 0);
    EXPECT_EQ(netlink.calls(), (std::vector<std::string> {"stop can0", "start can0", "stop can0", "start can0"}));
    sent = os->sent(0);
    ASSERT_EQ(sent.size(), CANFD_MTU);
    std::memcpy(&out, sent.data(), sent.size());
    EXPECT_EQ(out.flags, CANFD_BRS | CANFD_FDF);
}

// This host's kernel has no CAN: the start fails and nothing stays registered.
TEST_F(SocketCanAccessTest, OnThisHostsKernelAStartFails)
{
    // Runs the same start against real system calls, with a clock that returns a zero time.
    can::SocketCANImpl real(0, {std::make_shared<can::KernelSocketCanOs>(), [] { return can::socket_can::FrameTime {}; }});
    ASSERT_TRUE(real.open());
    EXPECT_FALSE(real.startChannel(0));
    EXPECT_FALSE(real.isChannelStarted(0));
    EXPECT_FALSE(real.isStarted());
    BOARD_CAN_FD_FRAME frame {};
    EXPECT_EQ(real.writeFrame(&frame), ERR_CAN_NOT_STARTED);
    // Closing succeeds although no channel was ever started.
    EXPECT_TRUE(real.close());
}

} // namespace socket_can_access_test
