#pragma once

#include <cstdint>
#include <utility>

namespace can::qorin_can_fd {

// The 80-byte record the CAN-FD cores and the kernel driver exchange through the receive and
// transmit rings: frame format, identifier, board time (nanoseconds, seconds; 0 in frames to be
// sent), then 64 data bytes.
struct CanFdRawFrame {
    uint32_t format = 0;
    uint32_t identifier = 0;
    uint32_t nanoseconds = 0;
    uint32_t seconds = 0;
    uint8_t data[64] = {};
};
static_assert(sizeof(CanFdRawFrame) == 80);

// Frame format word.
inline constexpr uint32_t kDlcMask = 0xF;
inline constexpr uint32_t kRemoteBit = 1U << 5;
inline constexpr uint32_t kExtendedBit = 1U << 6;
inline constexpr uint32_t kFdBit = 1U << 7;
inline constexpr uint32_t kBitRateSwitchBit = 1U << 9;
inline constexpr uint32_t kErrorStateBit = 1U << 10;
inline constexpr uint32_t kChannelShift = 28;
inline constexpr uint32_t kNanosecondsMask = 0x3FFFFFFF;
inline constexpr uint32_t kStandardIdShift = 18;
inline constexpr uint32_t kStandardIdMask = 0x1FFC0000;
inline constexpr uint32_t kExtendedIdMask = 0x1FFFFFFF;

struct FrameContent {
    int channel = 0;
    bool fd = false;
    bool remote = false;
    bool bitRateSwitch = false;
    bool extended = false;
    uint32_t identifier = 0;
    uint8_t length = 0;
    const uint8_t* data = nullptr; // `length` bytes, at most 64 are taken; null: none
};

// A frame to be sent. An FD frame longer than 8 bytes whose length has no code of its own is
// padded with zeros to the next length that has one (13 bytes go out as 16).
CanFdRawFrame encodeCanFdRawFrame(const FrameContent& content);
// The same with the time words set from a time in seconds.
CanFdRawFrame encodeCanFdRawFrameAt(const FrameContent& content, double seconds);

// Data bytes of a received frame: the classic code capped at 8, the CAN FD table with the FD bit.
uint32_t decodeDataLength(const CanFdRawFrame& frame);
int frameChannel(const CanFdRawFrame& frame);
// The identifier: the whole 29 bits of an extended frame, else the 11 bits in 28..18.
uint32_t frameIdentifier(const CanFdRawFrame& frame);
// {seconds, nanoseconds} of the frame's board time.
std::pair<int64_t, int64_t> frameTime(const CanFdRawFrame& frame);

} // namespace can::qorin_can_fd
