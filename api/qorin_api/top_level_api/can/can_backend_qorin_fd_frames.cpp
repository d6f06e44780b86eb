// The frame slots of the CAN-FD backend: reads out of the receive ring with the status records
// appended, writes into the transmit rings.
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"
#include "qorin_api/top_level_api/can/can_read_status.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace can {

using namespace qorin_can_fd;

namespace {

constexpr uint8_t kBusFaultKind = 1;
constexpr uint8_t kErrorCounterKind = 2;
constexpr uint8_t kFromCanFd = 1;
// Room the driver leaves for the status records of the four channels.
constexpr int kStatusRoom = 8;

// Translates the format bits into the flags of the public frames: 1 remote, 2 FD, 4 bit-rate
// switch, 8 error state. An FD frame with bit-rate switch gives 6. writeFramesEx reads the first
// three the same way, so the two must change together.
uint32_t frameFlags(const CanFdRawFrame& raw)
{
    uint32_t flags = 0;
    if ((raw.format & qorin_can_fd::kRemoteBit) != 0)
        flags |= 1U;
    if ((raw.format & qorin_can_fd::kFdBit) != 0)
        flags |= 2U;
    if ((raw.format & qorin_can_fd::kBitRateSwitchBit) != 0)
        flags |= 4U;
    if ((raw.format & qorin_can_fd::kErrorStateBit) != 0)
        flags |= 8U;
    return flags;
}

template <class Frame>
void fillFrame(const CanFdRawFrame& raw, Frame& out)
{
    out.identifier = frameIdentifier(raw);
    out.dataLength = decodeDataLength(raw);
    out.extended = (raw.format & qorin_can_fd::kExtendedBit) != 0 ? 1 : 0;
    out.flags = frameFlags(raw);
    // Copies the full data array whatever the length says; dataLength tells the reader how much of
    // it counts. Channel and time are set elsewhere, by setChannel and the deliver function.
    std::memcpy(out.data, raw.data, sizeof out.data);
}

TimeNs later(TimeNs a, TimeNs b)
{
    return a < b ? b : a;
}

// The status times in the form of each reader, relative to the time reference.
struct StatusTimeEx {
    // Both structs name their member time, and both values carry a valid flag, so
    // appendStatusPairs can check either type with the same expression.
    Ticks time;
};
struct StatusTimeNg {
    RelativeTimeNs time;
};

void stamp(BOARD_CAN_FD_FRAME& out, CanFDBackendQorinCanFDImpl& impl, int channel, const StatusTimeEx& now)
{
    // A status record is not stamped earlier than the last frame noted for its channel: with 500
    // noted and a current time of 480 it gets 500.
    out.timeStamp = std::max(impl.lastTicks(channel), now.time.ticks);
}

void stamp(BOARD_CAN_FD_FRAME_NG& out, CanFDBackendQorinCanFDImpl& impl, int channel, const StatusTimeNg& now)
{
    out.source = kFromCanFd;
    // The same rule as for the tick-based frames, applied to seconds and nanoseconds.
    const TimeNs time = later(impl.lastTime(channel), now.time.time);
    out.seconds = time.seconds;
    out.nanoseconds = static_cast<uint32_t>(time.nanoseconds);
}

// The overloads exist because the channel field differs in width between the two frame types,
// which lets the templates below serve both.
void setChannel(BOARD_CAN_FD_FRAME& out, int channel)
{
    out.channel = static_cast<uint32_t>(channel);
}

void setChannel(BOARD_CAN_FD_FRAME_NG& out, int channel)
{
    out.channel = static_cast<uint8_t>(channel);
}

// A status record of a channel, zeroed first: the kind in data byte 0.
template <class Frame>
Frame& statusRecord(Frame& out, int channel, uint8_t kind, uint32_t length)
{
    out = {};
    setChannel(out, channel);
    out.identifier = kStatusFrameIdentifier;
    out.dataLength = length;
    out.data[0] = kind;
    return out;
}

} // namespace

// Decides whether a read goes ahead and which stretch of the ring it covers. With read left false
// the caller returns the result as it is: an error, or 0 for a successful read without frames. The
// count is zeroed first, so it holds on all of these paths.
CANBackendQorinFD::ReadWindow CANBackendQorinFD::beginRead(int maxCount, int* count, bool needsAcquisition)
{
    *count = 0;
    if (!isStarted())
        return {ERR_CAN_NOT_STARTED};
    // Asking the driver for 0 frames would ask for all of them.
    if ((needsAcquisition && !acquisitionRunning()) || maxCount < 1)
        return {};
    // With room for 100 frames, 92 are asked for and 8 slots stay for two status records on each
    // of four channels. With 8 or fewer all slots may go to frames, and status pairs are added if
    // room remains.
    const auto limit = static_cast<uint32_t>(maxCount > kStatusRoom ? maxCount - kStatusRoom : maxCount);
    ReadWindow window;
    const uint32_t status = impl_->pollFrames(&window.start, &window.count, limit);
    if (status != ApiSuccess)
        return {readStatusResult(status)};
    // Never past the limit or the end of the ring, whatever the driver answers.
    const DmaBuffer& ring = impl_->receiveRing();
    const uint32_t frames = ring.isAllocated() ? ring.blocks() : 0;
    // For a ring of 1000 frames, a start of 990, an answer of 50 and a limit of 92, the window is
    // 10 frames. The comparison with the start comes first because the unsigned subtraction would
    // wrap for a start beyond the end.
    window.count = window.start < frames ? std::min({window.count, limit, frames - window.start}) : 0;
    window.read = true;
    return window;
}

// Copies the window's frames into the caller's array and answers how many slots were filled. That
// can be fewer than the window holds, since frames with a channel out of range or refused by the
// deliver function are left out.
template <class Frame>
int CANBackendQorinFD::deliverFrames(const ReadWindow& window, Frame* frames, int maxCount, const Deliver<Frame>& deliver)
{
    const auto* ring = reinterpret_cast<const CanFdRawFrame*>(impl_->receiveRing().data());
    int slot = 0;
    for (uint32_t i = 0; i < window.count && slot < maxCount; ++i) {
        const CanFdRawFrame& raw = ring[window.start + i];
        const int channel = frameChannel(raw);
        if (channel >= kChannels)
            continue;
        Frame& out = frames[slot];
        out = {};
        setChannel(out, channel);
        fillFrame(raw, out);
        // A refused frame does not advance the slot, so the next one clears and overwrites it.
        if (deliver(raw, out))
            ++slot;
    }
    // Runs after the copying, as the ring memory is given back here. The whole window is released,
    // including the frames left out; otherwise they would stay in the ring.
    if (window.count > 0)
        impl_->releaseFrames(window.count);
    return slot;
}

// Adds a bus-fault and an error-counter record for each used channel that asks for status
// messages, and answers the new slot count. Without a device record or a valid time nothing is
// added.
template <class Frame, class Time>
int CANBackendQorinFD::appendStatusPairs(Frame* frames, int slot, int maxCount, Time statusTime)
{
    const QorinDeviceRecord* record = link_.record();
    if (record == nullptr || !statusTime.time.valid)
        return slot;
    // Room for two records is required up front, so a pair is not split: with one slot left the
    // loop ends.
    for (int channel = 0; channel < kChannels && slot + 2 <= maxCount; ++channel) {
        const QorinCanFdChannelProps& p = record->m_canfd_channels[static_cast<size_t>(channel)];
        int errorWord = 0;
        // The counter is read before a slot is taken, so a failed read drops both records and
        // leaves no gap.
        if (p.used != 1 || p.statusMessages != 1 || getErrorCount(channel, &errorWord) != 0)
            continue;
        Frame& fault = statusRecord(frames[slot++], channel, kBusFaultKind, 2);
        fault.data[1] = isBusFault(channel) ? 1 : 0;
        stamp(fault, *impl_, channel, statusTime);
        Frame& counter = statusRecord(frames[slot++], channel, kErrorCounterKind, 5);
        // Stores the word with its highest byte first, after the kind in byte 0: 0x00010203
        // becomes 00 01 02 03 in bytes 1 to 4, hence the length of 5.
        for (int i = 0; i < 4; ++i)
            counter.data[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(errorWord) >> (24 - 8 * i));
        stamp(counter, *impl_, channel, statusTime);
    }
    return slot;
}

int CANBackendQorinFD::readFramesEx(BOARD_CAN_FD_FRAME* frames, int maxCount, int* count)
{
    QORIN_TRACE_SCOPE(3,
                      " int m_board_id = {}, PBOARD_CAN_FD_FRAME pCanFrames = 0x{},, int nMaxFrameCount = {},"
                      " int* nRealFrameCount = {},",
                      link_.board, static_cast<const void*>(frames), maxCount, uni::log::pointee(count));
    QORIN_LOG_API_CALL();
    // This reader asks for a running acquisition and otherwise succeeds with no frames;
    // readFramesNg does without that condition.
    const ReadWindow window = beginRead(maxCount, count, true);
    if (!window.read)
        return window.result;
    const Deliver<BOARD_CAN_FD_FRAME> deliver = [this](const CanFdRawFrame& raw, BOARD_CAN_FD_FRAME& out) {
        const auto [seconds, nanoseconds] = frameTime(raw);
        // The reference here works in microseconds, so the nanoseconds are divided by 1000 and the
        // remainder is cut off: 1999 ns counts as 1. A frame with no valid time against the
        // reference is refused.
        const Ticks ticks = impl_->ticksSinceReference({seconds, nanoseconds / 1000});
        if (!ticks.valid)
            return false;
        out.timeStamp = ticks.ticks;
        // Notes the time per channel for stamp, which keeps the status records added below from
        // lying before this frame.
        impl_->noteFrameTicks(static_cast<int>(out.channel), ticks.ticks);
        return true;
    };
    const int slot = deliverFrames(window, frames, maxCount, deliver);
    const TimeUs now = impl_->statusTimeUs();
    *count = appendStatusPairs(frames, slot, maxCount, StatusTimeEx {impl_->ticksSinceReference(now)});
    return 0;
}

int CANBackendQorinFD::readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count)
{
    QORIN_TRACE_SCOPE(3,
                      " int m_board_id = {}, PBOARD_CAN_FD_FRAME pCanFrames = 0x{},, int nMaxFrameCount = {},"
                      " int* nRealFrameCount = {},",
                      link_.board, static_cast<const void*>(frames), maxCount, uni::log::pointee(count));
    QORIN_LOG_API_CALL();
    // Passing false lets this reader fetch frames while the acquisition is not running; a started
    // channel is still required.
    const ReadWindow window = beginRead(maxCount, count, false);
    if (!window.read)
        return window.result;
    const Deliver<BOARD_CAN_FD_FRAME_NG> deliver = [this](const CanFdRawFrame& raw, BOARD_CAN_FD_FRAME_NG& out) {
        const auto [seconds, nanoseconds] = frameTime(raw);
        const RelativeTimeNs time = impl_->timeSinceReference({seconds, nanoseconds});
        if (!time.valid)
            return false;
        out.source = kFromCanFd;
        out.seconds = time.time.seconds;
        out.nanoseconds = static_cast<uint32_t>(time.time.nanoseconds);
        impl_->noteFrameTime(out.channel, time.time);
        return true;
    };
    const int slot = deliverFrames(window, frames, maxCount, deliver);
    // The current time is taken once, after the frames, and serves all status records of this
    // read.
    const TimeNs now = impl_->statusTimeNs();
    *count = appendStatusPairs(frames, slot, maxCount, StatusTimeNg {impl_->timeSinceReference(now)});
    return 0;
}

uint32_t CANBackendQorinFD::getNbBufferFreeFrames(int bufferIdx, uint32_t* count)
{
    QORIN_TRACE_SCOPE(4, " uint32 buffer_idx = {},", bufferIdx);
    const uint32_t status = impl_->freeTransmitFrames(bufferIdx, count);
    QORIN_LOG_DEBUG("returncode: '{}'", status);
    return status == ApiSuccess ? 0 : static_cast<uint32_t>(ERR_INVALID_IOCTL);
}

// Asks the driver for the free frames and the write position, and turns the pointer into a byte
// offset into the ring. If either call fails or the position does not fit, the answer is an empty,
// unusable ring.
CANBackendQorinFD::TransmitRing CANBackendQorinFD::transmitRing(int channel)
{
    TransmitRing ring;
    void* position = nullptr;
    const bool answered = getNbBufferFreeFrames(channel, &ring.free) == 0 &&
                          impl_->transmitWritePosition(channel, &position) == ApiSuccess;
    const DmaBuffer& memory = impl_->transmitRing(channel);
    const auto* begin = reinterpret_cast<const uint8_t*>(memory.data());
    const auto* at = static_cast<const uint8_t*>(position);
    // Only a frame boundary of the ring this backend owns is ever written to.
    ring.usable = answered && memory.isAllocated() && at >= begin && at < begin + memory.byteSize() &&
                  (at - begin) % sizeof(CanFdRawFrame) == 0;
    if (!ring.usable) {
        QORIN_LOG_DEBUG("Errorcode at determining buffer information for buffer '{}'", channel);
        return {};
    }
    ring.start = static_cast<uint64_t>(at - begin);
    // Capping the room at the ring's size also means that an offset computed in writeFramesEx
    // stays below twice the ring's size, so subtracting the size once is enough to wrap it.
    ring.free = std::min(ring.free, memory.blocks());
    return ring;
}

// Works in two passes: all frames are first encoded into their channels' rings, then each channel
// is committed once. Frames of several channels may be mixed in the input and keep their order
// within a channel.
int CANBackendQorinFD::writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent)
{
    QORIN_TRACE_SCOPE(3, " uint32 nFrameCount = {},", count);
    QORIN_LOG_API_CALL();
    *sent = 0;
    if (!isStarted()) {
        QORIN_LOG(5, ::uni::log::RecordLevel::debug, "Am not started");
        return ERR_CAN_NOT_STARTED;
    }
    // Without a running acquisition the call succeeds with 0 frames sent.
    if (!acquisitionRunning())
        return 0;
    std::array<TransmitRing, kChannels> rings {};
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const BOARD_CAN_FD_FRAME& in = frames[i];
        const int channel = static_cast<int>(in.channel & 0xFF);
        TransmitRing* ring = channel < kChannels ? &rings[static_cast<size_t>(channel)] : nullptr;
        // A ring is looked up when its channel's first frame comes along and then kept for the
        // rest of the call. One that proved unusable is asked for again at the next frame.
        if (ring != nullptr && !ring->usable)
            *ring = transmitRing(channel);
        if (ring == nullptr || !ring->usable || ring->queued >= ring->free) {
            result = ERR_BUFFER_NO_SPACE_LEFT;
            QORIN_LOG_DEBUG("Not enough Space to write CAN-Frames");
            // Goes on with the remaining frames, since another channel may still have room. The
            // call can therefore report the lack of space and a sent count above 0 together.
            continue;
        }
        FrameContent content;
        content.channel = channel;
        content.fd = (in.flags & 2U) != 0;
        content.remote = (in.flags & 1U) != 0;
        content.bitRateSwitch = (in.flags & 4U) != 0;
        content.extended = in.extended != 0;
        content.identifier = in.identifier;
        content.length = static_cast<uint8_t>(in.dataLength & 0xFF);
        content.data = in.data;
        const CanFdRawFrame raw = encodeCanFdRawFrame(content);
        const DmaBuffer& memory = impl_->transmitRing(channel);
        // In a ring of 100 frames of 80 bytes, 8000 in all, a start of 7920 puts the first frame
        // at 7920. The third would land at 8080 and wraps to 80.
        uint64_t offset = ring->start + uint64_t {ring->queued} * sizeof raw;
        if (offset >= memory.byteSize())
            offset -= memory.byteSize();
        std::memcpy(reinterpret_cast<uint8_t*>(memory.data()) + offset, &raw, sizeof raw);
        ++ring->queued;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        const TransmitRing& ring = rings[static_cast<size_t>(channel)];
        if (ring.queued == 0)
            continue;
        QORIN_LOG(3, ::uni::log::RecordLevel::critical, "channel: '{}' commiting frames: '{}'", channel, ring.queued);
        // The driver is told of the frames after they have all been copied, with one call per
        // channel that has any.
        impl_->commitTransmitFrames(channel, static_cast<int>(ring.queued));
        *sent += static_cast<int>(ring.queued);
    }
    return result;
}

} // namespace can
