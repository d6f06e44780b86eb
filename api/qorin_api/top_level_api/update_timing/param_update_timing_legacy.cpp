/*
 * Translates the timing settings stored in a board's record into FPGA timing registers, for boards
 * described by a "Timing" property. updateHardware is the main path: it writes the start time,
 * correction limit, clock and delay values and finally a control word built from time source,
 * signal routes and IRIG format. Most values are optional and carry a marker when unset, in which
 * case their register is left alone. Reading state and time is handed to the shared helpers.
 */
#include "qorin_api/top_level_api/update_timing/param_update_timing_legacy.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/units/unit_table.h"

#include <cmath>

namespace param_update_timing {
namespace {

constexpr uint32_t kExtClkDivRegister = 0xC8;

constexpr uint32_t kOperationModeTiming = 3;
// A multiple of 128, the spacing of floats just below 2^31, so a float holds it exactly and isSet
// can compare without a tolerance.
constexpr float kNotUsedFloat = 2147482624.0F;
constexpr auto kNotUsed = static_cast<uint32_t>(kParamNotUsed);

// Signal source codes of the routes.
constexpr uint32_t kSourceIrigGen = 21;
constexpr uint32_t kSourcePps = 23;
constexpr uint32_t kSourceDisable = 255;

// Timing control bits of 0xBC.
constexpr uint32_t kResyncBit = 1U << 0;
constexpr uint32_t kEnableBit = 1U << 1;
constexpr uint32_t kCouplingBit4 = 1U << 4;
constexpr uint32_t kCouplingBit5 = 1U << 5;
constexpr uint32_t kFormatBit = 1U << 8;
constexpr unsigned kModeShift = 12;
constexpr uint32_t kModeIrigIn = 1;
constexpr uint32_t kModeIrigGen = 2;
constexpr uint32_t kModePps = 3;

constexpr uint32_t kLastOptionIrig = 5;

QorinDeviceRecord& recordOf(int board_no)
{
    return acq_clk::recordOf(board_no);
}

bool isSet(float value)
{
    return value != kNotUsedFloat;
}

uint32_t irigInSource(const AcqStoredSettings& acq)
{
    return acq.SigRoute[kSigRouteIrigIo].Source;
}

// PPS feeds the IRIG input, the start or sync route, a trigger, one of the first four backplane
// lines or, on a board with board counters, an input of the first one.
bool ppsIsRouted(const QorinDeviceRecord& record)
{
    const AcqStoredSettings& acq = record.m_acq;
    auto routed = [&](size_t first, size_t count) {
        for (size_t i = first; i < first + count; ++i)
            if (acq.SigRoute[i].Source == kSourcePps)
                return true;
        return false;
    };
    // The two routes directly in front of the triggers are checked by counting back from the
    // trigger index, so this depends on the order of the route table.
    if (irigInSource(acq) == kSourcePps || routed(kSigRouteTrig - 2, 2) || routed(kSigRouteTrig, 8) ||
        routed(kSigRouteLbr, 4))
        return true;
    // Checked before the first counter block is read, since without board counters its sources
    // mean nothing.
    if (record.m_channel_counts.boardCnt <= 0)
        return false;
    const QorinCounterChannelBlock& counter = record.m_board_counters[0];
    for (const int32_t source : {counter.Source_A, counter.Source_B, counter.Source_Z})
        if (static_cast<uint32_t>(source) == kSourcePps)
            return true;
    return false;
}

void writeSetStartTime(TimingRegisterWriter& out, const BOARD_ACQUISITION_PROP& p)
{
    // All three are needed because writeStartTime encodes them together; an unset marker would
    // otherwise end up as date digits.
    if (isSet(p.SystemTimeYear) && isSet(p.SystemTimeDay) && isSet(p.SystemTimeSec))
        writeStartTime(out, p);
}

// Steps of the "CorrLimit" property's resolution, rounded up; ERR_INTERNAL_ERROR when the
// board's document does not describe the property fully.
int correctionLimitSteps(int board_no, const Scalar& limit, uint32_t* steps)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {},", board_no);
    *steps = 0;
    // An unset or invalid limit is no error: the count stays 0 and the caller writes that 0.
    if (!isSet(limit.value) || !limit.isValid())
        return 0;
    const Prop::Property* property =
        prop_util::getAcqTimingProperty(acq_clk::boardOf(board_no).getProperties(), acqprop::CorrLimit);
    if (property == nullptr) {
        QORIN_LOG_ERROR("Timing.CorrLimit not found");
        return ERR_INTERNAL_ERROR;
    }
    const ValueVariant* unit = prop_util::getAttribute(property, "Unit");
    const ValueVariant* resolution = prop_util::getAttribute(property, "Resolution");
    const ValueVariant* resolutionUnit = prop_util::getAttribute(property, "ResolutionUnit");
    // The unit only has to be present; the calculation uses the resolution and its unit.
    if (unit == nullptr)
        return ERR_INTERNAL_ERROR;
    if (resolution == nullptr || resolutionUnit == nullptr) {
        QORIN_LOG_ERROR("Timing.CorrLimit has no {}", resolution == nullptr ? "Resolution" : "ResolutionUnit");
        return ERR_INTERNAL_ERROR;
    }
    // The limit is first brought into the resolution's unit. A limit of 100 ns at a resolution of
    // 8 ns gives 12.5 and so 13 steps, while a quotient of 12.000001 loses about 0.000012 and
    // stays at 12.
    const double quotient = static_cast<double>(limit.convertTo(unitCodeFromName(resolutionUnit->toString())).value) /
                            static_cast<double>(resolution->getF());
    // The float noise of the unit conversion must not add a step.
    const double rounded = std::ceil(quotient - 1e-6 * std::fabs(quotient));
    // Written as a negated range so that NaN, for example from 0 / 0, fails too. The upper bound
    // keeps the cast to 32 bits defined.
    if (!(rounded >= 0.0 && rounded <= 4294967295.0))
        return ERR_INTERNAL_ERROR;
    *steps = static_cast<uint32_t>(rounded);
    return 0;
}

// Whole milliseconds go from bit 20 up, the rest as system clock ticks into the low 20 bits. With
// a clock of 40, 2.5 ms gives 2 and 0.5 * 40 * 1000 = 20000 ticks, or 0x204E20. A negative delay
// is moved up by one second, so -0.25 ms is coded as 999.75 ms.
uint32_t delayCompensationWord(float milliseconds, float systemClock)
{
    if (milliseconds < 0.0F)
        milliseconds += 1000.0F;
    const float whole = std::floor(milliseconds);
    const auto fraction = static_cast<uint32_t>((milliseconds - whole) * systemClock * 1000000.0F * 0.001F);
    return (static_cast<uint32_t>(whole) << 20) | (fraction & 0xFFFFFU);
}

void warnInconclusive(const BOARD_ACQUISITION_PROP& p)
{
    QORIN_LOG_WARNING("Warning: Inconclusive Timing Mode - Defaulting to IRIG-IN  uint32 pBoard->AcqProp.Timing.TimeSource = 0x{:08X},",
                      p.TimeSource);
}

void warnOptionIrig(const char* what, const BOARD_ACQUISITION_PROP& p)
{
    QORIN_LOG_WARNING("{} uint32 pBoard->AcqProp.Timing.OptionIrig = 0x{:08X},", what, p.OptionIrig);
}

// Bit 8 for the formats 2, 3 and 5; an unknown format also sets it.
uint32_t formatBit(const BOARD_ACQUISITION_PROP& p)
{
    if (p.OptionIrig > kLastOptionIrig) {
        warnOptionIrig("Warning: Invalid TIME_FORMAT ", p);
        return kFormatBit;
    }
    return p.OptionIrig == 2 || p.OptionIrig == 3 || p.OptionIrig == 5 ? kFormatBit : 0;
}

// The timing control word of the stored time source, coupling and format.
uint32_t timingControlWord(const QorinDeviceRecord& record)
{
    // Example: enabled, time source 0, IRIG route disabled and format 2 set bit 1, bit 4 and bit 8
    // with mode 1, which gives 0x1112.
    const BOARD_ACQUISITION_PROP& p = record.m_acq.AcqProp;
    const uint32_t irigIn = irigInSource(record.m_acq);
    // Time source 2 leaves the enable bit clear even when timing is enabled.
    uint32_t word = p.Enable == 0 ? 0 : (p.TimeSource != 2 ? kEnableBit : 0);
    // The fallback for the inconclusive cases below, which warn and leave this mode in place.
    uint32_t mode = kModeIrigIn;
    switch (p.TimeSource) {
    case 0:
        // A coupling bit is chosen only while the IRIG route is disabled: bit 4 for formats 0 and
        // 2, bit 5 for 4 and 5, none for 1 and 3.
        if (irigIn == kSourceDisable) {
            if (p.OptionIrig == 0 || p.OptionIrig == 2)
                word |= kCouplingBit4;
            else if (p.OptionIrig == 4 || p.OptionIrig == 5)
                word |= kCouplingBit5;
            else if (p.OptionIrig > kLastOptionIrig)
                warnOptionIrig("Warning: Invalid IRIG_Coupling ", p);
        }
        word |= formatBit(p);
        if (irigIn != kSourceDisable)
            warnInconclusive(p);
        break;
    case 2:
        if (irigIn == kSourceIrigGen) {
            if (p.OptionIrig != 1 && p.OptionIrig != 3)
                warnOptionIrig("Warning: Invalid IRIG_Coupling ", p);
            word |= formatBit(p);
            mode = kModeIrigGen;
        } else {
            word |= kFormatBit;
            // Without the IRIG generator on the route, source 2 counts as PPS only if something on
            // the board really uses the PPS signal.
            if (ppsIsRouted(record))
                mode = kModePps;
            else
                warnInconclusive(p);
        }
        break;
    case 1:
        word |= kFormatBit;
        mode = 0;
        break;
    case 3:
        word |= kFormatBit;
        if (irigIn == kSourceDisable)
            mode = kModePps;
        else
            warnInconclusive(p);
        break;
    default:
        word |= kFormatBit;
        warnInconclusive(p);
        break;
    }
    return word | (mode << kModeShift);
}

bool timingControlUnset(const BOARD_ACQUISITION_PROP& p)
{
    // One set field is enough to have the whole control word written; only when all four are unset
    // does the register keep its value.
    return p.Enable == kNotUsed && p.TimeSource == kNotUsed && p.OptionIrig == kNotUsed && p.ExtClk == kNotUsed;
}

} // namespace

bool UpdateTimingLegacy::hasBoardTiming(int board_no)
{
    return prop_util::getAcqProperty(acq_clk::boardOf(board_no).getProperties(), "Timing") != nullptr;
}

bool UpdateTimingLegacy::isBoardInTimingMode(int board_no)
{
    return recordOf(board_no).m_acq.AcqProp.OperationMode == kOperationModeTiming;
}

int UpdateTimingLegacy::updateHardware(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    if (!hasBoardTiming(board_no))
        return 0;
    const QorinDeviceRecord& record = recordOf(board_no);
    const BOARD_ACQUISITION_PROP& p = record.m_acq.AcqProp;
    TimingRegisterWriter out(board_no);
    writeSetStartTime(out, p);

    uint32_t steps = 0;
    // A failure here ends the update after the start time may already have been written, and
    // before any of the registers below is touched.
    if (const int limit = correctionLimitSteps(board_no, p.CorrLimit, &steps); limit != 0) {
        logNonZero(qorinTraceScope, limit);
        return limit;
    }
    out.write(kCorrLimitRegister, steps);

    if (isSet(p.OptionExtClkDiv))
        out.write(kExtClkDivRegister, static_cast<uint32_t>(p.OptionExtClkDiv) & 0xFFFFFFU);
    if (isSet(p.DelayComp)) {
        // When the route carries the generator, its own output delay is used in place of the input
        // delay.
        const bool fromGenerator = irigInSource(record.m_acq) == kSourceIrigGen;
        out.write(kCableCompRegister, delayCompensationWord(fromGenerator ? p.IrigOutDelayComp : p.DelayComp, p.SystemClk));
    }
    // Proportional part in the low half, integral part in the high half. Going through int32_t
    // keeps negative values defined: -2 and 3 give 0x0003FFFE.
    if (isSet(p.PropCoeff) || isSet(p.IntCoeff))
        out.write(kClockControlRegister, (static_cast<uint32_t>(static_cast<int32_t>(p.PropCoeff)) & 0xFFFFU) |
                                             (static_cast<uint32_t>(static_cast<int32_t>(p.IntCoeff)) << 16));
    if (isSet(p.ControlValue))
        out.write(kControlValueRegister, static_cast<uint32_t>(static_cast<int32_t>(p.ControlValue)));
    if (!timingControlUnset(p))
        out.write(kTimingStatusRegister, timingControlWord(record));
    // The writer remembers a failed write, so one check at the end covers the whole sequence.
    logNonZero(qorinTraceScope, out.result());
    return out.result();
}

// Raises bit 0 and, for sources that want a pulse, lowers it again. Both writes start from a fresh
// read, so the other control bits are kept. Where the bit stays set, the next control word from
// updateHardware clears it, because timingControlWord never includes it.
int UpdateTimingLegacy::issueResync(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    TimingRegisterWriter out(board_no);
    out.write(kTimingStatusRegister, BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister) | kResyncBit);
    const BOARD_ACQUISITION_PROP& p = recordOf(board_no).m_acq.AcqProp;
    const uint32_t irigIn = irigInSource(recordOf(board_no).m_acq);
    // These sources take the request as a level, not as a pulse.
    const bool keepSet = p.TimeSource == 1 ||
                         (p.TimeSource == 0 && (irigIn == kSourceDisable || irigIn == kSourceIrigGen)) ||
                         (p.TimeSource == 3 && irigIn == kSourceDisable);
    if (!keepSet)
        out.write(kTimingStatusRegister, BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister) & ~kResyncBit);
    return out.result();
}

int UpdateTimingLegacy::getTimingState(int board_no, int32_t* state)
{
    // Passing this lets the shared function ask hasBoardTiming, so a board without the property
    // gets the no-timing state and a warning.
    return param_update_timing::getTimingState(this, board_no, state);
}

int UpdateTimingLegacy::updateSystemTime(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    return updateSystemTimeStructFromRegisters(board_no, recordOf(board_no).m_acq.AcqProp);
}

int UpdateTimingLegacy::updateAcqStartTimeStruct(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    // The record is left untouched, so its start time fields keep whatever they held.
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

int UpdateTimingLegacy::readMcuRegister(int, uint32_t, uint8_t*)
{
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

int UpdateTimingLegacy::writeMcuRegister(int, uint32_t, uint8_t)
{
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

} // namespace param_update_timing
