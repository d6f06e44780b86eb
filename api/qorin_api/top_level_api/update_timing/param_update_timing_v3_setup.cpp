/*
 * Programs a board's timing block and the PTP port of its micro-controller from the stored sync
 * settings. updateHardware writes the control word first, sets the port up as slave when PTP is
 * the input, then writes coefficients, limits and compensation, and ends with the master setup for
 * RJ45. Control word and port options are read, changed and written back, so bits without a
 * setting survive. A failure in the slave setup ends the sequence before the later registers are
 * written.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_v3.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/timing_mcu_access.h"
#include "qorin_api/top_level_api/update_timing/timing_sync_view.h"

#include <array>
#include <cmath>

namespace param_update_timing {
namespace {

constexpr uint32_t kMcuPortOptions = 0x1104;

constexpr uint32_t kCoefficientsValid = 1U << 1;
constexpr uint32_t kInvertedInput = 1U << 11;
constexpr uint32_t kIrigLevelBits = 3U << 4;
constexpr uint32_t kIrigFormatBits = 7U << 8;
constexpr uint32_t kSourceBits = 7U << 12;

// Bits 12-14 for the sources Disable, GPS, PTP, IRIG, PPS and VCXO.
constexpr std::array<uint32_t, 6> kSourceCodes {5, 0, 4, 1, 3, 5};

// Codes before shifting; v3ControlWord moves them into place.
struct IrigBits {
    uint32_t level;  // bits 4-5: 01 AC, 00 DC, 10 TTL
    uint32_t format; // bits 8-10: 000 format A, 001 format B
};
// By "IRIGFormat": A_AC, A_DC, B_AC, B_DC, A_TTL, B_TTL.
constexpr std::array<IrigBits, 6> kIrigBits {{{1, 0}, {0, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}};

// A master port: multicast, UDP over IPv4, end-to-end delay.
constexpr uint32_t kMasterOptionsCleared = 0x30301;
// The same bits slavePortOptions gives for IPMode 0, Protocol 1 and DelayMechanism 0: 1 << 8 plus
// 1 << 16 is 0x10100.
constexpr uint32_t kMasterOptionsSet = 0x10100;

constexpr float kNotAvailable = 2147482624.0F;

bool isAvailable(float value)
{
    // Infinity and NaN are caught before the cast, because converting them to an integer is
    // undefined. They count as available, and uint16Of later turns them into 0.
    return !std::isfinite(value) || static_cast<int64_t>(value) != static_cast<int64_t>(kNotAvailable);
}

// Truncated toward zero inside the 16-bit range, else 0.
uint32_t uint16Of(float value)
{
    // 65535.9 gives 65535 and -0.5 gives 0; NaN fails both comparisons and gives 0 as well.
    return value > -1.0F && value < 65536.0F ? static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFFFU : 0;
}

uint32_t v3ControlWord(uint32_t read, const BOARD_ACQUISITION_SYNC_IN_PROP& in)
{
    // The two flags are cleared here and set again only when their settings ask for it. Source
    // bits stay as read for a mode outside the table, and the IRIG bits stay unless the source is
    // IRIG with a known format. From a read of 0, IRIG with format B_AC and both coefficients
    // gives 0x1000 + 0x100 + 0x10 + 0x2 = 0x1112.
    uint32_t word = read & ~(kCoefficientsValid | kInvertedInput);
    if (in.mode < kSourceCodes.size())
        word = (word & ~kSourceBits) | (kSourceCodes[in.mode] << 12);
    if (isAvailable(in.PropCoeff) && isAvailable(in.IntCoeff))
        word |= kCoefficientsValid;
    if (in.InvertedInput == 1)
        word |= kInvertedInput;
    if (in.mode == kSyncInIrig && in.IRIGFormat < kIrigBits.size()) {
        const IrigBits& irig = kIrigBits[in.IRIGFormat];
        word = (word & ~(kIrigLevelBits | kIrigFormatBits)) | (irig.level << 4) | (irig.format << 8);
    }
    return word;
}

// Bit 0 unicast, bits 8-9 transport, bits 16-17 delay mechanism; a value without a code
// leaves its bits.
uint32_t slavePortOptions(uint32_t word, const BOARD_ACQUISITION_SYNC_IN_PROP& in)
{
    if (in.IPMode <= 1)
        word = (word & ~1U) | in.IPMode;
    // Both transport bits are cleared before the code goes in; otherwise a change from Protocol 0
    // (0x300) to 1 (0x100) would leave bit 9 set.
    if (in.Protocol <= 1)
        word = (word & ~(3U << 8)) | ((in.Protocol == 0 ? 3U : 1U) << 8);
    if (in.DelayMechanism <= 1)
        word = (word & ~(3U << 16)) | ((in.DelayMechanism == 0 ? 1U : 2U) << 16);
    return word;
}

// Clears the port's master bit and takes the PTP settings into its options; stops at an
// unreadable byte or word.
int configurePtpSlave(int board_no, const BOARD_ACQUISITION_SYNC_IN_PROP& in)
{
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    // A failed read ends the setup, since there is no old value to change. A failed write is only
    // logged, and the setup goes on to the options.
    const std::optional<uint32_t> master = readMcuValue(*mcu, kMcuPortMaster, 1);
    if (!master)
        return ERROR_REGISTER_READ_FAILED;
    if (!writeMcuValue(*mcu, kMcuPortMaster, *master & ~1U, 1))
        acq_clk::logResult(ERROR_REGISTER_WRITE_FAILED);
    const std::optional<uint32_t> options = readMcuValue(*mcu, kMcuPortOptions, 4);
    if (!options)
        return ERROR_REGISTER_READ_FAILED;
    if (!writeMcuValue(*mcu, kMcuPortOptions, slavePortOptions(*options, in), 4))
        acq_clk::logResult(ERROR_REGISTER_WRITE_FAILED);
    return 0;
}

bool rj45OutputsPtp(int board_no)
{
    return syncOf(board_no).rj45.mode == kOutModePtp;
}

} // namespace

int UpdateTimingV3::updateHardware(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const SyncView sync = syncOf(board_no);
    const BOARD_ACQUISITION_SYNC_IN_PROP& in = sync.in;
    TimingRegisterWriter out(board_no);
    out.write(kTimingStatusRegister, v3ControlWord(BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister), in));
    if (in.mode == kSyncInPtp) {
        if (const int slave = configurePtpSlave(board_no, in); slave != 0) {
            logNonZero(qorinTraceScope, slave);
            return slave;
        }
    }
    // One register holds both coefficients, so it is written only when both are available, the
    // same condition that sets kCoefficientsValid. IntCoeff 3 and PropCoeff 10 give 0x0003000A.
    if (isAvailable(in.IntCoeff) && isAvailable(in.PropCoeff))
        out.write(kClockControlRegister, uint16Of(in.IntCoeff) << 16 | uint16Of(in.PropCoeff));
    if (isAvailable(in.ControlValue))
        out.write(kControlValueRegister, uint16Of(in.ControlValue));
    out.write(kCorrLimitRegister, correctionLimitWord(in.CorrectionLimit));
    out.write(kCableCompRegister, cableCompensationWordV3(in.CableLengthCompensation,
                                                          in.IRIGFormat == kIrigADc || in.IRIGFormat == kIrigBDc));
    // A free-running source of time starts from the time the client stored.
    if (!sourceIsExternal(in.mode) && (emitsTime(sync.bnc.mode) || emitsTime(sync.rj45.mode)))
        writeStartTime(out, acq_clk::recordOf(board_no).m_acq.AcqProp);
    const int result = configurePTPMaster(board_no, sync.rj45.mode == kOutModePtp);
    logNonZero(qorinTraceScope, result);
    return result;
}

int UpdateTimingV3::configurePTPMaster(int board_no, bool master)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    const auto mcu = mcuOf(board_no);
    // Not an error here: without micro-controller access there is no port to set up. The slave
    // setup does report it, because a PTP input depends on that port.
    if (mcu == nullptr)
        return 0;
    auto masterBit = [](bool on) {
        return [on](uint32_t& value, int board) {
            // The two bytes carry opposite bits: with PTP on RJ45, kMcuPortNotMaster gets 0 and
            // kMcuPortMaster gets 1, otherwise the reverse. The mode is looked up again on each
            // call; the master argument decides only about the options below.
            const bool set = rj45OutputsPtp(board) == on;
            value = (value & ~1U) | (set ? 1U : 0U);
        };
    };
    const McuChange notMaster = modifyMcuValue(board_no, *mcu, kMcuPortNotMaster, 1, masterBit(false));
    if (notMaster.result != 0) {
        logNonZero(qorinTraceScope, notMaster.result);
        return notMaster.result;
    }
    const McuChange isMaster = modifyMcuValue(board_no, *mcu, kMcuPortMaster, 1, masterBit(true));
    if (isMaster.result != 0) {
        logNonZero(qorinTraceScope, isMaster.result);
        return isMaster.result;
    }
    int result = 0;
    // The micro-controller takes changed port settings over when this byte is read.
    auto apply = [&] {
        // The value read is discarded, as the read itself is what counts. A failure is kept in
        // result, and a later successful apply does not reset it.
        if (!readMcuValue(*mcu, kMcuApply, 1)) {
            logNonZero(qorinTraceScope, ERROR_REGISTER_READ_FAILED);
            result = ERROR_REGISTER_READ_FAILED;
        }
    };
    if (notMaster.changed || isMaster.changed)
        apply();
    if (master) {
        const McuChange options = modifyMcuValue(board_no, *mcu, kMcuPortOptions, 4, [](uint32_t& value, int) {
            value = (value & ~kMasterOptionsCleared) | kMasterOptionsSet;
        });
        if (options.result != 0) {
            logNonZero(qorinTraceScope, options.result);
            result = options.result;
        } else if (options.changed) {
            // The options change after the first apply, so they need a read of their own to take
            // effect.
            apply();
        }
    }
    return result;
}

} // namespace param_update_timing
