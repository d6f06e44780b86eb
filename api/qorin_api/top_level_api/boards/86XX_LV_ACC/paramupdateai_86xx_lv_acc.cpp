// The channel update of the 86XX LV ACC analog-input updater: mode field, IEPE current,
// hardware range and the expander image.

#include "qorin_api/top_level_api/boards/86XX_LV_ACC/paramupdateai_86xx_lv_acc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

namespace paramupdateai {
namespace ai_86xx_detail {

using namespace boards_86xx_lv_acc;
using Image = TCA6424Image;

constexpr uint32_t kCalibration = 0;
constexpr uint32_t kVoltage = 1;
constexpr uint32_t kIepe = 4;
constexpr int kModeOff = 55;

constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kInput = 2;
constexpr uint32_t kDiff = 4;
constexpr uint32_t kExtRef = 33;
constexpr uint32_t kIepeBias = 38;
constexpr uint32_t kIepeTedsScan = 40;

constexpr int32_t kMilliAmpere = 0x21003;
constexpr uint32_t kAlwaysCleared = 0x1C00E0;
constexpr uint32_t kRangeBits = 0x013002;
// Lies outside the always-cleared, range and configuration bits, which do not overlap either, so
// the steps of fillTCA6424() do not undo each other. Bits 8-11, 17, 22 and 23 belong to none of
// them and keep what was read from the chip.
constexpr size_t kCouplingBit = 4;

// The input configuration of a mode and input type.
struct InputConfiguration {
    uint32_t mode;
    std::array<int64_t, 2> inputTypes; // -1: no second type
    uint32_t clear;
    uint32_t set;
};

// Every row settles the same six bits, 0, 2, 3, 14, 15 and 21, either in clear or in set, so
// nothing of an earlier configuration stays behind. A new row has to do the same.
constexpr std::array<InputConfiguration, 7> kInputConfigurations {{
    {kVoltage, {kInput, -1}, 0x00C008, 0x200005},
    {kVoltage, {kShort, kExtRef}, 0x008000, 0x20400D},
    {kIepe, {kInput, kIepeBias}, 0x00C00C, 0x200001},
    {kIepe, {kIepeTedsScan, -1}, 0x00C00D, 0x200000},
    {kCalibration, {kInput, kShort}, 0x00C000, 0x20000D},
    {kCalibration, {kCalSource, -1}, 0x004000, 0x20800D},
    {kCalibration, {kExtRef, -1}, 0x008004, 0x204009},
}};

// The gain range bits (16, 13, 12, 1) by hardware range ID 0-9.
constexpr std::array<uint32_t, 10> kRangeSets {0x00000, 0x01000, 0x10000, 0x00002, 0x01002,
                                               0x10002, 0x02002, 0x02002, 0x12002, 0x12002};

const InputConfiguration* inputConfigurationOf(uint32_t mode, uint32_t inputType)
{
    // The comparison is made in int64_t, so the -1 of an empty second slot cannot equal any
    // uint32_t input type.
    for (const InputConfiguration& row : kInputConfigurations)
        if (row.mode == mode && (row.inputTypes[0] == inputType || row.inputTypes[1] == inputType))
            return &row;
    return nullptr;
}

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The mode code whose field the channel's mode takes: Calibration counts as IEPE.
int modeFieldCode(uint32_t mode)
{
    if (mode == kCalibration || mode == kIepe)
        return static_cast<int>(kIepe);
    // fieldOf() turns this into 4 for Voltage and into 0 for a mode not named here.
    return mode == kVoltage ? static_cast<int>(kVoltage) : kModeOff;
}

Image withMask(Image image, uint32_t clear, uint32_t set)
{
    // Clearing comes first, so a bit in both masks ends up set. The Voltage row for kInput turns
    // 0x020008 into 0x020000 and then into 0x220005.
    return (image & ~Image(clear)) | Image(set);
}

bool isMarker(float value, uint32_t marker)
{
    // int64_t holds every uint32_t marker exactly; a fraction in the value is dropped before the
    // comparison.
    return static_cast<int64_t>(value) == static_cast<int64_t>(marker);
}

} // namespace ai_86xx_detail

using namespace ai_86xx_detail;

ChannelUpdateAI_86XX_LV_ACC::ChannelUpdateAI_86XX_LV_ACC(int boardno)
    : m_boardno(boardno), m_deviceKind(I2C_DEVICE_KIND_AI_CHANNEL), m_board(boardno),
      m_excCalculator(kMilliAmpere, "AI_IEPEExcCur", "IEPEExcCur")
{
}

tagBOARD_AI_CHANNEL_PROP& ChannelUpdateAI_86XX_LV_ACC::channelRecord(int channel) const
{
    // at() throws for a channel past the blocks, so updateChannel() and determineCoupling() check
    // the number first.
    return board_plugins::recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
}

int ChannelUpdateAI_86XX_LV_ACC::initHardwareInfo()
{
    uint32_t info = 0;
    // What the register answers is not checked: a failed read leaves every count at 0.
    board_plugins::boardOf(m_boardno).registerRead(1, kIIRHardwareInfo, &info);
    // An answer of 0x01040302 gives 2 low-pass sections with layout byte 0x03, and 4 high-pass
    // sections with layout byte 0x01.
    m_lpSectionCount = info & 0xF;
    m_lpExtendedLayout = static_cast<uint8_t>(info >> 8);
    m_hpSectionCount = (info >> 16) & 0xF;
    m_hpExtendedLayout = static_cast<uint8_t>(info >> 24);
    return 0;
}

// A missing record or a channel out of range changes nothing and still returns 0.
int ChannelUpdateAI_86XX_LV_ACC::updateSpecialGain(int channel)
{
    QorinDeviceRecord* record = board_plugins::boardOf(m_boardno).getDeviceRecord();
    if (record != nullptr && channel >= 0 && channel < kAiChannelBlocks)
        record->m_ai_channels[static_cast<size_t>(channel)].SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_86XX_LV_ACC::updateSpecialOffset(int channel)
{
    QorinDeviceRecord* record = board_plugins::boardOf(m_boardno).getDeviceRecord();
    if (record != nullptr && channel >= 0 && channel < kAiChannelBlocks)
        record->m_ai_channels[static_cast<size_t>(channel)].SpecialOffset = 0.0F;
    return 0;
}

int ChannelUpdateAI_86XX_LV_ACC::finalizeUpdate()
{
    QORIN_TRACE_SCOPE(4, "");
    return 0;
}

int ChannelUpdateAI_86XX_LV_ACC::clearPendingUpdates()
{
    m_iirCache.clear();
    return 0;
}

// Sets the mode field, the IEPE current, the expander image and the digital filters, in that
// order. Once the channel has a route, a failed step does not keep the later ones from running.
int ChannelUpdateAI_86XX_LV_ACC::updateChannel(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    // Checked before the record is looked up; only channels 0 to 5 have a route.
    const std::optional<I2CMuxPath> route = channelRoute(channel);
    if (!route)
        return ERR_AI_CHANNEL_NOT_VALID;
    QorinBoard& board = board_plugins::boardOf(m_boardno);
    tagBOARD_AI_CHANNEL_PROP& rec = channelRecord(channel);
    int result = 0;
    const auto fold = [&](int step) {
        QN_CMD_LOG_RESULT(step);
        result = combineResult(result, step);
    };

    if (rec.Used == 0) {
        updateChannelModeBits(m_board, channel, kModeOff);
        // An unused channel gets the power-save image and no FIR filter, then returns without
        // touching its DAC or its range nodes.
        fold(updateTCA6424(m_board, *route, &fill_power_save, false));
        fold(disableDigitalFilter_FIR(channel));
        return result;
    }

    updateChannelModeBits(m_board, channel, modeFieldCode(rec.Mode));
    ExcVals exc;
    const bool calibrationPath = rec.Mode == kCalibration && isOneOf(rec.InputType, {kShort, kCalSource, kInput, kDiff, kExtRef});
    const bool iepePath = rec.Mode == kIepe && isOneOf(rec.InputType, {kInput, kIepeBias, kIepeTedsScan});
    if (calibrationPath || iepePath) {
        const Scalar excitation {rec.Excitation, static_cast<int32_t>(rec.ExcitationUnit)};
        uint32_t tag = 0;
        fold(m_excCalculator.calculateDac(m_boardno, channel, &excitation, &exc, &tag));
    } else if (rec.Mode == kCalibration || rec.Mode == kIepe) {
        // An input type that the mode does not accept is reported, yet the update goes on with DAC
        // code 0.
        fold(ERR_INTERNAL_ERROR);
    }
    // Written for every used channel: 0 when no code was computed.
    updateMCP4725(m_board, *route, static_cast<int>(exc.dac & 0xFFFF));

    const auto backends = board.getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    // Has to come before the expander update, because fillRange() takes the ID from HWRangeNode0.
    // Without a calibration access, or with Used other than 1, default nodes replace the old ones.
    std::tie(rec.HWRangeNode0, rec.HWRangeNode1) =
        rec.Used == 1 && cal != nullptr ? getHWRangePair(m_boardno, channel, *cal) : std::pair<_sValNode, _sValNode> {};

    // The read is needed because fillTCA6424() decides only part of the 24 bits. This call also
    // ends the route selection that updateMCP4725() leaves behind.
    fold(updateTCA6424(
        m_board, *route, [&](Image& image) { return fillTCA6424(channel, rec, image); }, false));
    fold(updateDigitalFilters(channel));
    return result;
}

// A range or coupling error does not stop the image from being completed, and updateTCA6424()
// writes it all the same.
int ChannelUpdateAI_86XX_LV_ACC::fillTCA6424(int channel, const tagBOARD_AI_CHANNEL_PROP& rec, Image& image)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    image &= ~Image(kAlwaysCleared);
    const int range = fillRange(rec, image);
    // A pair without a row, such as Calibration with kDiff, leaves the configuration bits as they
    // were read.
    if (const InputConfiguration* row = inputConfigurationOf(rec.Mode, rec.InputType))
        image = withMask(image, row->clear, row->set);
    const auto [ac, coupling] = determineCoupling(m_boardno, channel, rec);
    QN_CMD_LOG_RESULT(coupling);
    // Writes the bit both ways, so a channel going back to DC loses the AC setting read from the
    // chip.
    image.set(kCouplingBit, ac);
    return combineResult(range, coupling);
}

int ChannelUpdateAI_86XX_LV_ACC::fillRange(const tagBOARD_AI_CHANNEL_PROP& rec, Image& image)
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {},", m_boardno);
    // Cleared before the checks, so an invalid ID leaves the all-zero pattern of ID 0 and not the
    // previous range.
    image &= ~Image(kRangeBits);
    if (rec.Used != 1)
        return 0;
    const int32_t id = rec.HWRangeNode0.ID;
    if (id < 0 || id >= static_cast<int32_t>(kRangeSets.size())) {
        QN_CMD_LOG_RESULT(ERROR_AI_RANGE_NOT_VALID);
        return ERROR_AI_RANGE_NOT_VALID;
    }
    // ID 7 sets bits 13 and 1 (0x02002), the same pattern as ID 6.
    image |= Image(kRangeSets[static_cast<size_t>(id)]);
    return 0;
}

int ChannelUpdateAI_86XX_LV_ACC::fill_power_save(Image& image)
{
    image = withMask(image, kPowerSaveClear, kPowerSaveSet);
    return 0;
}

// Returns the coupling, true for AC, with a result code. A special mode or an unused high-pass
// means DC, "Auto" follows the digital high-pass, and any other value is looked up in the analog
// high-pass list.
std::pair<bool, int32_t> ChannelUpdateAI_86XX_LV_ACC::determineCoupling(int boardno, int channel,
                                                                        const tagBOARD_AI_CHANNEL_PROP& rec)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channel);
    if (isSpecialAiMode(rec.Mode) || isMarker(rec.hpfilter_val, SYMBOL_PARAM_NOT_USED))
        return {false, 0};
    if (isMarker(rec.hpfilter_val, SYMBOL_AUTO)) {
        const float digital = rec.hpiirfilter_val;
        // The markers are large positive numbers and would pass the test against 0, so they are
        // ruled out first. A digital high-pass of 10 gives AC; 0 gives DC.
        const bool set = !isMarker(digital, SYMBOL_OFF) && !isMarker(digital, SYMBOL_PARAM_NOT_USED);
        return {set && digital > 0.0F, 0};
    }
    _sValNode node;
    const int found = GetHPFFilterNode(boardno, channel, &node);
    QN_CMD_LOG_RESULT(found);
    // Node 1 is DC and node 2 is AC. Any other ID gives DC, and the error then replaces the
    // lookup's own code.
    if (node.ID == 1)
        return {false, found};
    if (node.ID == 2)
        return {true, found};
    return {false, ERROR_AI_HPFILTER_VAL_NOT_VALID};
}

bool ChannelUpdateAI_86XX_LV_ACC::determineCoupling(int channel)
{
    // The bound is that of the record's channel blocks, not of the routed channels. Outside it the
    // answer is DC, and this overload passes on no result code.
    if (channel < 0 || channel >= kAiChannelBlocks)
        return false;
    return determineCoupling(getBoardNo(), channel, channelRecord(channel)).first;
}

} // namespace paramupdateai
