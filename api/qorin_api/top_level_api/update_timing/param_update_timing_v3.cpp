/*
 * Answers timing queries for a board and refreshes its stored system time. The time comes from the
 * FPGA registers unless PTP is the input or an output; then the micro-controller's TAI clock is
 * read and turned into UTC before it reaches the record. Mode queries go by the board's sync view,
 * while resync and register access go straight to the shared helpers.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_v3.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/timing_mcu_access.h"
#include "qorin_api/top_level_api/update_timing/timing_sync_view.h"
#include "uni/leap_seconds.h"

#include <ctime>

namespace param_update_timing {
namespace {

constexpr uint32_t kV3PortStateRegister = 0x540;
constexpr uint32_t kMcuTaiTime = 0x06900C00;
constexpr int kSameSecondRounds = 5;

// The UTC calendar time of a TAI second.
std::tm utcOfTai(uint32_t taiSeconds)
{
    // Widened to 64 bits first, so the subtraction cannot wrap as unsigned arithmetic would. With
    // an offset of 37, TAI second 1700000037 becomes UTC 1700000000.
    const auto utc = static_cast<std::time_t>(int64_t {taiSeconds} - uni::taiUtcOffset(taiSeconds));
    std::tm calendar {};
    gmtime_r(&utc, &calendar);
    return calendar;
}

} // namespace

bool UpdateTimingV3::hasBoardTiming(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    return true;
}

bool UpdateTimingV3::isBoardInTimingMode(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const SyncView sync = syncOf(board_no);
    return sourceIsExternal(sync.in.mode) || emitsTime(sync.bnc.mode) || emitsTime(sync.rj45.mode);
}

int UpdateTimingV3::issueResync(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    return setResyncBit(board_no);
}

int UpdateTimingV3::getTimingState(int board_no, int32_t* state)
{
    const int result = param_update_timing::getTimingState(this, board_no, state);
    // Only result 0 is refined by the PTP port; a warning or error leaves *state as the shared
    // helper set it.
    if (result == 0)
        refineByPtpPort(board_no, syncOf(board_no), kV3PortStateRegister, state);
    return result;
}

int UpdateTimingV3::updateSystemTime(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    BOARD_ACQUISITION_PROP& record = acq_clk::recordOf(board_no).m_acq.AcqProp;
    const SyncView sync = syncOf(board_no);
    // Simulation is tested first, so a simulated board takes the register path even with PTP
    // configured.
    if (simulationActive || (sync.in.mode != kSyncInPtp && !anyPtpOut(sync))) {
        const int result = updateSystemTimeStructFromRegisters(board_no, record);
        logNonZero(qorinTraceScope, result);
        return result;
    }
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // One reading holds the second in its low half and the nanoseconds in its high half:
    // 0x0000000A00000064 is second 100 plus 10 ns.
    std::optional<uint64_t> reading = readMcuTime(*mcu, kMcuTaiTime);
    for (int round = 0; round < kSameSecondRounds && reading; ++round) {
        const auto sec = static_cast<uint32_t>(*reading);
        const auto nsec = static_cast<uint32_t>(*reading >> 32);
        // Serves the debug lines alone; the record gets its own conversion below.
        const std::tm utc = utcOfTai(sec);
        QORIN_LOG_DEBUG("updateSystemTimeStruct:  uint64 mcu_time = 0x{:016X},", *reading);
        QORIN_LOG_DEBUG("updateSystemTimeStruct:  uint64 sec_part = 0x{:016X},", uint64_t {sec});
        QORIN_LOG_DEBUG("updateSystemTimeStruct:  uint64 nsec_part = 0x{:016X},", uint64_t {nsec});
        QORIN_LOG_DEBUG("updateSystemTimeStruct:  uint8 ptp_as_tm_utc->tm_hour = {}, uint8 ptp_as_tm_utc->tm_min = "
                        "{}, uint8 ptp_as_tm_utc->tm_sec = {},",
                        utc.tm_hour, utc.tm_min, utc.tm_sec);
        const std::optional<uint64_t> again = readMcuTime(*mcu, kMcuTaiTime);
        // The second must be the same in both reads before the first reading is stored. A failed
        // second read empties the reading and so ends the loop early.
        if (again && static_cast<uint32_t>(*again) == sec) {
            fillSystemTimeFromUtc(record, int64_t {sec} - uni::taiUtcOffset(sec), nsec);
            logSystemTime(record);
            return 0;
        }
        reading = again; // the second ticked between the two reads
    }
    // Reached when a read failed or five rounds gave no matching pair; the record is still
    // untouched.
    logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
    return ERR_INTERNAL_ERROR;
}

int UpdateTimingV3::updateAcqStartTimeStruct(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

int UpdateTimingV3::readMcuRegister(int board_no, uint32_t address, uint8_t* value)
{
    // The qualified name reaches the free function; unqualified, the call would find this method
    // and recurse.
    return param_update_timing::readMcuRegister(board_no, address, value);
}

int UpdateTimingV3::writeMcuRegister(int board_no, uint32_t address, uint8_t value)
{
    return param_update_timing::writeMcuRegister(board_no, address, value);
}

} // namespace param_update_timing
