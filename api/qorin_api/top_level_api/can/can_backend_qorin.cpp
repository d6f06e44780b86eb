#include "qorin_api/top_level_api/can/can_backend_qorin.h"
#include "qorin_api/top_level_api/can/can_read_status.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/can_tx_frame.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/can/mcp2515_timing.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace can {

namespace {
constexpr std::array<uint32_t, 16> kLengthOfCode {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
constexpr uint32_t kExtendedBit = 1U << 30;
constexpr uint32_t kRemoteBit = 1U << 29;
constexpr uint32_t kReservedBit = 1U << 31;
constexpr uint32_t kExtendedIdMask = 0x1FFFFFFF;
constexpr uint32_t kStatusLength = 5;
constexpr uint8_t kStatusKind = 2;
// The classic controller carries at most 8 data bytes, whatever the length code says.
constexpr uint32_t kMaxData = 8;
constexpr uint32_t kErrorCounterRegister = 0x600C;
constexpr auto kSendRetry = std::chrono::milliseconds(2);
constexpr double kTicksPerSecond = 1e7;
constexpr int64_t kTicks = 10000000; // 100 ns ticks per second

uint8_t lengthCode(uint32_t length)
{
    if (length <= 8)
        return static_cast<uint8_t>(length);
    constexpr std::array<uint32_t, 6> limits {12, 16, 20, 24, 32, 48};
    for (size_t i = 0; i < limits.size(); ++i) {
        if (length <= limits[i])
            return static_cast<uint8_t>(9 + i);
    }
    return 15;
}

int ioctlResult(uint32_t status)
{
    return status == ApiSuccess ? 0 : static_cast<int>(ERR_INVALID_IOCTL);
}

// The channel a written frame comes back on, read from its control word.
int echoChannel(const RawCanFrame& written)
{
    return CanTxFrame::loopbackChannel(written.err);
}

} // namespace

CANBackendQorin::CANBackendQorin(bool fdSlotsSucceed, BoardLink link)
    : fdSlotsSucceed_(fdSlotsSucceed), link_(std::move(link)),
      device_([handle = link_.deviceHandle] { return handle(); })
{
}

void CANBackendQorin::releaseDmaBuffer()
{
    device_.dmaBuffer.release();
    written_.setCapacity(0);
}

void CANBackendQorin::allocateDmaBuffer(uint32_t frames)
{
    device_.dmaBuffer.resize(sizeof(RawCanFrame) / 4, frames);
    written_.setCapacity(device_.dmaBuffer.blocks());
}

bool CANBackendQorin::isDmaBufferAllocated()
{
    return device_.dmaBuffer.isAllocated();
}

void CANBackendQorin::resetTimeReference()
{
    device_.resetTables();
}

void CANBackendQorin::setAsyncIndex(int number)
{
    device_.setStreamNumber(number);
}

bool CANBackendQorin::isChannelStarted(int channel)
{
    return validChannel(channel) && device_.channelStarted[static_cast<size_t>(channel)];
}

bool CANBackendQorin::isChannelUsed(int channel)
{
    const QorinDeviceRecord* record = link_.record();
    return validChannel(channel) && record != nullptr && record->m_can_channels[static_cast<size_t>(channel)].used != 0;
}

bool CANBackendQorin::isLoopbackEnabled(int channel)
{
    const QorinDeviceRecord* record = link_.record();
    return validChannel(channel) && record != nullptr &&
           record->m_can_channels[static_cast<size_t>(channel)].loopback == 1;
}

int CANBackendQorin::setChannelCount(int count)
{
    return ioctlResult(device_.setChannelCount(count));
}

bool CANBackendQorin::isStarted()
{
    return device_.started;
}

bool CANBackendQorin::isOpen()
{
    return device_.open;
}

std::shared_ptr<CanBitTimingEntry> CANBackendQorin::getAchievableBaudRate(uint32_t rate, int, int)
{
    const std::optional<Mcp2515Timing> timing = determineBestAchievableBaudRateTimings(rate);
    if (!timing)
        return nullptr;
    return std::make_shared<CanBitTimingEntry>(CanBitTimingEntry {static_cast<uint32_t>(std::lround(timing->rate))});
}

int CANBackendQorin::setChannelPropertyCAN(int channel, const CanChannelSetup& setup)
{
    const std::optional<Mcp2515Timing> timing = determineBestAchievableBaudRateTimings(setup.baudRate);
    if (!timing)
        return ERR_INTERNAL_ERROR;
    const Mcp2515Config config = mcp2515Config(*timing);
    CanChannelSetup copy = setup;
    copy.cnf1 = config.cnf1;
    copy.cnf2 = config.cnf2;
    copy.cnf3 = config.cnf3;
    return ioctlResult(device_.configureStreamChannel(channel, copy));
}

int CANBackendQorin::setChannelProperty(int, const tagBOARD_CAN_FD_PARAM&)
{
    return ERR_INVALID_IOCTL;
}

int CANBackendQorin::openChannel()
{
    if (device_.open)
        return 0;
    int result = 0;
    if (device_.initStreamDma() != ApiSuccess || !isDmaBufferAllocated())
        result = ERR_BUFFER_NOT_ASSIGNED;
    else if (device_.openStream() == ApiSuccess)
        device_.open = true;
    else
        result = ERR_INVALID_IOCTL;
    device_.channelStarted.fill(false);
    device_.started = false;
    return result;
}

int CANBackendQorin::closeChannel()
{
    if (!device_.open)
        return 0;
    for (size_t channel = 0; channel < CanDmaStream::kChannels; ++channel) {
        if (device_.channelStarted[channel])
            device_.stopStreamChannel(static_cast<int>(channel));
    }
    device_.channelStarted.fill(false);
    device_.started = false;
    int result = ERR_INVALID_IOCTL;
    if (device_.closeStream() == ApiSuccess) {
        device_.open = false;
        result = 0;
    }
    releaseDmaBuffer();
    return result;
}

int CANBackendQorin::startChannel(int channel)
{
    if (!device_.open)
        return ERR_CAN_NOT_OPEN;
    if (!validChannel(channel))
        return ERR_INVALID_CHANNEL_NO;
    if (device_.startStreamChannel(channel) != ApiSuccess)
        return ERR_INVALID_IOCTL;
    device_.started = true;
    device_.channelStarted[static_cast<size_t>(channel)] = true;
    return 0;
}

int CANBackendQorin::stopChannel(int channel)
{
    if (!device_.open)
        return ERR_CAN_NOT_OPEN;
    if (!validChannel(channel))
        return ERR_INVALID_CHANNEL_NO;
    int result = ERR_INVALID_IOCTL;
    if (device_.stopStreamChannel(channel) == ApiSuccess) {
        device_.channelStarted[static_cast<size_t>(channel)] = false;
        written_.removeIf([channel](const RawCanFrame& frame) { return echoChannel(frame) == channel; });
        result = 0;
    }
    if (std::none_of(device_.channelStarted.begin(), device_.channelStarted.end(), [](bool on) { return on; }))
        device_.started = false;
    return result;
}

int CANBackendQorin::freeFrames(int count)
{
    return device_.releaseFrames(count) == ApiSuccess ? 0 : static_cast<int>(ERR_INTERNAL_ERROR);
}

int CANBackendQorin::fdSlot(int* count) const
{
    if (count != nullptr)
        *count = 0;
    return fdSlotsSucceed_ ? 0 : static_cast<int>(ERR_NOT_SUPPORTED_FUNCTION);
}

CANBackendQorin::ReadWindow CANBackendQorin::beginRead(int maxCount, int* count)
{
    *count = 0;
    if (!device_.started)
        return {ERR_CAN_NOT_STARTED, false};
    const QorinDeviceRecord* record = link_.record();
    // A maximum below 1 would ask the driver for everything it holds.
    if (record == nullptr || record->m_acq_running == 0 || maxCount < 1)
        return {};
    // Room for the status frames of the four channels.
    const int ask = maxCount > 4 ? maxCount - 4 : maxCount;
    ReadWindow window;
    window.read = true;
    const uint32_t status = device_.pollFrames(window.start, window.count, ask);
    if (status != ApiSuccess)
        return {readStatusResult(status), false};
    // Never past the end of the ring, whatever the driver answers.
    const uint32_t blocks = device_.dmaBuffer.blocks();
    window.count = window.start < blocks ? std::min(window.count, blocks - window.start) : 0;
    if (!device_.dmaBuffer.isAllocated())
        window.count = 0;
    return window;
}

std::optional<int> CANBackendQorin::channelOfErr(uint32_t err) const
{
    switch (err >> 28) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return std::nullopt;
    }
}

int CANBackendQorin::decodeWindow(const ReadWindow& window, const char* unexpectedText, const Encode& encode)
{
    const auto* ring = reinterpret_cast<const RawCanFrame*>(device_.dmaBuffer.data());
    int slot = 0;
    for (uint32_t i = 0; i < window.count; ++i) {
        const RawCanFrame& raw = ring[window.start + i];
        const std::optional<int> channel = channelOfErr(raw.err);
        if (!channel)
            continue;
        CanDmaStream::FrameTimeTracking& tracking = device_.timeTracking[static_cast<size_t>(*channel)];
        if (raw.timeWord < tracking.lastTimestamp)
            ++tracking.wrapCount;
        tracking.lastTimestamp = raw.timeWord;
        DecodedFrame frame;
        frame.channel = *channel;
        frame.extended = (raw.hdr & kExtendedBit) != 0;
        frame.remote = (raw.hdr & kRemoteBit) != 0;
        frame.identifier = frame.extended ? raw.hdr & kExtendedIdMask : (raw.hdr >> 18) & 0x7FF;
        if ((raw.hdr & kReservedBit) != 0) {
            QORIN_LOG_WARNING("ReservedBit seen in Messge (Hdr) uint32 praw_frame->Hdr = 0x{:08X},", raw.hdr);
            if (frame.extended && frame.identifier == kExtendedIdMask)
                continue;
            QORIN_LOG_WARNING("{} uint32 praw_frame->Hdr = 0x{:08X}, uint32 praw_frame->Err = 0x{:08X},",
                              unexpectedText, raw.hdr, raw.err);
        }
        frame.length = std::min(kLengthOfCode[(raw.err >> 24) & 0xF], kMaxData);
        for (uint32_t j = 0; j < frame.length; ++j)
            frame.data[j] = raw.data[frame.length - 1 - j];
        encode(raw, frame, slot);
        ++slot;
    }
    if (window.count > 0)
        device_.releaseFrames(static_cast<int>(window.count));
    return slot;
}

void CANBackendQorin::appendStatusFrames(int slot, int maxCount, int* count, const Status& status)
{
    const QorinDeviceRecord* record = link_.record();
    if (record == nullptr)
        return;
    for (int channel = 0; channel < static_cast<int>(CanDmaStream::kChannels) && slot < maxCount; ++channel) {
        const QorinCanChannelProps& props = record->m_can_channels[static_cast<size_t>(channel)];
        if (props.statusMessages != 1 || props.used != 1)
            continue;
        int errorWord = 0;
        if (getErrorCount(channel, &errorWord) != 0)
            continue;
        status(channel, static_cast<uint32_t>(errorWord), slot);
        ++slot;
    }
    *count = slot;
}

namespace {
void putStatusData(uint8_t* data, uint32_t errorWord)
{
    data[0] = kStatusKind;
    for (int i = 0; i < 4; ++i)
        data[1 + i] = static_cast<uint8_t>(errorWord >> (24 - 8 * i));
}
} // namespace

int CANBackendQorin::readFrames(BOARD_CAN_FRAME* frames, int maxCount, int* count)
{
    QORIN_LOG_DEBUG("readFrames Call");
    const ReadWindow window = beginRead(maxCount, count);
    if (!window.read)
        return window.status;
    int slot = decodeWindow(window, "Unexpected Message ID", [&](const RawCanFrame& raw, const DecodedFrame& f, int at) {
        BOARD_CAN_FRAME& out = frames[at];
        out = {};
        CanDmaStream::FrameTimeTracking& tracking = device_.timeTracking[static_cast<size_t>(f.channel)];
        out.channel = static_cast<uint8_t>(f.channel);
        out.timeStampWord = raw.timeWord;
        tracking.word = static_cast<uint64_t>(tracking.wrapCount) << 32 | raw.timeWord;
        out.timeStamp = tracking.word;
        out.extended = f.extended ? 1 : 0;
        out.identifier = f.identifier;
        out.errorFrame = f.remote ? 1 : 0;
        out.dataLength = f.length;
        std::memcpy(out.data, f.data, f.length);
        out.controlLow24 = raw.err & 0xFFFFFF;
    });
    const std::pair<int64_t, int64_t> now = statusTime();
    appendStatusFrames(slot, maxCount, count, [&](int channel, uint32_t errorWord, int at) {
        BOARD_CAN_FRAME& out = frames[at];
        out = {};
        out.channel = static_cast<uint8_t>(channel);
        out.identifier = kStatusFrameIdentifier;
        out.dataLength = kStatusLength;
        putStatusData(out.data, errorWord);
        out.timeStamp = std::max(device_.timeTracking[static_cast<size_t>(channel)].word, timeUnits(channel, now));
    });
    return 0;
}

int CANBackendQorin::readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count)
{
    QORIN_LOG_DEBUG("readFramesNg Call");
    const ReadWindow window = beginRead(maxCount, count);
    if (!window.read)
        return window.status;
    const int slot = decodeWindow(window, "Unexpected Message ID:", [&](const RawCanFrame& raw, const DecodedFrame& f, int at) {
        BOARD_CAN_FD_FRAME_NG& out = frames[at];
        out = {};
        out.channel = static_cast<uint8_t>(f.channel);
        out.identifier = f.identifier;
        out.dataLength = f.length;
        out.extended = f.extended ? 1 : 0;
        out.flags = f.remote ? 1 : 0;
        out.controlLow24 = raw.err & 0xFFFFFF;
        const auto [seconds, nanoseconds] = getRawFrameTime(reinterpret_cast<const uint8_t*>(&raw));
        device_.lastFrameTime[static_cast<size_t>(f.channel)] = {seconds, nanoseconds};
        out.seconds = seconds;
        out.nanoseconds = static_cast<uint32_t>(nanoseconds);
        std::memcpy(out.data, f.data, f.length);
    });
    const std::pair<int64_t, int64_t> now = statusTime();
    appendStatusFrames(slot, maxCount, count, [&](int channel, uint32_t errorWord, int at) {
        BOARD_CAN_FD_FRAME_NG& out = frames[at];
        out = {};
        out.channel = static_cast<uint8_t>(channel);
        out.identifier = kStatusFrameIdentifier;
        out.dataLength = kStatusLength;
        putStatusData(out.data, errorWord);
        const CanDmaStream::FrameTime& last = device_.lastFrameTime[static_cast<size_t>(channel)];
        const std::pair<int64_t, int64_t> later = std::max(std::pair {last.seconds, last.nanoseconds}, now);
        out.seconds = later.first;
        out.nanoseconds = static_cast<uint32_t>(later.second);
    });
    return 0;
}

int CANBackendQorin::readRawFrames(void** records, int* count)
{
    uint32_t start = 0;
    uint32_t available = 0;
    *count = 0;
    const uint32_t status = device_.pollFrames(start, available, 0);
    if (status != ApiSuccess)
        return readStatusResult(status);
    const uint32_t blocks = device_.dmaBuffer.blocks();
    available = device_.dmaBuffer.isAllocated() && start < blocks ? std::min(available, blocks - start) : 0;
    auto* ring = reinterpret_cast<RawCanFrame*>(device_.dmaBuffer.data());
    *records = available == 0 ? nullptr : ring + start;
    for (uint32_t i = 0; i < available; ++i) {
        uint32_t word7 = 0;
        auto* bytes = reinterpret_cast<uint8_t*>(&ring[start + i]);
        std::memcpy(&word7, bytes + 28, 4);
        word7 |= 1U << 30;
        std::memcpy(bytes + 28, &word7, 4);
    }
    *count = static_cast<int>(available);
    return 0;
}

int CANBackendQorin::writeFrames(const BOARD_CAN_FRAME* frames, int count, int* sent)
{
    *sent = 0;
    if (!device_.started)
        return ERR_CAN_NOT_STARTED;
    const QorinDeviceRecord* record = link_.record();
    for (int i = 0; i < count; ++i) {
        const BOARD_CAN_FRAME& frame = frames[i];
        const bool singleShot = record == nullptr || !validChannel(frame.channel) ||
                                record->m_can_channels[frame.channel].writeFrameRetransmit == 0;
        const auto first = std::chrono::steady_clock::now();
        uint32_t status = device_.sendStreamFrame(frame, singleShot ? 1 : 0);
        while (status == ApiCANSendTimeout && std::chrono::steady_clock::now() - first < kSendRetry)
            status = device_.sendStreamFrame(frame, singleShot ? 1 : 0);
        if (status != ApiSuccess)
            return ERR_TIMEOUT;
        *sent = i + 1;
    }
    return 0;
}

int CANBackendQorin::getErrorCount(int channel, int* errorCount)
{
    *errorCount = 0;
    if (!validChannel(channel))
        return ERR_INVALID_CHANNEL_NO;
    uint32_t value = 0;
    if (link_.registerRead(1, kErrorCounterRegister + 4 * static_cast<uint32_t>(channel), &value) != 0)
        return ERR_GET_VALUE;
    *errorCount = static_cast<int>(value >> 16);
    return 0;
}

int CANBackendQorin::setPollTime(int milliseconds)
{
    if (device_.setPollTime(milliseconds) != ApiSuccess)
        return ERR_INVALID_IOCTL;
    pollTimeMs_ = milliseconds;
    return 0;
}

int CANBackendQorin::getTransceiverInfo(int, std::string* text)
{
    *text = "NA";
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

int CANBackendQorin::getBitTimingList(int, int, std::vector<CANBitTimingRecord>*)
{
    return ERR_NOT_SUPPORTED_FUNCTION;
}

int CANBackendQorin::setBitTimingList(int, int, const std::vector<CANBitTimingRecord>&)
{
    return ERR_NOT_SUPPORTED_FUNCTION;
}

// Now less twice the poll time, the time the status frames carry at the least; not below 0.
std::pair<int64_t, int64_t> CANBackendQorin::statusTime()
{
    auto [seconds, nanoseconds] = getCurrentTimeNg();
    nanoseconds -= int64_t {2} * pollTimeMs_ * 1000000;
    seconds += nanoseconds / 1000000000;
    nanoseconds %= 1000000000;
    if (nanoseconds < 0) {
        nanoseconds += 1000000000;
        --seconds;
    }
    if (seconds < 0)
        return {0, 0};
    return {seconds, nanoseconds};
}

std::pair<int64_t, int64_t> CANBackendQorin::getCurrentTimeNg()
{
    const std::optional<int64_t> count = link_.sampleCount ? link_.sampleCount() : std::nullopt;
    const auto rate = static_cast<int64_t>(sampleRate());
    // A board without a sample rate has no time.
    if (!count || *count < 0 || rate < 1)
        return {0, 0};
    const auto seconds = static_cast<uint32_t>(*count / rate);
    const auto nanoseconds =
        static_cast<int64_t>(static_cast<double>(*count % rate) / static_cast<double>(rate) * 1e9);
    return {seconds, nanoseconds};
}

int CANBackendQorin::syncCounter(int channel) const
{
    const QorinDeviceRecord* record = link_.record();
    return record != nullptr && validChannel(channel) ? record->m_can_channels[static_cast<size_t>(channel)].syncCounter
                                                      : 0;
}

double CANBackendQorin::sampleRate() const
{
    const QorinDeviceRecord* record = link_.record();
    return record != nullptr && !record->m_sample_rates.empty() ? static_cast<double>(record->m_sample_rates[0].rate.load())
                                                                : 0.0;
}

// A time in the channel's counter unit: samples for SyncCounter 1, else 100 ns ticks.
uint64_t CANBackendQorin::timeUnits(int channel, std::pair<int64_t, int64_t> time) const
{
    const auto [seconds, nanoseconds] = time;
    if (syncCounter(channel) != 1)
        return static_cast<uint64_t>(seconds * kTicks + nanoseconds / 100);
    const auto rate = static_cast<int64_t>(sampleRate());
    return static_cast<uint64_t>(seconds * rate + nanoseconds * rate / 1000000000);
}

bool CANBackendQorin::encodeSimulatedFrame(int channel, const SIMULATION_CAN_FRAME& frame, uint8_t* record, double time)
{
    if (!validChannel(channel) || record == nullptr)
        return false;
    RawCanFrame raw;
    std::memcpy(&raw, record, sizeof raw);
    const bool extended = frame.extended == 1;
    raw.hdr = extended ? (frame.id & kExtendedIdMask) | kExtendedBit : (frame.id << 18) & 0x1FFC0000;
    const uint32_t length = std::min<uint32_t>(frame.length, kMaxData);
    raw.err = static_cast<uint32_t>(lengthCode(length)) << 24 | 1U << (28 + channel);
    const int counter = syncCounter(channel);
    if (counter == 2)
        raw.timeWord = static_cast<uint32_t>(static_cast<uint64_t>(time * kTicksPerSecond));
    else if (counter == 1)
        raw.timeWord = static_cast<uint32_t>(static_cast<uint64_t>(time * sampleRate()));
    for (uint32_t j = 0; j < length; ++j)
        raw.data[length - 1 - j] = frame.data[j];
    std::memcpy(record, &raw, sizeof raw);
    return true;
}

void CANBackendQorin::clearWrittenFrames()
{
    written_.clear();
}

bool CANBackendQorin::hasWrittenFrames()
{
    return !written_.empty();
}

bool CANBackendQorin::queueWrittenFrame(const uint8_t* record)
{
    RawCanFrame copy;
    std::memcpy(&copy, record, sizeof copy);
    return written_.push(copy);
}

bool CANBackendQorin::takeWrittenFrame(uint8_t* record, double time)
{
    const std::optional<RawCanFrame> taken = written_.pop();
    if (!taken)
        return false;
    const RawCanFrame& queued = *taken;
    std::memcpy(record, &queued.hdr, 4);
    std::memcpy(record + 4, &queued.err, 4);
    const int counter = syncCounter(echoChannel(queued));
    const double perSecond = counter == 2 ? kTicksPerSecond : counter == 1 ? sampleRate() : 0.0;
    const auto stamp = static_cast<uint64_t>(time * perSecond);
    std::memcpy(record + 8, &stamp, 8);
    // The transmit record holds its data in natural order from offset 12, 8 bytes at most.
    const uint32_t length = std::min(kLengthOfCode[(queued.err >> 24) & 0xF], kMaxData);
    for (uint32_t j = 0; j < length; ++j)
        record[12 + length - 1 - j] = queued.data[j];
    return true;
}

std::pair<int64_t, int64_t> CANBackendQorin::getRawFrameTime(const uint8_t* record)
{
    if (record == nullptr)
        return {0, 0};
    RawCanFrame raw;
    std::memcpy(&raw, record, sizeof raw);
    const std::optional<int> channel = channelOfErr(raw.err);
    const uint64_t wraps = channel ? device_.timeTracking[static_cast<size_t>(*channel)].wrapCount : 0;
    const uint64_t ticks = wraps << 32 | raw.timeWord;
    return {static_cast<int64_t>(ticks / kTicks), static_cast<int64_t>(ticks % kTicks) * 100};
}

} // namespace can
