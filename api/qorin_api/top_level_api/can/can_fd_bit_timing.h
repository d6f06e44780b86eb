#pragma once

#include "qorin_api/low_level_api/can_records.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace can::qorin_can_fd {

// What one phase of an FPGA CAN-FD core allows.
struct BitTimingLimits {
    uint32_t phase1Min;
    uint32_t phase1Max;
    uint32_t phase2Min;
    uint32_t phase2Max;
    uint32_t propagationMin;
    uint32_t propagationMax;
    uint32_t sjwMax;
    uint32_t prescalerMin;
    uint32_t prescalerMax;
    uint32_t prescalerStep;
    bool operator==(const BitTimingLimits&) const = default;
};

// Phase 0 nominal, phase 1 data.
using PhaseLimits = std::array<BitTimingLimits, 2>;
inline constexpr PhaseLimits kCoreLimits {{
    {1, 63, 1, 63, 1, 127, 31, 1, 255, 1},
    {1, 31, 1, 31, 1, 63, 31, 1, 255, 1},
}};

// The rate nearest to `rate` that a prescaler and a bit length of the phase give at `clock` Hz
// (a tie keeps the shorter bit); none for another phase, a rate of 0 or no fitting prescaler.
std::optional<uint32_t> findAchievableBitRate(const PhaseLimits& limits, double clock, uint32_t rate, int phase);

// Every bit length that gives `rate` exactly with a sample point within 0.1 % of
// `samplePoint` (a fraction), shortest first.
std::vector<CANBitTimingRecord> collectBitTimings(const PhaseLimits& limits, double clock, int phase, uint32_t rate,
                                                  float samplePoint);

// The timings of the rate reached nearest to `rate`, for the sample points from `from` to `to`
// in steps of `step` (per cent); a run that differs only in the sample point keeps its first.
// Empty when the rate is out of reach or the sweep is empty or does not advance.
std::vector<CANBitTimingRecord> bitTimingCandidates(const PhaseLimits& limits, double clock, int phase, uint32_t rate,
                                                    float from, float to, float step);

// The candidate lists a backend has computed, kept for the requests that repeat them: a
// channel's mode and rate settings ask for the same few lists again and again, and each search
// sweeps hundreds of sample points. Any thread may ask.
class BitTimingCandidateMemo {
public:
    std::vector<CANBitTimingRecord> candidates(const PhaseLimits& limits, double clock, int phase, uint32_t rate,
                                               float from, float to, float step);

private:
    struct Request {
        PhaseLimits limits;
        double clock;
        int phase;
        uint32_t rate;
        float from;
        float to;
        float step;
        bool operator==(const Request&) const = default;
    };
    // Rates come from clients: the oldest list goes once this many are kept.
    static constexpr size_t kKept = 8;

    std::mutex mutex_;
    std::vector<std::pair<Request, std::vector<CANBitTimingRecord>>> kept_;
};

// A BTR or BTR FD word: propagation in bits 6..0 (half of TSeg1), phase 1 in 12..7, phase 2 in
// 18..13, prescaler in 26..19, SJW in 31..27.
uint32_t bitTimingRegister(uint32_t tseg1, uint32_t tseg2, uint32_t prescaler, uint32_t sjw);

} // namespace can::qorin_can_fd
