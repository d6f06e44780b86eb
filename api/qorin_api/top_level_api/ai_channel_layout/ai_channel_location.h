#pragma once

// Where an analog channel of the 73XX front ends sits: behind which multiplexer (8-bit
// address), on which bus word, on which multiplexer channel.

#include <cstdint>

class AiChannelLocation {
public:
    AiChannelLocation() = default;
    AiChannelLocation(int32_t muxAddress, int32_t busWord, int32_t muxChannel)
        : muxAddress_(muxAddress), busWord_(busWord), muxChannel_(muxChannel)
    {
    }

    // Layout 0: every channel behind the multiplexer on word 0x40000. Layout 1 (channels 0 to
    // 7): even channels there, odd channels behind the one on word 0x80000. Other inputs leave
    // the location as it was.
    void assign(int layout, int channel);
    bool equals(const AiChannelLocation& other) const;

    int32_t muxAddress() const { return muxAddress_; }
    int32_t busWord() const { return busWord_; }
    int32_t muxChannel() const { return muxChannel_; }

private:
    int32_t muxAddress_ = 0;
    int32_t busWord_ = 0;
    int32_t muxChannel_ = 0;
};
