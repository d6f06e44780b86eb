/*
 * Drives board timing through two channels: FPGA registers on the timing BAR and, for PTP, blocks
 * in the memory of a timing micro-controller. updateHardware writes the registers from the sync
 * settings first and then lets configurePTPMaster bring the micro-controller in line. The query
 * methods go the other way and copy register or micro-controller time into the board's acquisition
 * record. Sync settings are fetched anew through syncOf in each method that needs them.
 */
#include "qorin_api/top_level_api/boards/CC2/param_update_timing_cc2.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/ptp_mcu_blocks.h"
#include "qorin_api/top_level_api/update_timing/timing_mcu_access.h"
#include "qorin_api/top_level_api/update_timing/timing_sync_view.h"

namespace param_update_timing {
namespace {

constexpr uint32_t kSystemSecondsRegister = 0xC00;
constexpr uint32_t kSystemNanosecondsRegister = 0xC08;
constexpr uint32_t kStartSecondsRegister = 0xC10;
constexpr uint32_t kStartNanosecondsRegister = 0xC18;
constexpr uint32_t kCc2PortStateRegister = 0xC40;
constexpr uint32_t kNanosecondMask = 0x3FFFFFFF;

constexpr uint32_t kMcuUtcTime = 0x6900C10;

// The source codes of bits 12-14 for the sources Disable, GPS, PTP, IRIG and PPS.
constexpr uint32_t kSyncInCodes[] = {5, 0, 4, 1, 3};

// Starts from the word read so that bits outside the changed fields survive. IRIG B DC on 0x0730
// gives 0x1102: code 1 goes to bits 12-14, bits 4-5 are cleared, bit 1 is set and bits 8-10 become
// 1.
uint32_t controlWord(uint32_t read, const BOARD_ACQUISITION_SYNC_IN_PROP& in)
{
    uint32_t word = read;
    // The bound keeps the table index within its five entries. A higher mode leaves bits 12-14 as
    // read and just clears bit 1 in the default branch below.
    if (in.mode <= kSyncInPps)
        word = (word & ~(7U << 12)) | (kSyncInCodes[in.mode] << 12);
    switch (in.mode) {
    case kSyncInGps:
    case kSyncInPps: word |= 1U << 1; break;
    case kSyncInIrig:
        word = (word & ~(3U << 4)) | (1U << 1);
        if (in.IRIGFormat == kIrigADc)
            word &= ~(7U << 8);
        else if (in.IRIGFormat == kIrigBDc)
            word = (word & ~(7U << 8)) | (1U << 8);
        break;
    default: word &= ~(1U << 1); break;
    }
    return word;
}

// Logs and passes the result through, so an error exit stays a single return statement.
int loggedResult(int result)
{
    acq_clk::logResult(result);
    return result;
}

} // namespace

bool UpdateTimingCC2::hasBoardTiming(int)
{
    return true;
}

// An external source is enough, and so is a time signal on either output connector.
bool UpdateTimingCC2::isBoardInTimingMode(int board_no)
{
    const SyncView sync = syncOf(board_no);
    return sourceIsExternal(sync.in.mode) || emitsTime(sync.aux.mode) || emitsTime(sync.rj45.mode);
}

int UpdateTimingCC2::updateHardware(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const SyncView sync = syncOf(board_no);
    TimingRegisterWriter out(board_no);
    out.write(kTimingStatusRegister,
              controlWord(BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister), sync.in));
    out.write(kCorrLimitRegister, correctionLimitWord(sync.in.CorrectionLimit));
    out.write(kCableCompRegister, cableCompensationWord(sync.in.CableLengthCompensation));
    // A free-running master starts from the time the client stored.
    if (!sourceIsExternal(sync.in.mode) && (emitsTime(sync.aux.mode) || emitsTime(sync.rj45.mode)))
        writeStartTime(out, acq_clk::recordOf(board_no).m_acq.AcqProp);
    // Comes after the register writes, so a micro-controller error leaves the new register values
    // in place.
    const int result = configurePTPMaster(board_no);
    logNonZero(qorinTraceScope, result);
    return result;
}

int UpdateTimingCC2::configurePTPMaster(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const auto mcu = mcuOf(board_no);
    // A board without micro-controller access is no error here, unlike in updateSystemTime, which
    // then has no time to report.
    if (mcu == nullptr)
        return 0;
    const SyncView sync = syncOf(board_no);
    const bool rj45Ptp = sync.rj45.mode == kOutModePtp;
    bool changed = false;
    // The two port flags are complements: with PTP on RJ45 the first byte gets bit 0 cleared and
    // the second gets it set. The first failure ends the loop.
    for (const auto& [address, bit] : {std::pair {kMcuPortNotMaster, !rj45Ptp}, std::pair {kMcuPortMaster, rj45Ptp}}) {
        // The init capture copies the flag because a structured binding cannot be captured by name
        // before C++20.
        const McuChange step = modifyMcuValue(board_no, *mcu, address, 1, [on = bit](uint32_t& value, int) {
            value = (value & ~1U) | (on ? 1U : 0U);
        });
        if (step.result != 0)
            return loggedResult(step.result);
        changed = changed || step.changed;
    }
    // Generic so that it accepts the sync input settings as well as the RJ45 settings. The port
    // block is touched only after the data set succeeded, and a change in either block counts as a
    // change.
    auto blocks = [&](const auto& settings) {
        const McuChange dataSet = updateMcuBlock(*mcu, kPtpDataSetAddress, kPtpDataSetSize,
                                                 [&](std::vector<uint8_t>& block) { fillPtpDataSet(settings, block); });
        if (dataSet.result != 0)
            return dataSet;
        const McuChange port = updateMcuBlock(*mcu, kPtpPortBlockAddress, kPtpPortBlockSize,
                                              [&](std::vector<uint8_t>& block) { fillPtpPortBlock(settings, block); });
        return McuChange {port.result, dataSet.changed || port.changed};
    };
    McuChange written;
    // A PTP source takes precedence over a PTP output when both are set, since there is one data
    // set to fill. With neither, nothing is written and the default result stands.
    if (sync.in.mode == kSyncInPtp)
        written = blocks(sync.in);
    else if (rj45Ptp)
        written = blocks(sync.rj45);
    if (written.result != 0)
        return loggedResult(written.result);
    // The controller takes the new settings over when this byte is read.
    if ((changed || written.changed) && !readMcuValue(*mcu, kMcuApply, 1))
        return loggedResult(ERROR_REGISTER_READ_FAILED);
    return 0;
}

int UpdateTimingCC2::issueResync(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    return setResyncBit(board_no);
}

int UpdateTimingCC2::getTimingState(int board_no, int32_t* state)
{
    // The qualified name reaches the shared free function, which receives this updater; the bare
    // name would find the member.
    const int result = param_update_timing::getTimingState(this, board_no, state);
    // The state is refined only after success, because the output is not known to hold a state
    // otherwise.
    if (result == 0)
        refineByPtpPort(board_no, syncOf(board_no), kCc2PortStateRegister, state);
    return result;
}

int UpdateTimingCC2::updateSystemTime(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    // The Unix fields come from the registers on both paths below, and are already updated if the
    // micro-controller read fails later.
    BOARD_ACQUISITION_PROP& record = acq_clk::recordOf(board_no).m_acq.AcqProp;
    record.SystemTimeUnix.seconds = static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kSystemSecondsRegister));
    record.SystemTimeUnix.nanoseconds =
        static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kSystemNanosecondsRegister) & kNanosecondMask);
    const SyncView sync = syncOf(board_no);
    // Simulation, or a setup without PTP in either direction, takes the calendar fields from the
    // registers too; the micro-controller is not asked.
    if (simulationActive || (sync.in.mode != kSyncInPtp && !anyPtpOut(sync))) {
        const int result = updateSystemTimeStructFromRegisters(board_no, record);
        logNonZero(qorinTraceScope, result);
        return result;
    }
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::optional<uint64_t> time = readMcuTime(*mcu, kMcuUtcTime);
    if (!time)
        return loggedResult(ERR_INTERNAL_ERROR);
    // The low word holds the seconds and the high word the nanoseconds: 0x0EE6B28058684685 splits
    // into 1483228805 s and 250000000 ns.
    fillSystemTimeFromUtc(record, static_cast<uint32_t>(*time), static_cast<uint32_t>(*time >> 32));
    logSystemTime(record);
    return 0;
}

int UpdateTimingCC2::updateAcqStartTimeStruct(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    AcqUnixTime& start = acq_clk::recordOf(board_no).m_acq.AcqProp.AcqStartTimeUnix;
    start.seconds = static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kStartSecondsRegister));
    // The mask drops bits 30 and 31, so 0xC0000123 is stored as 0x123.
    start.nanoseconds =
        static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kStartNanosecondsRegister) & kNanosecondMask);
    return 0;
}

int UpdateTimingCC2::readMcuRegister(int board_no, uint32_t address, uint8_t* value)
{
    // Without the namespace this would call the member itself again, without end.
    return param_update_timing::readMcuRegister(board_no, address, value);
}

int UpdateTimingCC2::writeMcuRegister(int board_no, uint32_t address, uint8_t value)
{
    return param_update_timing::writeMcuRegister(board_no, address, value);
}

} // namespace param_update_timing
