#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include "qorin_api/units/rational_scalar.h"

#include <cstdint>
#include <optional>

struct BOARD_ACQUISITION_PROP;

// What the FPGA-register timing updaters share: the sync state of the timing status register
// and the reader of the BCD time registers.
namespace param_update_timing {

inline constexpr uint32_t kTimingBar = 1;
inline constexpr uint32_t kTimeCodeRegister = 0xA0;   // BCD day of year and time of day
inline constexpr uint32_t kYearRegister = 0xA4;       // BCD year - 2000
inline constexpr uint32_t kSecondOfDayRegister = 0xA8;
inline constexpr uint32_t kSubSecondRegister = 0xB8;  // milliseconds in bits 16-27
inline constexpr uint32_t kCorrLimitRegister = 0xAC;    // correction limit in resolution steps
inline constexpr uint32_t kTimingStatusRegister = 0xBC;
inline constexpr uint32_t kCableCompRegister = 0xCC;    // also the legacy delay compensation
inline constexpr uint32_t kClockControlRegister = 0xD0; // integral and proportional coefficients
inline constexpr uint32_t kControlValueRegister = 0xD4;
inline constexpr int32_t kNoTimingState = 0xFFFF;

// 0 into *state first; a board without timing gives 65535 with WARNING_TIMINGSTATE_NOTIMINGMODE,
// a missing updater ERR_INTERNAL_ERROR.
int getTimingState(IfUpdateTiming* updater, int board_no, int32_t* state);

// The state the status word stands for; 0 when no row matches.
int32_t timingStateOf(uint32_t status);

// Fills Year, Day, Second and SubSec of the system time from the time registers; reads the
// time code again until it holds still. ERR_INTERNAL_ERROR after five unstable computations
// (the record keeps the last one).
int updateSystemTimeStructFromRegisters(int board_no, BOARD_ACQUISITION_PROP& record);

// The writes of one register sequence: a failed write is logged and remembered, and the
// sequence goes on.
class TimingRegisterWriter {
public:
    explicit TimingRegisterWriter(int board_no) : board_(board_no) {}
    void write(uint32_t offset, uint32_t value);
    // 0, or ERROR_REGISTER_WRITE_FAILED once a write failed.
    int result() const { return result_; }

private:
    int board_;
    int result_ = 0;
};

// The stored system time into the time registers: BCD day and time of day, BCD year - 2000,
// second of the day.
void writeStartTime(TimingRegisterWriter& out, const BOARD_ACQUISITION_PROP& record);

// Year, Day, Second and SubSec of the system time from a UTC instant; the unnamed word 0.
void fillSystemTimeFromUtc(BOARD_ACQUISITION_PROP& record, int64_t unixSeconds, uint32_t nanoseconds);

// "updateSystemTimeStruct: OK", then the record's Day, Year, Second and SubSec (debug level).
void logSystemTime(const BOARD_ACQUISITION_PROP& record);

// The cable-length compensation register: whole milliseconds in bits 20-31, the steps left
// over in bits 0-19; a negative compensation counts back from one second. 0 when unset or
// when the resolution gives no exact step.
uint32_t cableCompensationWord(const std::optional<QuantizedValue>& compensation);
// The timing generation 3 form: an IRIG DC input first loses 20 us (to the nearest step), and
// a negative value counts back from as many whole seconds as it needs.
uint32_t cableCompensationWordV3(const std::optional<QuantizedValue>& compensation, bool irigDc);

// The correction limit register: the step count, 0 when unset or outside 32 bits.
uint32_t correctionLimitWord(const std::optional<QuantizedValue>& limit);

// Sets the resynchronisation request, bit 0 of the timing control word (a failed read counts
// as 0): 0, or ERROR_REGISTER_WRITE_FAILED (logged).
int setResyncBit(int board_no);

// Four decimal digits in four nibbles, and back.
uint32_t encodeBcd(uint32_t value);
uint32_t fromBcd(uint32_t bcd);

} // namespace param_update_timing
