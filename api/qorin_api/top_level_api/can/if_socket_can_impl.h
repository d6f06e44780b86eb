#pragma once

#include "qorin_api/low_level_api/can_records.h"

#include <cstdint>

namespace can {

// A received SocketCAN frame in the board CAN backend's raw form (88 bytes).
struct SocketCanRawFrame {
    // Extended: the 29 bits with 0x40000000; standard: the 11 bits in 28..18.
    uint32_t identifier = 0;
    // DLC code << 24 | channel bit (1, 2, 4, 8; 0xF for any other channel) << 28.
    uint32_t format = 0;
    uint32_t timeWord = 0; // the relative time in 100 ns ticks, cut to 32 bits
    uint32_t seconds = 0;
    uint32_t microseconds = 0;
    uint32_t flags = 0; // 0x80000000, plus 4 for a bit-rate switch
    uint8_t data[64] = {};
};
static_assert(sizeof(SocketCanRawFrame) == 88);

// The SocketCAN backend's access to a board's CAN interfaces: the interfaces and their
// sockets, the receive queue with its time reference, and sending. Reads answer API codes.
class IfSocketCANImpl {
public:
    virtual ~IfSocketCANImpl() = default;
    virtual bool isOpen() = 0;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual void resetTransmitBackoff() = 0;
    virtual bool isChannelStarted(int32_t channel) = 0;
    virtual bool startChannel(int32_t channel) = 0;
    virtual bool stopChannel(int32_t channel) = 0;
    // Some channel was started since the last open.
    virtual bool isStarted() = 0;
    virtual int32_t readFramesEx(BOARD_CAN_FD_FRAME* frames, uint32_t capacity, int32_t* count) = 0;
    virtual int32_t readRawFramesEx(SocketCanRawFrame* frames, uint32_t capacity, int32_t* count) = 0;
    virtual int32_t readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, uint32_t capacity, int32_t* count) = 0;
    virtual int32_t writeFrame(const BOARD_CAN_FD_FRAME* frame) = 0;
    virtual void setQueueCapacity(int32_t frames) = 0;
    virtual bool hasQueue() = 0;
    virtual void releaseQueue() = 0;
    virtual void resetTimeReference() = 0;
    virtual void loadTimeReference() = 0;
    virtual bool hasTimeReference() = 0;
};

} // namespace can
