/*
 * Programs and reads the timing block of boards that can sync to GPS, PTP, IRIG or PPS and can
 * send sync out on two connectors. updateHardware writes the FPGA timing registers from the stored
 * sync settings, then configurePTPMaster brings the board's microcontroller in line with them. The
 * read methods go the other way and store register or controller time in the board's record. Which
 * source is trusted for state and time depends on whether PTP is in use on the input or an output.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_cc2.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/sync/sync_records.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/ptp_mcu_blocks.h"
#include "qorin_api/top_level_api/update_timing/timing_mcu_access.h"

#include <ctime>
#include <limits>

namespace param_update_timing {
namespace {

constexpr uint32_t kCableCompRegister = 0xCC;
constexpr uint32_t kSystemSecondsRegister = 0xC00;
constexpr uint32_t kSystemNanosecondsRegister = 0xC08;
constexpr uint32_t kStartSecondsRegister = 0xC10;
constexpr uint32_t kStartNanosecondsRegister = 0xC18;
constexpr uint32_t kPtpPortStateRegister = 0xC40;
// Thirty bits reach 1073741823, enough for the largest nanosecond count of 999999999.
constexpr uint32_t kNanosecondMask = 0x3FFFFFFF;
constexpr uint32_t kPortStateMaster = 6;

constexpr uint32_t kMcuRj45PtpOn = 0x1100;
constexpr uint32_t kMcuRj45PtpOff = 0x1101;
constexpr uint32_t kMcuApply = 0xFF1100;
constexpr uint32_t kMcuUtcTime = 0x6900C10;
constexpr int kMcuTimeAttempts = 11;

constexpr uint32_t kSyncInGps = 1;
constexpr uint32_t kSyncInPtp = 2;
constexpr uint32_t kSyncInIrig = 3;
constexpr uint32_t kSyncInPps = 4;
constexpr uint32_t kOutModeAcqClk = 5;
constexpr uint32_t kOutModePtp = 6;
constexpr uint32_t kIrigADc = 1;
constexpr uint32_t kIrigBDc = 3;

// The source codes of bits 12-14 for the sources Disable, GPS, PTP, IRIG and PPS.
constexpr uint32_t kSyncInCodes[] = {5, 0, 4, 1, 3};

// Holds references, not copies, so a view shows the settings as they are at the moment of use and
// must not outlive them.
struct SyncView {
    const BOARD_ACQUISITION_SYNC_IN_PROP& in;
    const BOARD_ACQUISITION_SYNC_OUT_PROP& aux;
    const BOARD_ACQUISITION_SYNC_OUT_PROP& rj45;
};

SyncView syncOf(int board_no)
{
    const BOARD_ACQUISITION_SYNC_IN_PROP* in = GetBoardSyncSettings(board_no);
    // Thrown instead of returning an error code, so the methods that call syncOf pass an exception
    // on for a board without settings.
    if (in == nullptr)
        throw std::runtime_error("board without device record");
    return {*in, *GetSyncOutConnector(board_no, SyncOutAUX), *GetSyncOutConnector(board_no, SyncOutRJ45)};
}

bool sourceIsExternal(uint32_t source)
{
    return source >= kSyncInGps && source <= kSyncInPps;
}

// Modes 1-4 and 6 emit something; Disable and ACQClk do not.
bool emits(uint32_t mode)
{
    return mode >= 1 && mode <= kOutModePtp && mode != kOutModeAcqClk;
}

bool anyPtpOut(const SyncView& sync)
{
    return sync.aux.mode == kOutModePtp || sync.rj45.mode == kOutModePtp;
}

// Changes only the source fields of the word read, so the other bits survive. IRIG with the B DC
// format on a word of 0 gives source code 1 in bits 12-14, bit 1 set and 1 in bits 8-10, which is
// 0x1102; PTP gives 0x4000 with bit 1 clear. An IRIG format other than these two leaves bits 8-10
// as read.
uint32_t controlWord(uint32_t read, const BOARD_ACQUISITION_SYNC_IN_PROP& in)
{
    uint32_t word = read;
    // Also guards the five-entry code table: a mode above 4 keeps the source bits as read and only
    // loses bit 1 below.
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

// A missing, negative or too large limit becomes 0, and updateHardware writes that 0, so an
// earlier limit does not stay in the register.
uint32_t correctionLimitWord(const std::optional<QuantizedValue>& limit)
{
    if (!limit || limit->steps < 0 || limit->steps > std::numeric_limits<uint32_t>::max())
        return 0;
    return static_cast<uint32_t>(limit->steps);
}

int loggedResult(int result)
{
    acq_clk::logResult(result);
    return result;
}

} // namespace

// Constant, so the shared getTimingState goes on to read the status register for these boards.
bool UpdateTimingCC2::hasBoardTiming(int)
{
    return true;
}

bool UpdateTimingCC2::isBoardInTimingMode(int board_no)
{
    const SyncView sync = syncOf(board_no);
    return sourceIsExternal(sync.in.mode) || emits(sync.aux.mode) || emits(sync.rj45.mode);
}

int UpdateTimingCC2::updateHardware(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const SyncView sync = syncOf(board_no);
    TimingRegisterWriter out(board_no);
    // Read, change and write of one register: controlWord needs the current value to keep the bits
    // it does not own.
    out.write(kTimingStatusRegister,
              controlWord(BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister), sync.in));
    out.write(kCorrLimitRegister, correctionLimitWord(sync.in.CorrectionLimit));
    out.write(kCableCompRegister, cableCompensationWord(sync.in.CableLengthCompensation));
    // A free-running master starts from the time the client stored.
    if (!sourceIsExternal(sync.in.mode) && (emits(sync.aux.mode) || emits(sync.rj45.mode)))
        writeStartTime(out, acq_clk::recordOf(board_no).m_acq.AcqProp);
    const int result = configurePTPMaster(board_no);
    logNonZero(qorinTraceScope, result);
    return result;
}

// Brings the controller's RJ45 switch and PTP blocks up to date, stopping at the first failure.
// Changes are collected on the way and applied once at the end; when nothing differs, the apply
// byte is not read and the running PTP setup is left alone. A board without a controller has
// nothing to do here and reports 0.
int UpdateTimingCC2::configurePTPMaster(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return 0;
    const SyncView sync = syncOf(board_no);
    const bool rj45Ptp = sync.rj45.mode == kOutModePtp;
    bool changed = false;
    // The two addresses hold opposite values in bit 0: with PTP on RJ45, 0x1101 gets 0 and then
    // 0x1100 gets 1. The other seven bits of each byte are kept.
    for (const auto& [address, bit] : {std::pair {kMcuRj45PtpOff, !rj45Ptp}, std::pair {kMcuRj45PtpOn, rj45Ptp}}) {
        // The bit is captured under a new name because C++17 does not let a lambda capture a
        // structured binding.
        const McuChange step = modifyMcuByte(*mcu, board_no, address, [on = bit](uint8_t& value, int) {
            value = static_cast<uint8_t>((value & ~1U) | (on ? 1U : 0U));
        });
        if (step.result != 0)
            return loggedResult(step.result);
        changed = changed || step.changed;
    }
    // Generic because the input and the output settings are different types. The port block is
    // written only after the data set succeeded, and a change in either one counts.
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
    // PTP input settings win over those of the RJ45 output. With neither in use, both blocks stay
    // as they are.
    if (sync.in.mode == kSyncInPtp)
        written = blocks(sync.in);
    else if (rj45Ptp)
        written = blocks(sync.rj45);
    if (written.result != 0)
        return loggedResult(written.result);
    // The controller takes the new settings over when this byte is read.
    if ((changed || written.changed) && !readMcuByte(*mcu, kMcuApply))
        return loggedResult(ERROR_REGISTER_READ_FAILED);
    return 0;
}

int UpdateTimingCC2::issueResync(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    TimingRegisterWriter out(board_no);
    out.write(kTimingStatusRegister, BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister) | 1U);
    return out.result();
}

int UpdateTimingCC2::getTimingState(int board_no, int32_t* state)
{
    // Qualified because the member hides the free function of the same name.
    const int result = param_update_timing::getTimingState(this, board_no, state);
    if (result != 0 || simulationActive)
        return result;
    const SyncView sync = syncOf(board_no);
    // With a PTP output, the port state replaces the result if the board is at state 1 or has no
    // external source; an external source in another state keeps the state found above. A register
    // value of 0x06000000 yields port 6 and state 1, any other port value state 2.
    if ((*state == 1 || !sourceIsExternal(sync.in.mode)) && anyPtpOut(sync)) {
        const uint32_t port = (BoardRegisterRead(board_no, kTimingBar, kPtpPortStateRegister) >> 24) & 0xF;
        *state = port == kPortStateMaster ? 1 : 2;
    }
    return 0;
}

int UpdateTimingCC2::updateSystemTime(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    BOARD_ACQUISITION_PROP& record = acq_clk::recordOf(board_no).m_acq.AcqProp;
    // The Unix pair is stored from the registers on both paths below; only the calendar fields
    // differ in where they come from.
    record.SystemTimeUnix.seconds = static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kSystemSecondsRegister));
    record.SystemTimeUnix.nanoseconds =
        static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kSystemNanosecondsRegister) & kNanosecondMask);
    const SyncView sync = syncOf(board_no);
    // Without PTP, or in simulation, the calendar fields are decoded from the time code registers.
    // Otherwise they come from the controller's UTC time, so here a missing controller is an
    // error, unlike in configurePTPMaster.
    if (simulationActive || (sync.in.mode != kSyncInPtp && !anyPtpOut(sync))) {
        const int result = updateSystemTimeStructFromRegisters(board_no, record);
        logNonZero(qorinTraceScope, result);
        return result;
    }
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    std::vector<uint8_t> bytes;
    bool read = false;
    // A short answer counts as a failed try, because word below indexes all eight bytes.
    for (int attempt = 0; attempt < kMcuTimeAttempts && !read; ++attempt)
        read = mcu->readData(kMcuUtcTime, 8, bytes) == 0 && bytes.size() == 8;
    if (!read)
        return loggedResult(ERR_INTERNAL_ERROR);
    // Little-endian: bytes 01 02 00 00 give 513. Each byte is widened before the shift, since
    // shifting a promoted int by 24 could reach its sign bit.
    auto word = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    // The seconds go in as an unsigned word widened to 64 bits, so values past 2147483647 stay
    // positive.
    fillSystemTimeFromUtc(record, word(0), word(4));
    QORIN_LOG_DEBUG("updateSystemTimeStruct: OK  float system_time.Year = {:f}, float system_time.Day = {:f}, float "
                    "system_time.Second = {:f}, float system_time.SubSecValue = {:f},",
                    record.SystemTimeYear, record.SystemTimeDay, record.SystemTimeSec, record.SystemTimeSubSec);
    return 0;
}

int UpdateTimingCC2::updateAcqStartTimeStruct(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    AcqUnixTime& start = acq_clk::recordOf(board_no).m_acq.AcqProp.AcqStartTimeUnix;
    start.seconds = static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kStartSecondsRegister));
    start.nanoseconds =
        static_cast<int32_t>(BoardRegisterRead(board_no, kTimingBar, kStartNanosecondsRegister) & kNanosecondMask);
    return 0;
}

int UpdateTimingCC2::readMcuRegister(int board_no, uint32_t address, uint8_t* value)
{
    // Without the namespace the call would find this member first and recurse without end. The
    // write method below needs it for the same reason.
    return param_update_timing::readMcuRegister(board_no, address, value);
}

int UpdateTimingCC2::writeMcuRegister(int board_no, uint32_t address, uint8_t value)
{
    return param_update_timing::writeMcuRegister(board_no, address, value);
}

} // namespace param_update_timing
