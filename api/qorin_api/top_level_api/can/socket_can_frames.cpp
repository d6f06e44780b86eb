#include "qorin_api/top_level_api/can/socket_can_frames.h"

#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

namespace can::socket_can {

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kTicksPerSecond = 10000000; // 100 ns
constexpr int64_t kTicksPerMicrosecond = 10;
constexpr int64_t kNanosecondsPerMicrosecond = 1000;

// Frame flags of BOARD_CAN_FD_FRAME and BOARD_CAN_FD_FRAME_NG.
constexpr uint32_t kRemoteFlag = 1U << 0;
constexpr uint32_t kFdFlag = 1U << 1;
constexpr uint32_t kBitRateSwitchFlag = 1U << 2;
constexpr uint32_t kErrorStateFlag = 1U << 3;

// The raw form's words.
constexpr uint32_t kRawExtended = 0x40000000;
constexpr uint32_t kRawErrorMask = 0x3FFFFFFF;
constexpr uint32_t kRawStandardShift = 18;
constexpr uint32_t kRawStandardMask = 0x1FFC0000;
constexpr uint32_t kRawExtendedMask = 0x1FFFFFFF;
constexpr uint32_t kRawDlcShift = 24;
constexpr uint32_t kRawChannelShift = 28;
constexpr uint32_t kRawFlagBase = 0x80000000;
constexpr uint32_t kRawBitRateSwitch = 4;
constexpr uint32_t kUnknownChannel = 0xF;
constexpr uint8_t kUnknownChannelNumber = 15;

// Data lengths of the DLC codes 0 to 15 (the CAN FD table).
constexpr std::array<uint8_t, 16> kLengthOfCode {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};

// The code whose length is `length`; 15 for a length without one of its own.
uint32_t dlcCode(uint8_t length)
{
    const auto* found = std::find(kLengthOfCode.begin(), kLengthOfCode.end(), length);
    return found != kLengthOfCode.end() ? static_cast<uint32_t>(found - kLengthOfCode.begin()) : 15;
}

uint32_t channelBit(int32_t channel)
{
    return channel >= 0 && channel <= 3 ? 1U << channel : kUnknownChannel;
}

uint32_t rawIdentifier(canid_t id)
{
    if ((id & CAN_ERR_FLAG) != 0)
        return id & kRawErrorMask;
    if ((id & CAN_EFF_FLAG) != 0)
        return (id & kRawExtendedMask) | kRawExtended;
    return (id << kRawStandardShift) & kRawStandardMask;
}

int64_t ticks(const FrameTime& time)
{
    return time.seconds * kTicksPerSecond + time.microseconds * kTicksPerMicrosecond;
}

// What the Ex and Ng forms share; false for a channel outside 0 to 3, which gets channel 15 and
// nothing else.
template <class Record>
bool fillContent(const SocketCanQueuedFrame& queued, Record* out)
{
    if (channelBit(queued.channel) == kUnknownChannel) {
        out->channel = kUnknownChannelNumber;
        return false;
    }
    out->channel = static_cast<decltype(out->channel)>(queued.channel);
    const uint32_t word = rawIdentifier(queued.frame.can_id);
    if ((word & kRawExtended) != 0) {
        out->identifier = word & kRawExtendedMask;
        out->extended = 1;
    } else {
        out->identifier = (word >> kRawStandardShift) & 0x7FF;
    }
    out->flags = ((queued.frame.can_id & CAN_RTR_FLAG) != 0 ? kRemoteFlag : 0) | (queued.fd ? kFdFlag : 0) |
                 ((queued.frame.flags & CANFD_BRS) != 0 ? kBitRateSwitchFlag : 0) |
                 ((queued.frame.flags & CANFD_ESI) != 0 ? kErrorStateFlag : 0);
    out->dataLength = kLengthOfCode[dlcCode(queued.frame.len)];
    std::memcpy(out->data, queued.frame.data, out->dataLength);
    return true;
}

// Whether a control message of `size` payload bytes lies inside the message's control buffer.
bool fits(const msghdr& message, const cmsghdr* control, size_t size)
{
    const auto offset = static_cast<size_t>(reinterpret_cast<const uint8_t*>(control) -
                                            static_cast<const uint8_t*>(message.msg_control));
    return control->cmsg_len >= CMSG_LEN(size) && offset + control->cmsg_len <= message.msg_controllen;
}

} // namespace

FrameTime relativeTime(FrameTime time, FrameTime reference)
{
    FrameTime relative {time.seconds - reference.seconds, time.microseconds - reference.microseconds};
    if (relative.microseconds < 0) {
        relative.microseconds += kMicrosecondsPerSecond;
        relative.seconds -= 1;
    }
    return relative;
}

std::optional<FrameTime> receiveTime(const msghdr& message)
{
    std::optional<FrameTime> time;
    auto* walked = const_cast<msghdr*>(&message);
    for (cmsghdr* control = CMSG_FIRSTHDR(walked); control != nullptr && control->cmsg_level == SOL_SOCKET;
         control = CMSG_NXTHDR(walked, control)) {
        if (control->cmsg_type == SCM_TIMESTAMP) {
            if (!fits(message, control, sizeof(timeval)))
                break;
            timeval stamp {};
            std::memcpy(&stamp, CMSG_DATA(control), sizeof stamp);
            time = FrameTime {stamp.tv_sec, stamp.tv_usec};
        } else if (control->cmsg_type == SCM_TIMESTAMPING) {
            std::array<timespec, 3> stamps {};
            if (!fits(message, control, sizeof stamps))
                break;
            std::memcpy(stamps.data(), CMSG_DATA(control), sizeof stamps);
            const timespec& chosen = stamps[2].tv_sec != 0 || stamps[2].tv_nsec != 0 ? stamps[2] : stamps[0];
            time = FrameTime {chosen.tv_sec, chosen.tv_nsec / kNanosecondsPerMicrosecond};
        }
    }
    return time;
}

void fillRawFrame(const SocketCanQueuedFrame& queued, SocketCanRawFrame* out)
{
    out->identifier = rawIdentifier(queued.frame.can_id);
    out->format = dlcCode(queued.frame.len) << kRawDlcShift | channelBit(queued.channel) << kRawChannelShift;
    out->timeWord = static_cast<uint32_t>(ticks(queued.time));
    out->seconds = static_cast<uint32_t>(queued.time.seconds);
    out->microseconds = static_cast<uint32_t>(queued.time.microseconds);
    out->flags = kRawFlagBase | ((queued.frame.flags & CANFD_BRS) != 0 ? kRawBitRateSwitch : 0);
    std::memcpy(out->data, queued.frame.data, sizeof out->data);
}

void fillFdFrame(const SocketCanQueuedFrame& queued, BOARD_CAN_FD_FRAME* out)
{
    if (fillContent(queued, out)) {
        out->timeStampLow = static_cast<uint32_t>(ticks(queued.time));
        out->timeStamp = ticks(queued.time);
    }
}

void fillNgFrame(const SocketCanQueuedFrame& queued, BOARD_CAN_FD_FRAME_NG* out)
{
    if (fillContent(queued, out)) {
        out->seconds = queued.time.seconds;
        out->nanoseconds = static_cast<uint32_t>(queued.time.microseconds * kNanosecondsPerMicrosecond);
    }
}

TransmitFrame transmitFrame(const BOARD_CAN_FD_FRAME& record)
{
    TransmitFrame out;
    canfd_frame& frame = out.frame;
    // Only identifier bits reach the identifier: a client's value never sets the kernel's
    // remote or error flags.
    frame.can_id = record.extended != 0 ? (record.identifier & CAN_EFF_MASK) | CAN_EFF_FLAG
                                        : record.identifier & CAN_SFF_MASK;
    frame.len = static_cast<uint8_t>(record.dataLength);
    std::memcpy(frame.data, record.data, sizeof frame.data);
    if ((record.flags & kBitRateSwitchFlag) != 0)
        frame.flags |= CANFD_BRS | CANFD_FDF;
    if ((record.flags & kErrorStateFlag) != 0)
        frame.flags |= CANFD_ESI | CANFD_FDF;
    if ((record.flags & kFdFlag) != 0)
        frame.flags |= CANFD_FDF;
    const bool fd = (frame.flags & CANFD_FDF) != 0;
    if (!fd && (record.flags & kRemoteFlag) != 0)
        frame.can_id |= CAN_RTR_FLAG;
    out.size = fd ? CANFD_MTU : CAN_MTU;
    return out;
}

} // namespace can::socket_can
