#include "qorin_api/top_level_api/can/can_fd_core_access.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/driver_status.h"

#include <cmath>

namespace can::qorin_can_fd {

namespace {
constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int64_t kTicksPerSecond = 10000000;

// a − b with the borrow from the seconds; `unit` sub-units per second.
std::pair<int64_t, int64_t> difference(int64_t aSeconds, int64_t aPart, int64_t bSeconds, int64_t bPart, int64_t unit)
{
    int64_t seconds = aSeconds - bSeconds;
    int64_t part = aPart - bPart;
    if (part < 0) {
        part += unit;
        --seconds;
    }
    return {seconds, part};
}

bool earlier(int64_t aSeconds, int64_t aPart, int64_t bSeconds, int64_t bPart)
{
    return aSeconds < bSeconds || (aSeconds == bSeconds && aPart < bPart);
}

// The time less `part` sub-units; {0, 0} in place of a time before 0.
std::pair<int64_t, int64_t> lessNotBelowZero(int64_t seconds, int64_t subunits, int64_t part, int64_t unit)
{
    const int64_t total = seconds * unit + subunits - part;
    if (total < 0)
        return {0, 0};
    return {total / unit, total % unit};
}
} // namespace

CanFDBackendQorinCanFDImpl::CanFDBackendQorinCanFDImpl(HandleSource handle) : handle_(std::move(handle)) {}

void CanFDBackendQorinCanFDImpl::sizeTransmitRings()
{
    for (DmaBuffer& ring : transmit_)
        ring.resize(kFrameWords, kTransmitFrames);
}

uint32_t CanFDBackendQorinCanFDImpl::bindReceiveRing()
{
    return devInitDma(handle_(), asyncNumber_, &receive_.description());
}

uint32_t CanFDBackendQorinCanFDImpl::bindTransmitRings()
{
    for (int ring = 0; ring < kChannels; ++ring) {
        const uint32_t status = devInitTxBuffer(handle_(), ring, &transmit_[static_cast<size_t>(ring)].description());
        if (status != ApiSuccess)
            return status;
    }
    return ApiSuccess;
}

uint32_t CanFDBackendQorinCanFDImpl::startAsyncDma()
{
    return DevOpenPxiCan(handle_(), asyncNumber_);
}

uint32_t CanFDBackendQorinCanFDImpl::stopAsyncDma()
{
    return DevClosePxiCan(handle_(), asyncNumber_);
}

uint32_t CanFDBackendQorinCanFDImpl::pollFrames(uint32_t* start, uint32_t* count, uint32_t limit)
{
    return DevCanRead(handle_(), asyncNumber_, start, count, limit);
}

void CanFDBackendQorinCanFDImpl::releaseFrames(uint32_t count)
{
    DevCanSetFreeSampleCount(handle_(), asyncNumber_, count);
}

uint32_t CanFDBackendQorinCanFDImpl::setPollPeriod(int milliseconds)
{
    const uint32_t status = DevSetPollTimeMs(handle_(), asyncNumber_, milliseconds);
    if (status == ApiSuccess)
        pollPeriodMs_ = milliseconds;
    return status;
}

uint32_t CanFDBackendQorinCanFDImpl::freeTransmitFrames(int ring, uint32_t* count)
{
    return DevCanTxGetFramesBuffAvail(handle_(), ring, count);
}

uint32_t CanFDBackendQorinCanFDImpl::transmitWritePosition(int ring, void** address)
{
    return DevCanTxGetWritePtr(handle_(), ring, address);
}

uint32_t CanFDBackendQorinCanFDImpl::commitTransmitFrames(int ring, int count)
{
    return DevCanTxCommitFrames(handle_(), ring, count);
}

uint32_t CanFDBackendQorinCanFDImpl::startTransmit(int channel)
{
    return DevCanTxStart(handle_(), channel);
}

uint32_t CanFDBackendQorinCanFDImpl::stopTransmit(int channel)
{
    return DevCanTxStop(handle_(), channel);
}

uint32_t CanFDBackendQorinCanFDImpl::readRegister(uint32_t address)
{
    uint32_t value = 0;
    if (DevRegisterRead(handle_(), kBar, address, &value) != ApiSuccess)
        return 0;
    return value;
}

std::pair<uint32_t, uint32_t> CanFDBackendQorinCanFDImpl::readTimePair(uint32_t secondsRegister,
                                                                      uint32_t nanosecondsRegister)
{
    const uint32_t seconds = readRegister(secondsRegister);
    return {seconds, readRegister(nanosecondsRegister)};
}

void CanFDBackendQorinCanFDImpl::resetTimeReferences()
{
    std::lock_guard lock(mutex_);
    referenceUs_ = {};
    referenceNs_ = {};
    lastTicks_.fill(0);
    lastTimes_.fill({});
}

void CanFDBackendQorinCanFDImpl::loadTimeReferences()
{
    std::lock_guard lock(mutex_);
    loadUnlocked();
}

void CanFDBackendQorinCanFDImpl::loadUnlocked()
{
    const auto [seconds, nanoseconds] = readTimePair(kReferenceSeconds, kReferenceNanoseconds);
    referenceUs_ = {{seconds, static_cast<int64_t>(std::trunc(nanoseconds / 1000.0))}, true};
    referenceNs_ = {{seconds, nanoseconds}, true};
}

TimeNs CanFDBackendQorinCanFDImpl::currentTimeNs()
{
    const auto [seconds, nanoseconds] = readTimePair(kBoardTimeSeconds, kBoardTimeNanoseconds);
    return {seconds, nanoseconds};
}

TimeUs CanFDBackendQorinCanFDImpl::currentTimeUs()
{
    const TimeNs now = currentTimeNs();
    return {now.seconds, static_cast<int64_t>(std::trunc(static_cast<double>(now.nanoseconds) / 1000.0))};
}

TimeUs CanFDBackendQorinCanFDImpl::statusTimeUs()
{
    const TimeUs now = currentTimeUs();
    const auto [seconds, microseconds] =
        lessNotBelowZero(now.seconds, now.microseconds, int64_t {pollPeriod()} * 2000, kMicrosecondsPerSecond);
    return {seconds, microseconds};
}

TimeNs CanFDBackendQorinCanFDImpl::statusTimeNs()
{
    const TimeNs now = currentTimeNs();
    const auto [seconds, nanoseconds] =
        lessNotBelowZero(now.seconds, now.nanoseconds, int64_t {pollPeriod()} * 2000000, kNanosecondsPerSecond);
    return {seconds, nanoseconds};
}

Ticks CanFDBackendQorinCanFDImpl::ticksSinceReference(TimeUs time)
{
    std::lock_guard lock(mutex_);
    if (!referenceUs_.valid)
        loadUnlocked();
    const TimeUs& ref = referenceUs_.time;
    if (earlier(time.seconds, time.microseconds, ref.seconds, ref.microseconds))
        return {};
    const auto [seconds, microseconds] =
        difference(time.seconds, time.microseconds, ref.seconds, ref.microseconds, kMicrosecondsPerSecond);
    return {seconds * kTicksPerSecond + microseconds * 10, true};
}

RelativeTimeNs CanFDBackendQorinCanFDImpl::timeSinceReference(TimeNs time)
{
    std::lock_guard lock(mutex_);
    if (!referenceNs_.valid)
        loadUnlocked();
    const TimeNs& ref = referenceNs_.time;
    if (earlier(time.seconds, time.nanoseconds, ref.seconds, ref.nanoseconds))
        return {};
    const auto [seconds, nanoseconds] =
        difference(time.seconds, time.nanoseconds, ref.seconds, ref.nanoseconds, kNanosecondsPerSecond);
    return {{seconds, nanoseconds}, true};
}

void CanFDBackendQorinCanFDImpl::noteFrameTicks(int channel, int64_t ticks)
{
    std::lock_guard lock(mutex_);
    lastTicks_.at(static_cast<size_t>(channel)) = ticks;
}

void CanFDBackendQorinCanFDImpl::noteFrameTime(int channel, TimeNs time)
{
    std::lock_guard lock(mutex_);
    lastTimes_.at(static_cast<size_t>(channel)) = time;
}

int64_t CanFDBackendQorinCanFDImpl::lastTicks(int channel)
{
    std::lock_guard lock(mutex_);
    return lastTicks_.at(static_cast<size_t>(channel));
}

TimeNs CanFDBackendQorinCanFDImpl::lastTime(int channel)
{
    std::lock_guard lock(mutex_);
    return lastTimes_.at(static_cast<size_t>(channel));
}

} // namespace can::qorin_can_fd
