#pragma once

#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/top_level_api/can/can_fd_registers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

namespace can::qorin_can_fd {

// A board time or a time since the time reference.
struct TimeUs {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};
struct TimeNs {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    bool operator<(const TimeNs& other) const
    {
        return seconds != other.seconds ? seconds < other.seconds : nanoseconds < other.nanoseconds;
    }
};
struct Ticks {
    int64_t ticks = 0; // 100 ns
    bool valid = false;
};
struct RelativeTimeNs {
    TimeNs time;
    bool valid = false;
};

// The driver side of a CAN-FD board: the receive ring and the four transmit rings of 80-byte
// frames, the asynchronous driver requests, and the board time against the time reference.
// Each request takes the device handle at the moment of the call and answers the device
// status (512 success). The time reference and the last frame times are guarded by one lock:
// the acquisition start and stop reset them while a read converts frames.
class CanFDBackendQorinCanFDImpl {
public:
    using HandleSource = std::function<void*()>;
    static constexpr uint32_t kFrameWords = 20;
    static constexpr uint32_t kTransmitFrames = 128;
    static constexpr uint32_t kDefaultPollPeriodMs = 100;

    explicit CanFDBackendQorinCanFDImpl(HandleSource handle);

    void sizeReceiveRing(uint32_t frames) { receive_.resize(kFrameWords, frames); }
    void sizeTransmitRings();
    const DmaBuffer& receiveRing() const { return receive_; }
    const DmaBuffer& transmitRing(int ring) const { return transmit_.at(static_cast<size_t>(ring)); }

    void setAsyncNumber(int number) { asyncNumber_ = number; }
    uint32_t bindReceiveRing();
    // Stops at the first ring the driver refuses.
    uint32_t bindTransmitRings();
    uint32_t startAsyncDma();
    uint32_t stopAsyncDma();
    uint32_t pollFrames(uint32_t* start, uint32_t* count, uint32_t limit);
    void releaseFrames(uint32_t count);
    // The period counts for the status time only once the driver took it.
    uint32_t setPollPeriod(int milliseconds);
    int pollPeriod() const { return pollPeriodMs_.load(); }
    uint32_t freeTransmitFrames(int ring, uint32_t* count);
    uint32_t transmitWritePosition(int ring, void** address);
    uint32_t commitTransmitFrames(int ring, int count);
    uint32_t startTransmit(int channel);
    uint32_t stopTransmit(int channel);

    void resetTimeReferences();
    void loadTimeReferences();
    TimeUs currentTimeUs();
    TimeNs currentTimeNs();
    // The current board time less twice the poll period; {0, 0} rather than before time 0.
    TimeUs statusTimeUs();
    TimeNs statusTimeNs();
    // Relative to the reference, loaded first when it is not valid; invalid when earlier.
    Ticks ticksSinceReference(TimeUs time);
    RelativeTimeNs timeSinceReference(TimeNs time);

    // The time of a channel's last delivered frame, in the form of each reader.
    void noteFrameTicks(int channel, int64_t ticks);
    void noteFrameTime(int channel, TimeNs time);
    int64_t lastTicks(int channel);
    TimeNs lastTime(int channel);

private:
    struct ReferenceUs {
        TimeUs time;
        bool valid = false;
    };
    struct ReferenceNs {
        TimeNs time;
        bool valid = false;
    };

    uint32_t readRegister(uint32_t address);
    std::pair<uint32_t, uint32_t> readTimePair(uint32_t secondsRegister, uint32_t nanosecondsRegister);
    void loadUnlocked();

    HandleSource handle_;
    DmaBuffer receive_;
    std::array<DmaBuffer, kChannels> transmit_;
    int asyncNumber_ = 0;
    // Set under the API mutex, read by the status time under the CAN read mutex.
    std::atomic<int> pollPeriodMs_ {static_cast<int>(kDefaultPollPeriodMs)};
    std::mutex mutex_;
    ReferenceUs referenceUs_;
    ReferenceNs referenceNs_;
    std::array<int64_t, kChannels> lastTicks_ {};
    std::array<TimeNs, kChannels> lastTimes_ {};
};

} // namespace can::qorin_can_fd
