#pragma once

#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/top_level_api/can/if_socket_can_impl.h"

#include <linux/can.h>
#include <sys/socket.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

// The SocketCAN access's frames: the receive time of a received message, the queued frame and
// its three read forms, and the frame a write sends. Pure.
namespace can::socket_can {

struct FrameTime {
    int64_t seconds = 0;
    int64_t microseconds = 0;

    bool isZero() const { return seconds == 0 && microseconds == 0; }
    auto operator<=>(const FrameTime&) const = default;
};

// `time` minus `reference`, with a borrow of a second; negative seconds when it is earlier.
FrameTime relativeTime(FrameTime time, FrameTime reference);

// The time the socket-level control messages of a received message carry: a plain time stamp
// (SCM_TIMESTAMP), or of a time-stamping message (SCM_TIMESTAMPING) the raw hardware time when
// it is set, else the software time. The walk ends at the first message of another level, and
// a message that does not fit its buffer ends it too. None without a time message.
std::optional<FrameTime> receiveTime(const msghdr& message);

// A received frame as the receive thread queues it: its time relative to the time reference,
// its channel, and the kernel's frame; fd marks a 72-byte (CAN FD) frame.
struct SocketCanQueuedFrame {
    FrameTime time;
    int32_t channel = 0;
    bool fd = false;
    canfd_frame frame {};
};

// The read forms; each fills a record the caller zeroed. A channel outside 0 to 3 gets
// channel 15 and nothing else in the Ex and Ng forms.
void fillRawFrame(const SocketCanQueuedFrame& queued, SocketCanRawFrame* out);
void fillFdFrame(const SocketCanQueuedFrame& queued, BOARD_CAN_FD_FRAME* out);
void fillNgFrame(const SocketCanQueuedFrame& queued, BOARD_CAN_FD_FRAME_NG* out);

// What a write sends: a CAN FD frame (72 bytes) when the record asks for FD, bit-rate switch or
// the error-state indicator, else a classic frame (16 bytes).
struct TransmitFrame {
    canfd_frame frame {};
    size_t size = 0;
};
TransmitFrame transmitFrame(const BOARD_CAN_FD_FRAME& record);

} // namespace can::socket_can
