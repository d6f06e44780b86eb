/*
 * Shared pieces of the timing updaters: decoding the status and time registers, encoding a start
 * time, and packing delays and limits into register words. Times are stored in the record as year,
 * day of year, second of day and milliseconds, whether they come from BCD registers or from a UTC
 * second count. Delay calculations use exact rationals, so no float rounding shifts a step. Writes
 * go through TimingRegisterWriter, which logs a failure and keeps its code for the caller.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <boost/rational.hpp>

#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace param_update_timing {
namespace {

// A condition on one status bit and the state it stands for; the order of the table below is the
// priority.
struct StateRow {
    uint32_t bit;
    bool set;
    int32_t state;
};

// The first row whose bit has the value gives the state.
constexpr std::array<StateRow, 6> kStateRows {{
    {16, false, 3},
    {0, true, 2},
    {18, false, 5},
    {19, true, 6},
    {17, true, 4},
    {16, true, 1},
}};

constexpr int kStableReadAttempts = 5;

int64_t floorOf(const Rational& value)
{
    // Integer division cuts toward zero, so -7/2 first gives -3, which is above the value and is
    // lowered to -4.
    int64_t whole = value.numerator() / value.denominator();
    if (Rational(whole) > value)
        --whole;
    return whole;
}

// The integer part as the register takes it; what no 32-bit word holds (a year before 2000,
// no number) wraps instead of being undefined.
uint32_t wholeOf(float value)
{
    // Going through a 64-bit integer makes -1 wrap to 0xFFFFFFFF. The bound lies just under 2^63,
    // where that cast stops being defined.
    return std::isfinite(value) && std::fabs(value) < 9.2e18F ? static_cast<uint32_t>(static_cast<int64_t>(value)) : 0;
}

// To nearest, halves away from zero.
int64_t roundedSteps(const Rational& value)
{
    // Negative values are mirrored, so -5/2 becomes -3 just as 5/2 becomes 3.
    return value < Rational(0) ? -floorOf(-value + Rational(1, 2)) : floorOf(value + Rational(1, 2));
}

uint32_t bits(uint32_t word, unsigned first, unsigned count)
{
    // The count must stay below 32, or the shift that builds the mask is undefined.
    return (word >> first) & ((1U << count) - 1U);
}

} // namespace

int32_t timingStateOf(uint32_t status)
{
    // Status 0x50000 passes the first five rows and gives 1, while 0x10000 stops at the clear bit
    // 18 and gives 5. The first and last rows cover both values of bit 16, so every status finds a
    // row.
    for (const StateRow& row : kStateRows)
        if ((bits(status, row.bit, 1) != 0) == row.set)
            return row.state;
    return 0;
}

int getTimingState(IfUpdateTiming* updater, int board_no, int32_t* state)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {},", board_no);
    *state = 0;
    if (updater == nullptr)
        return ERR_INTERNAL_ERROR;
    // Asked before the register is touched; a board without timing gets its own state value
    // together with a warning, not an error.
    if (!updater->hasBoardTiming(board_no)) {
        *state = kNoTimingState;
        logNonZero(qorinTraceScope, WARNING_TIMINGSTATE_NOTIMINGMODE);
        return WARNING_TIMINGSTATE_NOTIMINGMODE;
    }
    const uint32_t status = BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister);
    QORIN_LOG_DEBUG(" uint32 dwRegVal = 0x{:08X},", status);
    const int32_t found = timingStateOf(status);
    if (found == 0)
        return ERR_INTERNAL_ERROR;
    *state = found;
    return 0;
}

int updateSystemTimeStructFromRegisters(int board_no, BOARD_ACQUISITION_PROP& record)
{
    // The fields sit in several registers, so the time code is read before and after the others.
    // Two equal reads mean that no second passed in between. The code 0x24604103 decodes to day
    // 123 and 01:02:03, stored as second 3723.
    uint32_t timeCode = BoardRegisterRead(board_no, kTimingBar, kTimeCodeRegister);
    for (int attempt = 0; attempt < kStableReadAttempts; ++attempt) {
        const uint32_t seconds = bits(timeCode, 0, 4) + 10 * bits(timeCode, 4, 3);
        const uint32_t minutes = bits(timeCode, 7, 4) + 10 * bits(timeCode, 11, 3);
        const uint32_t hours = bits(timeCode, 14, 4) + 10 * bits(timeCode, 18, 3);
        const uint32_t day = bits(timeCode, 21, 4) + 10 * bits(timeCode, 25, 4) + 100 * bits(timeCode, 29, 3);
        record.SystemTimeSec = static_cast<float>(hours * 3600 + minutes * 60 + seconds);
        record.SystemTimeDay = static_cast<float>(day);
        record.SystemTimeSubSec =
            static_cast<float>(bits(BoardRegisterRead(board_no, kTimingBar, kSubSecondRegister), 16, 12) % 1000);
        record.SystemTimeYear =
            static_cast<float>(2000 + fromBcd(bits(BoardRegisterRead(board_no, kTimingBar, kYearRegister), 0, 8)));
        const uint32_t again = BoardRegisterRead(board_no, kTimingBar, kTimeCodeRegister);
        if (again == timeCode)
            return 0;
        // The newer code becomes the next candidate. If all five tries differ, the record keeps
        // the last values read and the caller gets an error.
        timeCode = again;
    }
    return ERR_INTERNAL_ERROR;
}

void TimingRegisterWriter::write(uint32_t offset, uint32_t value)
{
    if (!BoardRegisterWrite(board_, kTimingBar, offset, value)) {
        QORIN_LOG_ERROR("{} (0x{:X})", LookupErrorConstantText(ERROR_REGISTER_WRITE_FAILED), offset);
        // A later successful write does not reset this, so the result still shows an earlier
        // failure.
        result_ = ERROR_REGISTER_WRITE_FAILED;
    }
}

// Uses the bit layout that updateSystemTimeStructFromRegisters decodes. At 360000 seconds the hour
// count is 100, whose third digit the mask cuts off, leaving hour 0.
void writeStartTime(TimingRegisterWriter& out, const BOARD_ACQUISITION_PROP& record)
{
    const uint32_t second = wholeOf(record.SystemTimeSec);
    const uint32_t day = wholeOf(record.SystemTimeDay) % 1000;
    // A second count past one day must not spill its hours into the day digits.
    out.write(kTimeCodeRegister, (encodeBcd(day) << 21) | (encodeBcd(second / 3600) << 14 & 0x1FC000U) |
                                     (encodeBcd(second / 60 % 60) << 7 & 0x3F80U) | (encodeBcd(second % 60) & 0x7FU));
    out.write(kYearRegister, encodeBcd(wholeOf(record.SystemTimeYear - 2000.0F)));
    out.write(kSecondOfDayRegister, second);
}

void fillSystemTimeFromUtc(BOARD_ACQUISITION_PROP& record, int64_t unixSeconds, uint32_t nanoseconds)
{
    const auto seconds = static_cast<std::time_t>(unixSeconds);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    // tm_year counts from 1900 and tm_yday from 0, so 1 January is stored as day 1. Second 90061
    // gives 1970, day 2, second 3661.
    record.SystemTimeYear = static_cast<float>(utc.tm_year + 1900);
    record.SystemTimeDay = static_cast<float>(utc.tm_yday + 1);
    record.SystemTimeSec = static_cast<float>(utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec);
    record.Reserved22 = 0;
    record.SystemTimeSubSec = static_cast<float>(nanoseconds / 1000000);
}

void logSystemTime(const BOARD_ACQUISITION_PROP& record)
{
    QORIN_LOG_DEBUG("updateSystemTimeStruct: OK");
    QORIN_LOG_DEBUG("updateSystemTimeStruct:  float system_time.Day = {:f}, float system_time.Year = {:f}, float "
                    "system_time.Second = {:f}, float system_time.SubSecValue = {:f},",
                    record.SystemTimeDay, record.SystemTimeYear, record.SystemTimeSec, record.SystemTimeSubSec);
}

uint32_t cableCompensationWord(const std::optional<QuantizedValue>& compensation)
{
    if (!compensation)
        return 0;
    try {
        // One step in milliseconds, exactly.
        const Rational step = compensation->resolution.convertTo(unitCodeFromName("ms")).value();
        // A negative delay is moved up by one second's worth of steps. At 10 ns per step, -100
        // becomes 99999900, coded as 999 ms and 99900 steps.
        int64_t steps = compensation->steps;
        if (steps < 0)
            steps += roundedSteps(Rational(1000) / step);
        // Whole milliseconds go above bit 20 and the rest stays in steps: 250000 steps of 10 ns
        // give 2 and 50000, or 0x20C350.
        const int64_t whole = floorOf(Rational(steps) * step);
        const Rational left = Rational(steps) - Rational(whole) / step;
        const int64_t leftSteps = left.numerator() / left.denominator();
        return (static_cast<uint32_t>(whole) << 20) | (static_cast<uint32_t>(leftSteps) & 0xFFFFFU);
    } catch (const boost::bad_rational&) {
        return 0;
    } catch (const std::overflow_error&) {
        return 0;
    }
}

uint32_t cableCompensationWordV3(const std::optional<QuantizedValue>& compensation, bool irigDc)
{
    if (!compensation)
        return 0;
    try {
        const Rational step = compensation->resolution.convertTo(unitCodeFromName("ms")).value();
        int64_t steps = compensation->steps;
        // The DC formats take 1/50 ms off the delay, which is 2000 steps at 10 ns; 500 steps then
        // become -1500 and wrap below.
        if (irigDc)
            steps = roundedSteps(Rational(steps) - Rational(1, 50) / step);
        if (steps < 0) {
            // The whole seconds it needs at once, so a huge negative count takes no long loop.
            const int64_t seconds = floorOf(-Rational(steps) * step / Rational(1000));
            if (seconds > 0)
                steps = roundedSteps(Rational(steps) + Rational(seconds * 1000) / step);
            // Handles what is left below zero: -250000000 steps of 10 ns gain two seconds above
            // and one more here, ending at 50000000, or 500 ms.
            while (steps < 0)
                steps = roundedSteps(Rational(steps) + Rational(1000) / step);
        }
        return cableCompensationWord(QuantizedValue {steps, compensation->resolution, compensation->unit});
    } catch (const boost::bad_rational&) {
        return 0;
    } catch (const std::overflow_error&) {
        return 0;
    }
}

uint32_t correctionLimitWord(const std::optional<QuantizedValue>& limit)
{
    if (!limit || limit->steps < 0 || limit->steps > std::numeric_limits<uint32_t>::max())
        return 0;
    return static_cast<uint32_t>(limit->steps);
}

int setResyncBit(int board_no)
{
    TimingRegisterWriter out(board_no);
    // The register is read first because it also holds the control bits, which must survive the
    // request.
    out.write(kTimingStatusRegister, BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister) | 1U);
    return out.result();
}

uint32_t encodeBcd(uint32_t value)
{
    // Four digits at most, so higher ones are dropped; 365 becomes 0x365.
    uint32_t bcd = 0;
    for (unsigned digit = 0; digit < 4; ++digit, value /= 10)
        bcd |= (value % 10) << (4 * digit);
    return bcd;
}

uint32_t fromBcd(uint32_t bcd)
{
    uint32_t value = 0;
    // Starts at the top digit. The decrement sits in the condition because an unsigned counter
    // could never fall below 0 to end the loop.
    for (unsigned digit = 4; digit-- > 0;)
        value = value * 10 + bits(bcd, 4 * digit, 4);
    return value;
}

} // namespace param_update_timing
