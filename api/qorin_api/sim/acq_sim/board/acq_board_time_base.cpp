#include "qorin_api/sim/acq_sim/board/acq_board_time_base.h"

#include "uni/api_support/monotonic_clock.h"

#include <numeric>
#include <stdexcept>

namespace acq_sim {

AcqBoardTimeBase::AcqBoardTimeBase(MonotonicClock clock)
    : clock_(clock ? std::move(clock) : MonotonicClock(&uni::monotonicMicroseconds))
{
    latch();
}

void AcqBoardTimeBase::latch()
{
    // Read under the lock: boards of a group latching at once never store an older reading
    // over a newer one.
    std::lock_guard lock(mutex_);
    latchedTime_ = clock_();
    ticksPerSecond_ = uni::ticksPerSecond();
}

uint64_t AcqBoardTimeBase::latchedTime() const
{
    std::lock_guard lock(mutex_);
    return latchedTime_;
}

uint64_t AcqBoardTimeBase::startTime() const
{
    std::lock_guard lock(mutex_);
    return startTime_;
}

uint64_t AcqBoardTimeBase::ticksPerSecond() const
{
    std::lock_guard lock(mutex_);
    return ticksPerSecond_;
}

void AcqBoardTimeBase::setStartTime(uint64_t time)
{
    std::lock_guard lock(mutex_);
    startTime_ = time;
}

uint64_t AcqBoardTimeBase::now() const
{
    return clock_();
}

uint64_t AcqBoardTimeBase::samplesSinceStart(uint64_t rate) const
{
    const uint64_t time = clock_();
    std::lock_guard lock(mutex_);
    // A clock read before the start (a late setStartTime) counts nothing rather than wrapping.
    return time > startTime_ ? rate * (time - startTime_) / ticksPerSecond_ : 0;
}

uint64_t AcqBoardTimeBase::elapsedTime(uint64_t unitsPerSecond) const
{
    const uint64_t time = clock_();
    std::lock_guard lock(mutex_);
    if (ticksPerSecond_ == 0)
        throw std::domain_error("bad rational: zero denominator");
    if (unitsPerSecond == 0 || time <= startTime_)
        return 0;
    // Reduced on both sides so that the product stays exact as long as it can.
    uint64_t numerator = time - startTime_;
    uint64_t denominator = ticksPerSecond_;
    const uint64_t common = std::gcd(numerator, denominator);
    numerator /= common;
    denominator /= common;
    const uint64_t cross = std::gcd(unitsPerSecond, denominator);
    const unsigned __int128 product =
        static_cast<unsigned __int128>(numerator) * (unitsPerSecond / cross) / (denominator / cross);
    return static_cast<uint64_t>(product);
}

} // namespace acq_sim
