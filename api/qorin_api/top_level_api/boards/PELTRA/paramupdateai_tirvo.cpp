/*
 * Brings the analog-input front end in line with the board's channel records. A channel update
 * refreshes the hardware range in the record, takes a copy, builds the expander image from it and
 * then programs expander, filter and DACs, merging the step results into one. Calibration and
 * external-reference switching are board-wide and are decided from the records of all counted
 * channels, so those have to be current beforehand. The IIR register lists are cached per channel
 * and carried from one filter update to the next until clearPendingUpdates drops them.
 */
#include "qorin_api/top_level_api/boards/PELTRA/paramupdateai_tirvo.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/tirvo_registers.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace paramupdateai {
namespace tirvo_ai {

constexpr int32_t kVolts = 0x10000;
// Compared with the record's Mode; the four codes after it are compared with InputType.
constexpr uint32_t kExcVoltMonitor = 11;
constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kHalfBridge = 7;
constexpr uint32_t kExtRef = 33;
constexpr int kLowPass = 0;
constexpr int kLastFilterChannel = 7;
constexpr uint8_t kBoardExpander = 0x42;
// The three switch bits lie outside kRangeMask (0xDC), so range and switches can be filled in any
// order without disturbing one another.
constexpr uint64_t kSupplyOn = 1U << 0;
constexpr uint64_t kCalPath = 1U << 1;
constexpr uint64_t kHalfBridgeOn = 1U << 5;

const IIRRegisterLayout& iirLayout()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const IIRRegisterLayout layout {0x2F0, {0x200, 0x210, 0x220, 0x230}, 0x240};
    return layout;
}

// A stored marker compared as the integer the float truncates to.
bool notSet(float value)
{
    // Finiteness is tested first because converting a NaN or an infinity to an integer is
    // undefined; such a value counts as set.
    return std::isfinite(value) && static_cast<int64_t>(value) == SYMBOL_PARAM_NOT_USED;
}

uint64_t withBit(uint64_t image, uint64_t bit, bool on)
{
    return on ? image | bit : image & ~bit;
}

// The board's AI records, used or not.
template <class Predicate>
bool anyChannel(const QorinDeviceRecord& record, Predicate predicate)
{
    // The clamp keeps the end iterator inside the record array when the count is negative or
    // larger than the array. A count of 0 makes the answer false for whatever predicate.
    const int count = std::clamp(record.m_channel_counts.ai, 0, kAiChannelBlocks);
    return std::any_of(record.m_ai_channels.begin(), record.m_ai_channels.begin() + count, predicate);
}

bool isInput(uint32_t type, const tagBOARD_AI_CHANNEL_PROP& channel)
{
    return channel.InputType == type;
}

} // namespace tirvo_ai

using namespace tirvo_ai;

ChannelUpdateAI_TIRVO::ChannelUpdateAI_TIRVO(int boardno)
    : m_boardno(boardno), m_board(boardno), m_excCalculator(kVolts, "AI_ExcVoltage", "ExcVoltage"),
      m_supplyCalculator(kVolts, "AI_SensorSupplyVoltage", "SensorSupplyVoltage")
{
}

// The special gain is fixed at 1.0 here. A missing record or a channel outside the array changes
// nothing and still answers 0.
int ChannelUpdateAI_TIRVO::updateSpecialGain(int channelno)
{
    QorinDeviceRecord* record = board_plugins::boardOf(m_boardno).getDeviceRecord();
    if (record != nullptr && channelno >= 0 && channelno < kAiChannelBlocks)
        record->m_ai_channels[static_cast<size_t>(channelno)].SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_TIRVO::updateChannel(int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    QorinBoard& board = board_plugins::boardOf(m_boardno);
    QorinDeviceRecord& device = board_plugins::recordOf(m_boardno);
    if (channelno < 0 || channelno >= kAiChannelBlocks)
        return ERR_AI_CHANNEL_NOT_VALID;
    tagBOARD_AI_CHANNEL_PROP& record = device.m_ai_channels[static_cast<size_t>(channelno)];
    const auto backends = board.getBackends();
    const auto calAccess = backends != nullptr ? backends->getCalAccess() : nullptr;
    // Without calibration access both nodes are overwritten with value-initialised ones, so the
    // range found by an earlier update does not linger in the record.
    std::tie(record.HWRangeNode0, record.HWRangeNode1) =
        calAccess != nullptr ? getHWRangePair(m_boardno, channelno, *calAccess) : std::pair<_sValNode, _sValNode> {};
    // Copied after the range nodes were refreshed, because fillRange reads HWRangeNode0.ID from
    // this copy; taken earlier, it would select the previous range.
    const tagBOARD_AI_CHANNEL_PROP settings = record;

    int result = 0;
    // Merges instead of returning early, so a failing step does not keep the later hardware writes
    // from running.
    const auto fold = [&](int step) {
        QN_CMD_LOG_RESULT(step);
        result = combineResult(result, step);
    };
    uint64_t image = 0;
    // The image is complete also when its range was unusable: the range verdict is folded in.
    fold(fillTCA6408(channelno, settings, image));
    fold(param_update_tirvo::updateTCA6408(m_board, param_update_tirvo::getTirvoI2CMuxPath(channelno), image));
    fold(updateCalShortInput(channelno, settings));
    fold(updateDigitalFilters(channelno));
    fold(updateExcitation(channelno, settings));
    fold(updateSensorSupply(channelno, settings));
    return result;
}

// Changes only the low byte of the image. For a used half-bridge channel with range index 2 and a
// 5 V sensor supply, the range gives 0x08, the supply adds 0x01 and the half bridge 0x20, which
// makes 0x29. The returned value is the verdict on the range alone, as the three switch steps
// answer 0.
int ChannelUpdateAI_TIRVO::fillTCA6408(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image)
{
    if (record.Used == 0) {
        // 0x44 equals the bits of range index 0 with supply, calibration path and half bridge
        // switched off.
        image = (image & ~uint64_t {0xFF}) | kUnusedImage;
        return 0;
    }
    const auto backends = board_plugins::boardOf(m_boardno).getBackends();
    cal::IfCalAccess* calAccess = backends != nullptr ? backends->getCalAccess().get() : nullptr;
    const int range = fillRange(m_boardno, channelno, record, calAccess, image);
    fillSensorSupplyEnable(record, image);
    fillHalfBridgeEnable(record, image);
    fillSCalEnable(record, image);
    return range;
}

// ERROR_AI_RANGE_NOT_VALID, with the image filled as for a usable range, for no hardware range,
// an index above 5 (the bits of index 0) and an "ExcVoltMonitor" channel off range index 2.
int ChannelUpdateAI_TIRVO::fillRange(int, int, const tagBOARD_AI_CHANNEL_PROP& record, cal::IfCalAccess*,
                                     uint64_t& image)
{
    const int32_t index = record.HWRangeNode0.ID;
    if (index == -1)
        return ERROR_AI_RANGE_NOT_VALID;
    uint8_t bits = kRangeBits[0];
    bool usable = true;
    // Monitoring bypasses the table: the bits are 0x10 whatever the index, so index 3 yields 0x10
    // together with the range error.
    if (record.Mode == kExcVoltMonitor) {
        bits = kExcVoltMonitorBits;
        usable = index == 2;
    } else if (index >= 0 && index < static_cast<int32_t>(kRangeBits.size())) {
        bits = kRangeBits[static_cast<size_t>(index)];
    } else {
        usable = false;
    }
    // The old range bits are cleared before the new ones go in. Going from 0x48 to 0x84 by OR
    // alone would leave 0xCC, which is no entry of the table.
    image = (image & ~uint64_t {kRangeMask}) | bits;
    return usable ? 0 : static_cast<int>(ERROR_AI_RANGE_NOT_VALID);
}

int ChannelUpdateAI_TIRVO::fillSensorSupplyEnable(const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image)
{
    const Scalar supply = record.SensorSupply;
    // Has to stay the exact opposite of the off test in updateSensorSupply, which programs a
    // substitute voltage and relies on this bit being clear. The comparison is made in volts,
    // whatever unit the record uses.
    const bool on = !notSet(supply.value) && supply.convertTo(kVolts) != Scalar {0.0F, kVolts};
    image = withBit(image, kSupplyOn, on);
    return 0;
}

int ChannelUpdateAI_TIRVO::fillHalfBridgeEnable(const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image)
{
    image = withBit(image, kHalfBridgeOn, record.InputType == kHalfBridge);
    return 0;
}

int ChannelUpdateAI_TIRVO::fillSCalEnable(const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image)
{
    const uint32_t type = record.InputType;
    // The external reference also goes through the calibration path, so its channels set bit 1 as
    // the short and calibration-source types do.
    image = withBit(image, kCalPath, type == kShort || type == kCalSource || type == kExtRef);
    return 0;
}

// Ignores both arguments and judges the whole board, so each channel update evaluates the bit
// again. With one calibration-source channel and the rest half bridges the bit is set; turning one
// of those into a short clears it.
int ChannelUpdateAI_TIRVO::updateCalShortInput(int, tagBOARD_AI_CHANNEL_PROP)
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {},", m_boardno);
    const QorinDeviceRecord& device = board_plugins::recordOf(m_boardno);
    const bool calSourceOnly = !anyChannel(device, [](const auto& c) { return isInput(kShort, c); }) &&
                               !anyChannel(device, [](const auto& c) { return isInput(kExtRef, c); }) &&
                               anyChannel(device, [](const auto& c) { return isInput(kCalSource, c); });
    // A failed read would clear the reference output's PWM word.
    const std::optional<uint32_t> old = board_plugins::readRegister(m_boardno, tirvo::kBar, tirvo::kCalPwm);
    if (!old)
        return ERR_GET_VALUE;
    // Of the old word just the PWM bits are carried over; the calibration bit is computed afresh,
    // and the remaining bits are written as 0.
    const uint32_t word = (*old & tirvo::kPwmBits) | (calSourceOnly ? tirvo::kCalShortInput : 0U);
    return BoardRegisterWrite(m_boardno, tirvo::kBar, tirvo::kCalPwm, word) ? 0 : static_cast<int>(ERR_INTERNAL_ERROR);
}

// An excitation that is not set skips the calculation and writes DAC code 0, so a value programmed
// earlier does not stay on the output.
int ChannelUpdateAI_TIRVO::updateExcitation(int channelno, tagBOARD_AI_CHANNEL_PROP record)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    uint32_t dac = 0;
    int result = 0;
    if (!notSet(record.Excitation)) {
        const Scalar excitation {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)};
        ExcVals vals;
        uint32_t tag = 0;
        result = m_excCalculator.calculateDac(m_boardno, channelno, &excitation, &vals, &tag);
        QN_CMD_LOG_RESULT(result);
        // Positive results are errors and end the step with the DAC register unchanged; zero and
        // negative ones go on to the write.
        if (result > 0)
            return result;
        dac = vals.dac;
    }
    // The channel registers are 4 bytes apart, so channel 3 is written at kExcitationDac + 12,
    // with the code cut to 16 bits.
    BoardRegisterWrite(m_boardno, tirvo::kBar, tirvo::kExcitationDac + 4U * static_cast<uint32_t>(channelno),
                       dac & 0xFFFF);
    return result;
}

int ChannelUpdateAI_TIRVO::updateSensorSupply(int channelno, tagBOARD_AI_CHANNEL_PROP record)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    const Scalar supply = record.SensorSupply;
    const bool off = notSet(supply.value) || supply.convertTo(kVolts) == Scalar {0.0F, kVolts};
    // A record of 0 V therefore asks the calculator for 2.0 V while fillSensorSupplyEnable has
    // cleared bit 0 for the same record.
    const Scalar request = off ? Scalar {2.0F, kVolts} : supply;
    ExcVals vals;
    uint32_t tag = 0;
    const int result = m_supplyCalculator.calculateDac(m_boardno, channelno, &request, &vals, &tag);
    QN_CMD_LOG_RESULT(result);
    if (result > 0)
        return result;
    BoardRegisterWrite(m_boardno, tirvo::kBar, tirvo::kSupplyDac + 4U * static_cast<uint32_t>(channelno),
                       vals.dac & 0xFFFF);
    return result;
}

// Handles the low pass whatever filter type is passed. The registers are updated even when
// determining the setup reported something, and both results are merged.
int ChannelUpdateAI_TIRVO::updateDigitalFilter(int channelno, int)
{
    IIRFilterSetup setup;
    const int determined = getIIRSetup(channelno, kLowPass, setup);
    return combineResult(determined, updateAiQorinIIR(channelno, setup, kLowPass));
}

int ChannelUpdateAI_TIRVO::getIIRSetup(int channelno, int, IIRFilterSetup& setup)
{
    if (channelno < 0 || channelno >= kAiChannelBlocks)
        return ERR_INVALID_CHANNEL_NO;
    const tagBOARD_AI_CHANNEL_PROP& record = board_plugins::recordOf(m_boardno).m_ai_channels[static_cast<size_t>(channelno)];
    const IIRFilterSetting setting {record.iirfilter_val, static_cast<int>(record.iirfilter_order),
                                    static_cast<int>(record.iirfilter_type)};
    return determineIIRLowPassSetup(m_boardno, setting, setup);
}

int ChannelUpdateAI_TIRVO::updateAiQorinIIR(int channelno, const IIRFilterSetup& setup, int kind)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    // The limit is the board's own channel count, not the array size. Channel 8 of an 8-channel
    // board gets ERR_INVALID_CHANNEL_NO, while on a board counting 16 channels it passes here and
    // is turned down by the next check.
    if (channelno < 0 || channelno >= board_plugins::recordOf(m_boardno).m_channel_counts.ai)
        return ERR_INVALID_CHANNEL_NO;
    if (channelno > kLastFilterChannel)
        return ERR_AI_CHANNEL_NOT_VALID;
    // This is a copy that the filter functions receive by pointer. It has to be stored back
    // afterwards, or the cache would keep the state from before this call.
    IIRRegisterList list = getCachedIIRRegisters(channelno, kind);
    // A setup that is not valid is treated like a requested bypass, so its coefficients are never
    // passed on.
    const int result = setup.bypass || !setup.valid
                           ? UpdateIIRFilter_Bypass(m_boardno, channelno, kIIRFormatDecimating, iirLayout(), &list)
                           : UpdateIIRFilter(m_boardno, channelno, kIIRFormatDecimating, 0, setup, iirLayout(), &list);
    setCachedIIRRegisters(channelno, kind, list);
    return result;
}

IIRRegisterList ChannelUpdateAI_TIRVO::getCachedIIRRegisters(int channelno, int kind)
{
    if (m_iirCache.size() <= static_cast<size_t>(channelno))
        m_iirCache.resize(static_cast<size_t>(channelno) + 1);
    // The map creates a default-built list for a kind not seen before. The channel must not be
    // negative, since the cast would turn it into a huge index; updateAiQorinIIR checks this
    // first.
    return m_iirCache[static_cast<size_t>(channelno)][kind];
}

void ChannelUpdateAI_TIRVO::setCachedIIRRegisters(int channelno, int kind, const IIRRegisterList& list)
{
    // Grows the cache by itself, so storing does not depend on an earlier read.
    if (m_iirCache.size() <= static_cast<size_t>(channelno))
        m_iirCache.resize(static_cast<size_t>(channelno) + 1);
    m_iirCache[static_cast<size_t>(channelno)][kind] = list;
}

int ChannelUpdateAI_TIRVO::clearPendingUpdates()
{
    m_iirCache.clear();
    return 0;
}

int ChannelUpdateAI_TIRVO::finalizeUpdate()
{
    const QorinDeviceRecord& device = board_plugins::recordOf(m_boardno);
    // One channel with the external reference is enough to switch the whole board, and a record
    // counts even when its channel is not in use. The records are read as they stand at the time
    // of this call.
    const bool external = anyChannel(device, [](const auto& c) { return isInput(kExtRef, c); });
    // What the expander answers is not reported.
    Set_TCA6408_Data(m_boardno, kBoardExpander, param_update_tirvo::kTirvoI2cWord, external ? 1 : 0);
    return 0;
}

} // namespace paramupdateai
