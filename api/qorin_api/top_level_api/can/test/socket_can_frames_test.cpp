// The SocketCAN access's pure frame work: the control-message walk on hand-built messages, the
// three read forms of a queued frame, and the frame a write sends.
#include "qorin_api/top_level_api/can/socket_can_frames.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/time.h>

#include <array>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

namespace socket_can_frames_test {

using can::socket_can::FrameTime;
using can::socket_can::SocketCanQueuedFrame;

// A control buffer of hand-placed messages.
class ControlMessages {
public:
    // Appends one message laid out as the kernel does: header, then payload at CMSG_LEN(0), with
    // the buffer grown by CMSG_SPACE so that the next message starts aligned. A nonzero
    // `claimedLength` goes into cmsg_len in place of the true length, while the buffer keeps its
    // real size. Returns the object so that calls chain into one buffer.
    template <class Payload>
    ControlMessages& add(int level, int type, const Payload& payload, size_t claimedLength = 0)
    {
        const size_t at = bytes_.size();
        bytes_.resize(at + CMSG_SPACE(sizeof payload), 0);
        cmsghdr header {};
        header.cmsg_level = level;
        header.cmsg_type = type;
        header.cmsg_len = claimedLength != 0 ? claimedLength : CMSG_LEN(sizeof payload);
        std::memcpy(bytes_.data() + at, &header, sizeof header);
        std::memcpy(bytes_.data() + at + CMSG_LEN(0), &payload, sizeof payload);
        return *this;
    }
    // The header borrows `bytes_` for this call only. An empty buffer is passed as a null pointer
    // with length 0, as a receive without control data leaves it.
    std::optional<FrameTime> time()
    {
        msghdr message {};
        message.msg_control = bytes_.empty() ? nullptr : bytes_.data();
        message.msg_controllen = bytes_.size();
        return can::socket_can::receiveTime(message);
    }

private:
    std::vector<uint8_t> bytes_;
};

using Stamps = std::array<timespec, 3>;

// Each case builds a fresh buffer, so a result depends on the messages of its own line alone.
TEST(SocketCanReceiveTime, ControlMessageWalk)
{
    EXPECT_FALSE(ControlMessages().time()) << "no control messages";
    EXPECT_EQ(ControlMessages().add(SOL_SOCKET, SCM_TIMESTAMP, timeval {7, 250}).time(), (FrameTime {7, 250}));
    // The three times are software, an unused middle one and raw hardware. The 3000 ns of the
    // third become 3 µs.
    EXPECT_EQ(ControlMessages().add(SOL_SOCKET, SCM_TIMESTAMPING, Stamps {{{5, 1999}, {}, {9, 3000}}}).time(),
              (FrameTime {9, 3}))
        << "the raw hardware time";
    // The middle time is set to 8 s here and still passed over. 1999 ns become 1 µs, since the
    // division truncates.
    EXPECT_EQ(ControlMessages().add(SOL_SOCKET, SCM_TIMESTAMPING, Stamps {{{5, 1999}, {8, 0}, {}}}).time(),
              (FrameTime {5, 1}))
        << "without it the software time, in whole microseconds";
    EXPECT_EQ(ControlMessages().add(SOL_SOCKET, SO_RCVBUF, 1).add(SOL_SOCKET, SCM_TIMESTAMP, timeval {3, 4}).time(),
              (FrameTime {3, 4}))
        << "other socket-level messages are passed over";
    // The timestamp is the one found in the case before. Only the IP-level message in front of it
    // makes the result empty.
    EXPECT_FALSE(ControlMessages().add(IPPROTO_IP, 1, 0).add(SOL_SOCKET, SCM_TIMESTAMP, timeval {3, 4}).time())
        << "the walk ends at another level";
    // The payload is a single int where three timespecs belong, so reading them would run past the
    // message.
    EXPECT_FALSE(ControlMessages().add(SOL_SOCKET, SCM_TIMESTAMPING, 0).time()) << "too short for its three times";
    // The header claims 64 bytes more than the buffer holds, so the length has to be held against
    // the buffer's end before the payload is read.
    EXPECT_FALSE(ControlMessages().add(SOL_SOCKET, SCM_TIMESTAMP, timeval {3, 4}, CMSG_LEN(sizeof(timeval)) + 64).time())
        << "a length past the buffer";
}

TEST(SocketCanRelativeTime, BorrowsASecond)
{
    // 101.000200 s less 100.900000 s: 200 - 900000 is negative, so one second is borrowed, giving
    // 1000200 - 900000 = 100200 µs and 1 - 1 = 0 s.
    EXPECT_EQ(can::socket_can::relativeTime({101, 200}, {100, 900000}), (FrameTime {0, 100200}));
    // One microsecond too early borrows from 0 seconds, so the sign shows in the seconds.
    EXPECT_EQ(can::socket_can::relativeTime({100, 0}, {100, 1}).seconds, -1) << "earlier than the reference";
}

// A queued frame at 3.456789 s, which is 34567890 in the 100 ns units the read forms are compared
// with. All 64 data bytes are filled with 1 to 64 whatever the length, so a test can tell whether
// bytes past the length were copied.
SocketCanQueuedFrame queued(int32_t channel, canid_t id, uint8_t length, bool fd, uint8_t flags = 0)
{
    SocketCanQueuedFrame frame;
    frame.time = {3, 456789};
    frame.channel = channel;
    frame.fd = fd;
    frame.frame.can_id = id;
    frame.frame.len = length;
    frame.frame.flags = flags;
    for (size_t i = 0; i < sizeof frame.frame.data; ++i)
        frame.frame.data[i] = static_cast<uint8_t>(i + 1);
    return frame;
}

TEST(SocketCanReadForms, RawForm)
{
    struct Case {
        SocketCanQueuedFrame frame;
        uint32_t identifier;
        uint32_t format;
        uint32_t flags;
    };
    // A standard identifier sits 18 bits up: 0x7FF becomes 0x1FFC0000. Extended and error frames
    // keep theirs in place, with 0x40000000 or 0x20000000 beside it. The format word holds the
    // length code from bit 24 (12 bytes are code 9, 64 are code 15) and one bit per channel from
    // bit 28, so channel 3 gives 8. Channel 9 has no such bit and gets all four.
    const Case cases[] = {
        {queued(0, 0x7FF, 8, false), 0x1FFC0000, 8U << 24 | 1U << 28, 0x80000000},
        {queued(3, 0x12345678 | CAN_EFF_FLAG, 12, true, CANFD_BRS), 0x52345678, 9U << 24 | 8U << 28, 0x80000004},
        {queued(1, 0x5 | CAN_ERR_FLAG, 64, true), 0x20000005, 15U << 24 | 2U << 28, 0x80000000},
        {queued(9, 0x1, 13, true), 0x40000, 15U << 24 | 0xFU << 28, 0x80000000},
    };
    for (const Case& c : cases) {
        can::SocketCanRawFrame raw {};
        can::socket_can::fillRawFrame(c.frame, &raw);
        EXPECT_EQ(raw.identifier, c.identifier);
        EXPECT_EQ(raw.format, c.format);
        EXPECT_EQ(raw.flags, c.flags);
        EXPECT_EQ(raw.timeWord, 34567890U);
        EXPECT_EQ(raw.seconds, 3U);
        EXPECT_EQ(raw.microseconds, 456789U);
        // The raw form carries the whole buffer, even for the 8-byte frame.
        EXPECT_EQ(raw.data[63], 64);
    }
}

TEST(SocketCanReadForms, FdAndNgForms)
{
    struct Case {
        SocketCanQueuedFrame frame;
        uint32_t identifier;
        uint32_t extended;
        uint32_t flags;
        uint32_t length;
    };
    // The kernel's flag bits leave the identifier and come back as fields: `extended` for the
    // 29-bit form, and in `flags` 1 for remote, 2 for FD, 4 for bit rate switch and 8 for the
    // error state indicator.
    const Case cases[] = {
        {queued(0, 0x123, 8, false), 0x123, 0, 0, 8},
        {queued(1, 0x123 | CAN_RTR_FLAG, 0, false), 0x123, 0, 1, 0},
        {queued(2, 0x1ABCDEF | CAN_EFF_FLAG, 48, true, CANFD_BRS | CANFD_ESI), 0x1ABCDEF, 1, 2 | 4 | 8, 48},
        {queued(3, 0x42, 12, true), 0x42, 0, 2, 12},
        // A length the table lacks takes the last code's length: the whole buffer, never more.
        {queued(3, 0x42, 13, true), 0x42, 0, 2, 64},
    };
    for (const Case& c : cases) {
        BOARD_CAN_FD_FRAME ex {};
        can::socket_can::fillFdFrame(c.frame, &ex);
        EXPECT_EQ(ex.channel, static_cast<uint32_t>(c.frame.channel));
        EXPECT_EQ(ex.identifier, c.identifier);
        EXPECT_EQ(ex.extended, c.extended);
        EXPECT_EQ(ex.flags, c.flags);
        EXPECT_EQ(ex.dataLength, c.length);
        EXPECT_EQ(ex.timeStamp, 34567890);
        EXPECT_EQ(ex.timeStampLow, 34567890U);
        EXPECT_EQ(std::memcmp(ex.data, c.frame.frame.data, c.length), 0);
        // With 64 bytes there is no byte after the data, and the index would leave the array.
        if (c.length < 64) {
            EXPECT_EQ(ex.data[c.length], 0) << "no data past the length";
        }

        BOARD_CAN_FD_FRAME_NG ng {};
        can::socket_can::fillNgFrame(c.frame, &ng);
        EXPECT_EQ(ng.source, 0);
        EXPECT_EQ(ng.channel, c.frame.channel);
        EXPECT_EQ(ng.identifier, c.identifier);
        EXPECT_EQ(ng.flags, c.flags);
        EXPECT_EQ(ng.dataLength, c.length);
        EXPECT_EQ(ng.controlLow24, 0U);
        EXPECT_EQ(ng.seconds, 3);
        // 456789 µs times 1000.
        EXPECT_EQ(ng.nanoseconds, 456789000U);
    }
}

TEST(SocketCanTransmitFrame, ClassicAndFdFrames)
{
    struct Case {
        uint32_t identifier;
        uint32_t extended;
        uint32_t flags;
        canid_t id;
        uint8_t frameFlags;
        size_t size;
    };
    // Any of the flags 2, 4 and 8 makes an FD frame, so 4 alone already gives CANFD_FDF and the
    // larger size. The top three bits of 0xE0000123 are where the kernel keeps its extended,
    // remote and error flags, so they have to be masked off before the real flags are added.
    const Case cases[] = {
        {0x123, 0, 0, 0x123, 0, CAN_MTU},
        {0x123, 0, 1, 0x123 | CAN_RTR_FLAG, 0, CAN_MTU},
        {0x1ABCDEF, 1, 0, 0x1ABCDEF | CAN_EFF_FLAG, 0, CAN_MTU},
        {0x123, 0, 2, 0x123, CANFD_FDF, CANFD_MTU},
        {0x123, 0, 4, 0x123, CANFD_BRS | CANFD_FDF, CANFD_MTU},
        {0x123, 0, 8, 0x123, CANFD_ESI | CANFD_FDF, CANFD_MTU},
        {0x123, 0, 1 | 2, 0x123, CANFD_FDF, CANFD_MTU}, // an FD frame is never remote
        // Bits beyond the identifier never reach the kernel's flags.
        {0xE0000123, 0, 0, 0x123, 0, CAN_MTU},
        {0xFFFFFFFF, 1, 0, CAN_EFF_MASK | CAN_EFF_FLAG, 0, CAN_MTU},
    };
    for (const Case& c : cases) {
        BOARD_CAN_FD_FRAME record {};
        record.identifier = c.identifier;
        record.extended = c.extended;
        record.flags = c.flags;
        // 0x10D is 269, and its low byte 0x0D gives the 13 expected below.
        record.dataLength = 0x10D; // the low byte
        record.data[63] = 0x5A;
        const can::socket_can::TransmitFrame sent = can::socket_can::transmitFrame(record);
        EXPECT_EQ(sent.frame.can_id, c.id) << std::hex << c.identifier << " flags " << c.flags;
        EXPECT_EQ(sent.frame.flags, c.frameFlags);
        EXPECT_EQ(sent.size, c.size);
        EXPECT_EQ(sent.frame.len, 13);
        // The last byte arrives although the length is 13: the data is copied whole.
        EXPECT_EQ(sent.frame.data[63], 0x5A);
    }
}

} // namespace socket_can_frames_test
