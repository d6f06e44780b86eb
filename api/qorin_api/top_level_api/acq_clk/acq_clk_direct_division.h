#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"

#include <cstdint>

namespace acq_clk {

// Base clock / ADC rate split as q + r / N: over a pattern of N / g output cycles, r / g of
// them last one base-clock period longer than q.
struct PathParameters {
    uint32_t baseClock = 0;
    uint32_t divider = 0; // q; 0 marks parameters that must not be used
    uint32_t fractionPeriod = 0;
    uint32_t fractionCount = 0;
    uint32_t fractionRest = 0;
    uint32_t oversamplingFactor = 0;
    bool operator==(const PathParameters&) const = default;
};

// The rate the parameters reach: B - floor(B R / (R + q (R period + rest))), divided by q.
uint32_t reachedRate(const PathParameters& p);

// The stream-0 skipper register of the direct-division path: 0xFC for the board types 2-4 and
// 14-22, 0x144 for the others.
uint32_t directSkipperRegister(QorinBoardType type);

// Divides a fixed base clock in the FPGA: divider and spread fractional correction in
// 0x68-0x74, the skipper thinning the oversampled stream; on analog-output boards also the
// output stream's skipper.
class AcqClkPathDirectDivision : public IfAcqClk {
public:
    explicit AcqClkPathDirectDivision(int boardNo) : boardNo_(boardNo) {}

    // ERR_INTERNAL_ERROR (the reached rate untouched) for a rate the base clock cannot divide
    // to: below 1 Hz or above the base clock.
    int calculateSamplingRate(double* reachedRate, float wantedRate) override;
    int updateClockPath() override;
    uint32_t getAdcConModeMask() override { return 0; }

    // Stream 0: divider registers and skipper; ERR_INTERNAL_ERROR before any write when the
    // rate cannot be divided to.
    int updateClockPath(int stream);
    // The output stream: its skipper (0xF8) only.
    int updateOutClockPath(int stream);
    // All-zero parameters when the oversampling calculation failed or the ADC rate lies
    // outside 1 Hz .. base clock.
    PathParameters calculatePathParameters(bool useOversampling, float wanted_sampling_rate);
    // The "BaseClock" attribute of the board's "SampleRate" property; 200 MHz when it is
    // missing or no number.
    static uint32_t getBaseClock(int boardNo);

private:
    int boardNo_;
};

// Boards without a sample clock of their own: every rate counts as reached, nothing is written.
class AcqClkPathNoClock : public IfAcqClk {
public:
    explicit AcqClkPathNoClock(int boardNo) : boardNo_(boardNo) {}
    int calculateSamplingRate(double* reachedRate, float wantedRate) override
    {
        *reachedRate = wantedRate;
        return 0;
    }
    int updateClockPath() override { return 0; }
    uint32_t getAdcConModeMask() override { return 0; }
    int getBoardNo() const { return boardNo_; }

private:
    int boardNo_;
};

} // namespace acq_clk
