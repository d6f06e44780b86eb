#include "qorin_api/top_level_api/can/can_fd_bit_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace can::qorin_can_fd {

namespace {

const BitTimingLimits* limitsOf(const PhaseLimits& limits, int phase)
{
    return phase == 0 || phase == 1 ? &limits[static_cast<size_t>(phase)] : nullptr;
}

uint32_t shortestBit(const BitTimingLimits& l)
{
    return l.phase1Min + l.phase2Min + 1;
}

uint32_t longestBit(const BitTimingLimits& l)
{
    return l.phase1Max + l.phase2Max + 1;
}

uint64_t wholeClock(double clock)
{
    return clock > 0.0 && std::isfinite(clock) ? static_cast<uint64_t>(clock) : 0;
}

int tenThousandths(float fraction)
{
    return static_cast<int>(10000.0F * fraction);
}

} // namespace

std::optional<uint32_t> findAchievableBitRate(const PhaseLimits& limits, double clock, uint32_t rate, int phase)
{
    const BitTimingLimits* l = limitsOf(limits, phase);
    const uint64_t hz = wholeClock(clock);
    // A product that wraps (or a rate of 0) would divide by zero or by nonsense.
    if (l == nullptr || rate == 0 || hz == 0)
        return std::nullopt;
    std::optional<uint32_t> best;
    const auto distance = [rate](uint64_t r) { return r > rate ? r - rate : rate - r; };
    for (uint64_t q = shortestBit(*l); q <= longestBit(*l); ++q) {
        const uint64_t prescaler = hz / (rate * q);
        if (prescaler == 0)
            break;
        if (prescaler < l->prescalerMin || prescaler > l->prescalerMax)
            continue;
        const uint64_t achieved = hz / (q * prescaler);
        if (!best || distance(achieved) < distance(*best))
            best = static_cast<uint32_t>(achieved);
        if (*best == rate)
            break;
    }
    return best;
}

std::vector<CANBitTimingRecord> collectBitTimings(const PhaseLimits& limits, double clock, int phase, uint32_t rate,
                                                  float samplePoint)
{
    std::vector<CANBitTimingRecord> out;
    const BitTimingLimits* l = limitsOf(limits, phase);
    const uint64_t hz = wholeClock(clock);
    if (l == nullptr || rate == 0 || hz == 0)
        return out;
    for (uint32_t q = shortestBit(*l); q <= longestBit(*l); ++q) {
        const uint64_t prescaler = hz / (uint64_t {q} * rate);
        if (prescaler == 0)
            break;
        if (prescaler < l->prescalerMin || prescaler > l->prescalerMax)
            continue;
        const long tseg1 = std::lround(samplePoint * static_cast<float>(q) - 1.0F);
        if (tseg1 < static_cast<long>(l->propagationMin + l->phase1Min))
            continue;
        const long tseg2 = static_cast<long>(q) - 1 - tseg1;
        if (tseg2 < static_cast<long>(l->phase2Min) || tseg2 > static_cast<long>(l->phase2Max))
            continue;
        if (tseg1 > static_cast<long>(l->phase1Max + l->propagationMax))
            continue;
        if (static_cast<uint64_t>(static_cast<double>(hz) / static_cast<double>(uint64_t {q} * prescaler)) != rate)
            continue;
        const float actual = static_cast<float>(tseg1 + 1) / static_cast<float>(q);
        if (std::abs(tenThousandths(actual) - tenThousandths(samplePoint)) > 9)
            continue;
        out.push_back({actual, static_cast<int32_t>(prescaler), static_cast<int32_t>(q), static_cast<int32_t>(tseg1),
                       static_cast<int32_t>(tseg2)});
    }
    return out;
}

std::vector<CANBitTimingRecord> bitTimingCandidates(const PhaseLimits& limits, double clock, int phase, uint32_t rate,
                                                    float from, float to, float step)
{
    std::vector<CANBitTimingRecord> out;
    const std::optional<uint32_t> reached = findAchievableBitRate(limits, clock, rate, phase);
    // A step that does not move the sweep forward would never end it.
    if (!reached || !(to >= from) || !(step > 0.0F))
        return out;
    for (float percent = from; percent <= to; percent += step) {
        const std::vector<CANBitTimingRecord> timings = collectBitTimings(limits, clock, phase, *reached, percent / 100.0F);
        out.insert(out.end(), timings.begin(), timings.end());
    }
    const auto sameBit = [](const CANBitTimingRecord& a, const CANBitTimingRecord& b) {
        return a.Prescaler == b.Prescaler && a.BTL == b.BTL && a.TSeg1 == b.TSeg1 && a.TSeg2 == b.TSeg2;
    };
    out.erase(std::unique(out.begin(), out.end(), sameBit), out.end());
    return out;
}

std::vector<CANBitTimingRecord> BitTimingCandidateMemo::candidates(const PhaseLimits& limits, double clock, int phase,
                                                                   uint32_t rate, float from, float to, float step)
{
    const Request request {limits, clock, phase, rate, from, to, step};
    const std::lock_guard lock(mutex_);
    const auto known = std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == request; });
    if (known != kept_.end())
        return known->second;
    if (kept_.size() == kKept)
        kept_.erase(kept_.begin());
    kept_.emplace_back(request, bitTimingCandidates(limits, clock, phase, rate, from, to, step));
    return kept_.back().second;
}

uint32_t bitTimingRegister(uint32_t tseg1, uint32_t tseg2, uint32_t prescaler, uint32_t sjw)
{
    const uint32_t propagation = tseg1 / 2;
    const uint32_t phase1 = tseg1 - propagation;
    return (sjw << 27) | propagation | ((phase1 << 7) & 0x7F80) | (tseg2 << 13) | ((prescaler << 19) & 0x7F80000);
}

} // namespace can::qorin_can_fd
