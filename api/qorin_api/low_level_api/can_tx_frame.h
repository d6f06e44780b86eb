#pragma once

#include <cstdint>

// The CAN transmit frame that `DevCanWrite` hands to the driver or the simulator (32 bytes).
class CanTxFrame {
public:
    static constexpr uint32_t kExtendedBit = 1U << 30;
    static constexpr uint32_t kErrorFrameBit = 1U << 29;
    static constexpr uint32_t kNoChannel = 666;

    // Copies at most 8 data bytes: the record has no room for more.
    static CanTxFrame build(uint32_t channel, bool extended, bool errorFrame, bool sendFlag, uint32_t identifier,
                            uint32_t dataLength, const uint8_t* data);

    uint32_t channelNumber() const;
    // The channel a frame of the control word comes back on in a loop-back: the highest of its
    // one-hot channel bits 29 to 31, else channel 0.
    static int loopbackChannel(uint32_t controlWord);
    uint32_t identifier() const;
    bool isExtendedId() const { return (identifierWord_ & kExtendedBit) != 0; }
    bool isErrorFrame() const { return (identifierWord_ & kErrorFrameBit) != 0; }
    bool sendFlag() const { return (sendFlag_ & 1U) != 0; }
    uint32_t dataLength() const { return (controlWord_ >> 24) & 0xFU; }
    const uint8_t* data() const { return data_; }
    uint32_t extendedIdLow18() const { return identifierWord_ & 0x3FFFFU; }
    uint32_t standardId() const { return (identifierWord_ >> 18) & 0x7FFU; }
    uint32_t controlLow24() const { return controlWord_ & 0xFFFFFFU; }
    uint32_t identifierWord() const { return identifierWord_; }
    uint32_t controlWord() const { return controlWord_; }

private:
    uint32_t identifierWord_ = 0;
    uint32_t controlWord_ = 0;
    [[maybe_unused]] uint32_t unused_ = 0;
    uint8_t data_[8] = {};
    uint8_t sendFlag_ = 0;
    [[maybe_unused]] uint8_t tail_[11] = {};
};
static_assert(sizeof(CanTxFrame) == 32);
