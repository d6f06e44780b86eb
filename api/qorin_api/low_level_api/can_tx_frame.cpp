/*
 * Packs a CAN frame's fields into two bit-coded words plus data bytes, and reads channel and
 * identifier back out of those words.
 */
#include "qorin_api/low_level_api/can_tx_frame.h"

#include <algorithm>
#include <cstring>

CanTxFrame CanTxFrame::build(uint32_t channel, bool extended, bool errorFrame, bool sendFlag, uint32_t identifier,
                             uint32_t dataLength, const uint8_t* data)
{
    CanTxFrame frame;
    // The masks keep surplus identifier bits out of the flag bits. Standard id 0x123 lands in bits
    // 18 to 28 as 0x048C0000.
    frame.identifierWord_ = extended ? ((identifier & 0x1FFFFFFFU) | kExtendedBit) : ((identifier << 18) & 0x1FFC0000U);
    if (errorFrame)
        frame.identifierWord_ |= kErrorFrameBit;
    frame.controlWord_ = (dataLength & 0xFU) << 24;
    // Channels 0 to 3 take bits 28 to 31. A higher number sets none, so channelNumber() then
    // answers kNoChannel.
    if (channel < 4)
        frame.controlWord_ |= 1U << (28 + channel);
    const uint32_t copied = std::min<uint32_t>(dataLength, sizeof frame.data_);
    if (data != nullptr && copied > 0)
        std::memcpy(frame.data_, data, copied);
    frame.sendFlag_ = sendFlag ? 1 : 0;
    return frame;
}

uint32_t CanTxFrame::channelNumber() const
{
    for (uint32_t channel = 0; channel < 4; ++channel)
        if ((controlWord_ & (1U << (28 + channel))) != 0)
            return channel;
    return kNoChannel;
}

int CanTxFrame::loopbackChannel(uint32_t controlWord)
{
    for (int channel = 3; channel > 0; --channel)
        if ((controlWord & (1U << (28 + channel))) != 0)
            return channel;
    return 0;
}

uint32_t CanTxFrame::identifier() const
{
    return isExtendedId() ? (identifierWord_ & 0x1FFFFFFFU) : standardId();
}
