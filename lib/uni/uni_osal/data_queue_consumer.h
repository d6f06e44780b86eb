#pragma once

#include <cstdint>

namespace uni {

// Takes the bytes of a DataQueue. Called from the queue thread only, except isReady (from
// the caller of startQueue).
class IfDataQueueConsumer {
public:
    virtual ~IfDataQueueConsumer() = default;
    // Whether the consumer can take data at all.
    virtual bool isReady() = 0;
    // The number of bytes taken (possibly fewer than offered), -10 when it cannot take data
    // now; any other value means nothing was taken.
    virtual int32_t write(const uint8_t* data, uint32_t length) = 0;
    // The same for two ranges, taken in order as one (a unit's last bytes and what follows
    // them): one hand-over instead of two. A consumer that cannot gather takes the first.
    virtual int32_t writeTwo(const uint8_t* first, uint32_t firstLength, const uint8_t*, uint32_t)
    {
        return write(first, firstLength);
    }
    // Whether it can take data again; may wait a short time.
    virtual bool isWritable() = 0;
    // Whether the last wait for writability ran out of time.
    virtual bool writeTimedOut() = 0;
};

} // namespace uni
