#include "qorin_api/top_level_api/can/can_fd_raw_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace can::qorin_can_fd {

namespace {

// Lengths of the codes 9 to 15 (ISO 11898-1).
constexpr std::array<uint32_t, 7> kFdLengths {12, 16, 20, 24, 32, 48, 64};

// The code of the shortest FD length that holds `length` bytes (above 8).
uint32_t fdLengthCode(uint32_t length)
{
    for (size_t i = 0; i < kFdLengths.size(); ++i) {
        if (length <= kFdLengths[i])
            return static_cast<uint32_t>(9 + i);
    }
    return 15;
}

} // namespace

CanFdRawFrame encodeCanFdRawFrame(const FrameContent& content)
{
    CanFdRawFrame frame;
    frame.format = static_cast<uint32_t>(content.channel) << kChannelShift;
    if (content.fd && content.length > 8) {
        frame.format |= fdLengthCode(content.length);
    } else {
        frame.format |= std::min<uint32_t>(content.length, 8);
        if (content.remote && !content.fd)
            frame.format |= kRemoteBit;
    }
    if (content.fd) {
        frame.format |= kFdBit;
        if (content.bitRateSwitch)
            frame.format |= kBitRateSwitchBit;
    }
    if (content.extended) {
        frame.format |= kExtendedBit;
        frame.identifier = content.identifier;
    } else {
        frame.identifier = (content.identifier << kStandardIdShift) & kStandardIdMask;
    }
    if (content.data != nullptr)
        std::memcpy(frame.data, content.data, std::min<size_t>(content.length, sizeof frame.data));
    return frame;
}

CanFdRawFrame encodeCanFdRawFrameAt(const FrameContent& content, double seconds)
{
    CanFdRawFrame frame = encodeCanFdRawFrame(content);
    const double whole = std::trunc(seconds);
    frame.seconds = static_cast<uint32_t>(whole);
    frame.nanoseconds = static_cast<uint32_t>(std::trunc((seconds - whole) * 1e9));
    return frame;
}

uint32_t decodeDataLength(const CanFdRawFrame& frame)
{
    const uint32_t code = frame.format & kDlcMask;
    if ((frame.format & kFdBit) == 0 || code <= 8)
        return std::min<uint32_t>(code, 8);
    return kFdLengths[code - 9];
}

int frameChannel(const CanFdRawFrame& frame)
{
    return static_cast<int>(frame.format >> kChannelShift);
}

uint32_t frameIdentifier(const CanFdRawFrame& frame)
{
    if ((frame.format & kExtendedBit) != 0)
        return frame.identifier & kExtendedIdMask;
    return (frame.identifier & kStandardIdMask) >> kStandardIdShift;
}

std::pair<int64_t, int64_t> frameTime(const CanFdRawFrame& frame)
{
    return {frame.seconds, frame.nanoseconds & kNanosecondsMask};
}

} // namespace can::qorin_can_fd
