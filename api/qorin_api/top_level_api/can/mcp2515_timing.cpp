#include "qorin_api/top_level_api/can/mcp2515_timing.h"

#include "qorin_api/log/logging_to_uni.h"

#include <algorithm>
#include <cmath>

namespace can {

namespace {
constexpr uint32_t kPrescalerIndices = 64;
constexpr uint32_t kFewestQuanta = 8;
constexpr uint32_t kMostQuanta = 25;
constexpr double kClockPeriodMicroseconds = 0.0625; // 16 MHz

// The timing of prescaler index k nearest to the wanted rate from above or below, at the first
// quanta count whose rate is not above it.
std::optional<Mcp2515Timing> bestOfPrescaler(uint32_t k, double wanted)
{
    const double quantum = (k + 1) * 2 * kClockPeriodMicroseconds;
    double previous = 1e6;
    for (uint32_t n = kFewestQuanta; n <= kMostQuanta; ++n) {
        const double rate = 1e6 / (n * quantum);
        if (wanted < rate) {
            previous = rate;
            continue;
        }
        if (wanted - std::ceil(rate) >= std::ceil(previous) - wanted)
            return Mcp2515Timing {k, n - 1, previous - wanted, previous};
        return Mcp2515Timing {k, n, wanted - rate, rate};
    }
    return std::nullopt;
}
} // namespace

std::optional<Mcp2515Timing> determineBestAchievableBaudRateTimings(uint32_t wantedBaudRate)
{
    QORIN_LOG_DEBUG(" uint32 wanted_baud_rate = {},", wantedBaudRate);
    std::optional<Mcp2515Timing> best;
    for (uint32_t k = 0; k < kPrescalerIndices; ++k) {
        const std::optional<Mcp2515Timing> candidate = bestOfPrescaler(k, wantedBaudRate);
        if (candidate && (!best || candidate->error < best->error))
            best = candidate;
    }
    if (best)
        QORIN_LOG_DEBUG("Returning  float min_error_elem->BaudRate() = {:f},", best->rate);
    return best;
}

Mcp2515Config mcp2515Config(const Mcp2515Timing& timing)
{
    const auto n = static_cast<int>(timing.quantaPerBit);
    // ceil(0.3 n) in integers: no rounding surprise at exact tenths.
    const int phase = std::max((3 * n + 9) / 10 - 1, 1);
    const int propagation = std::max(n - (2 * phase + 4), 0);
    return {static_cast<uint8_t>(timing.prescalerIndex & 0x3F),
            static_cast<uint8_t>(0x80 | phase << 3 | propagation), static_cast<uint8_t>(phase)};
}

} // namespace can
