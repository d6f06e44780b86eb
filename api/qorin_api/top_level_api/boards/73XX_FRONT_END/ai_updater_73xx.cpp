/*
 * Gives the 73xx AI updaters their common base, steered by a variant that brings the channel map,
 * the channel count of each layout and the choice of mode-dependent scaling. readHardwareInfo
 * caches the filter fields of one register, which the hardwareInfo methods then answer from.
 * Channel records are looked up through the board manager on each use, and results go into those
 * records or into the caller's relay image. None of the methods writes a register directly, so
 * sending the image out is up to the caller.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/top_level_api/update_ai/shunt_calibration.h"
#include "qorin_api/units/unit_registry.h"
#include "qorin_api/units/unit_table.h"

#include <algorithm>
#include <array>
#include <optional>

namespace paramupdateai {
namespace ai_updater_73xx_detail {

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kHardwareInfoRegister = 0x248;

constexpr uint32_t kModeResistance = 2;
constexpr uint32_t kModeRtd = 3;
constexpr uint32_t kModeBridge = 5;
constexpr uint32_t kModeCurrent = 6;
constexpr uint32_t kModeExcCurrentMonitor = 10;
constexpr uint32_t kModeExcVoltMonitor = 11;
constexpr uint32_t kInputShort = 0;
constexpr uint32_t kInputThreeWire = 35;

// The five bits that the range choice owns, 0x70C0 in the 24-bit image.
constexpr uint32_t kRangeBits = (1u << 14) | (1u << 13) | (1u << 12) | (1u << 7) | (1u << 6);
// Bits 14, 13, 12, 7, 6 of range indices 0 to 5.
constexpr std::array<uint32_t, 6> kRangeImages {
    (1u << 13) | (1u << 7),
    (1u << 13) | (1u << 6),
    (1u << 13) | (1u << 12) | (1u << 7) | (1u << 6),
    (1u << 13) | (1u << 12) | (1u << 7),
    (1u << 13) | (1u << 12) | (1u << 6),
    (1u << 14) | (1u << 12),
};

// Replaces the range bits and keeps the rest: the bits of index 2, 0x30C0, turn 0xFFFFFF into
// 0xFFBFFF, where only bit 14 has gone.
void setRangeBits(ChannelUpdateAI_73xx::Image24& image, uint32_t bits)
{
    image = ChannelUpdateAI_73xx::Image24((image.to_ulong() & ~kRangeBits) | (bits & kRangeBits));
}

// Resistance and RTD take their factor from the wiring in the record, 2 for three-wire input. The
// current and monitor modes ask a helper by board and channel, and a mode not listed keeps the
// neutral 1.
float specialGainOf(int board, int channel, const tagBOARD_AI_CHANNEL_PROP& record)
{
    switch (record.Mode) {
    case kModeResistance:
    case kModeRtd:
        return record.InputType == kInputThreeWire ? 2.0F : 1.0F;
    case kModeCurrent:
        return GetSpecialGainCurrentShunt(board, channel);
    case kModeExcCurrentMonitor:
        return GetSpecialGainExcCurMon(board, channel);
    case kModeExcVoltMonitor:
        return GetSpecialGainExcVoltMon(board, channel);
    default:
        return 1.0F;
    }
}

// Only the two excitation monitor modes have an offset; 0 leaves the others unshifted.
float specialOffsetOf(int board, int channel, const tagBOARD_AI_CHANNEL_PROP& record)
{
    if (record.Mode == kModeExcCurrentMonitor)
        return GetSpecialOffsetExcCurMon(board, channel);
    if (record.Mode == kModeExcVoltMonitor)
        return GetSpecialOffsetExcVoltMon(board, channel);
    return 0.0F;
}

} // namespace ai_updater_73xx_detail

using namespace ai_updater_73xx_detail;

ChannelUpdateAI_73xx::ChannelUpdateAI_73xx(int boardno, uint32_t layout, const Ai73xxVariant& variant)
    : m_boardno(static_cast<uint32_t>(boardno)), m_layout(layout), m_board {boardno}, variant_(variant)
{
}

void ChannelUpdateAI_73xx::readHardwareInfo()
{
    uint32_t word = 0;
    // A failed read leaves the four cached fields as they were and is not reported.
    if (QorinBoardMgr::instance()->getBoard(static_cast<int>(m_boardno))->registerRead(kBar1, kHardwareInfoRegister,
                                                                                       &word) != 0)
        return;
    // As an example, 0x01010005 gives 5 low-pass stages with layout 0 and 1 high-pass stage with
    // layout 1. The casts to uint8_t cut each layout down to its own byte.
    m_lpStageCount = word & 0xFu;
    m_lpLayout = static_cast<uint8_t>(word >> 8);
    m_hpStageCount = (word >> 16) & 0xFu;
    m_hpLayout = static_cast<uint8_t>(word >> 24);
}

// Index 0 is the low-pass and 1 the high-pass side, here and in hardwareInfoByte; another index
// gives 0. The answer is as old as the last successful readHardwareInfo.
uint64_t ChannelUpdateAI_73xx::hardwareInfoNibble(int index) const
{
    return index == 0 ? m_lpStageCount : index == 1 ? m_hpStageCount : 0;
}

uint8_t ChannelUpdateAI_73xx::hardwareInfoByte(int index) const
{
    return index == 0 ? m_lpLayout : index == 1 ? m_hpLayout : 0;
}

bool ChannelUpdateAI_73xx::areChannelIndicesValid(const std::vector<int>& channels) const
{
    // A layout outside the variant's table has no channels, so just the empty list passes.
    if (m_layout >= variant_.channelsByLayout.size())
        return channels.empty();
    // With a count of 8, {0, 7} is valid and {0, 8} is not.
    const int count = variant_.channelsByLayout[m_layout];
    for (const int channel : channels)
        if (channel < 0 || channel >= count)
            return false;
    return true;
}

int ChannelUpdateAI_73xx::clearPendingUpdates()
{
    m_iirRegisterCache.clear();
    return 0;
}

ChannelI2CLocation ChannelUpdateAI_73xx::i2cLocationOf(int channelno) const
{
    ChannelI2CLocation location;
    variant_.map.locateChannelI2C(static_cast<int>(m_layout), channelno, location);
    return location;
}

LocationInfo ChannelUpdateAI_73xx::boardLocationOf(int channelno) const
{
    LocationInfo location;
    variant_.map.locateChannelBoard(static_cast<int>(m_layout), channelno, location);
    return location;
}

// The pointer leads into the device record itself, so writes through it change the board's
// settings. The upper limit is the size of the array, not the board's channel count, and callers
// have to test for null.
tagBOARD_AI_CHANNEL_PROP* ChannelUpdateAI_73xx::channelRecord(int channelno) const
{
    QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(static_cast<int>(m_boardno))->getDeviceRecord();
    if (record == nullptr || channelno < 0 || channelno >= kAiChannelBlocks)
        return nullptr;
    return &record->m_ai_channels[static_cast<size_t>(channelno)];
}

// Reads the range index from HWRangeNode0, so the range must have been chosen before this call.
// Only the range bits of the image change.
int ChannelUpdateAI_73xx::fillRange(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                    Image24& image) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    // Used 2 also lands here: the channel is in use but has no range, and gets bit 7 alone.
    if (record.Used != 1) {
        setRangeBits(image, 1u << 7);
        return 0;
    }
    const int32_t index = record.HWRangeNode0.ID;
    if (index < 0 || static_cast<size_t>(index) >= kRangeImages.size()) {
        // The image still gets the valid pattern of index 0, so a caller that sends it out despite
        // the error does not switch leftover bits.
        setRangeBits(image, kRangeImages[0]);
        return front_end_73xx::foldStep(qorinTraceScope, 0, ERROR_AI_RANGE_NOT_VALID);
    }
    setRangeBits(image, kRangeImages[static_cast<size_t>(index)]);
    return 0;
}

// Stops at the first channel that passes. Channels not in use are offered too, so a test that
// cares has to look at Used itself.
bool ChannelUpdateAI_73xx::anyChannel(const std::function<bool(const tagBOARD_AI_CHANNEL_PROP&)>& test) const
{
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(static_cast<int>(m_boardno))->getDeviceRecord();
    if (record == nullptr)
        return false;
    // The smaller of the two keeps the index inside the array whatever count the record holds.
    const int count = std::min(record->m_channel_counts.ai, kAiChannelBlocks);
    for (int c = 0; c < count; ++c)
        if (test(record->m_ai_channels[static_cast<size_t>(c)]))
            return true;
    return false;
}

int ChannelUpdateAI_73xx::updateSpecialGain(int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno);
    // A channel without a record is passed over and the answer is still 0. Without mode-dependent
    // scaling the gain is reset to 1, so an earlier value does not survive.
    if (record != nullptr)
        record->SpecialGain =
            variant_.modeDependentScaling ? specialGainOf(static_cast<int>(m_boardno), channelno, *record) : 1.0F;
    return 0;
}

int ChannelUpdateAI_73xx::updateSpecialOffset(int channelno)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channelno);
    tagBOARD_AI_CHANNEL_PROP* record = channelRecord(channelno);
    // Works like updateSpecialGain, with 0 as the neutral value.
    if (record != nullptr)
        record->SpecialOffset =
            variant_.modeDependentScaling ? specialOffsetOf(static_cast<int>(m_boardno), channelno, *record) : 0.0F;
    return 0;
}

// Touches bridge channels only, and only if the variant scales by mode. The resistance is stored
// whatever the calculation answers, but the adjusted warning is the one result other than 0.
int ChannelUpdateAI_73xx::updateShuntResistance(tagBOARD_AI_CHANNEL_PROP& record)
{
    QORIN_TRACE_SCOPE(4, " tagBOARD_AI_CHANNEL_PROP& record = {{...}},");
    if (!variant_.modeDependentScaling || record.Mode != kModeBridge)
        return 0;
    const Scalar notUsed {static_cast<float>(SYMBOL_PARAM_NOT_USED), UNIT_PLAIN};
    // A shorted input needs no shunt, so the calculation is skipped and the resistance marked as
    // not used.
    if (record.InputType == kInputShort) {
        record.shuntresistance = notUsed;
        return 0;
    }
    ShuntCalibration shunt;
    computeShuntCalibration(&shunt, record, std::nullopt);
    record.shuntresistance = shunt.error == WARNING_AI_SHUNTRESISTANCE_NOT_USED ? notUsed : shunt.R_SHUNT;
    if (shunt.error != WARNING_AI_SHUNTRESISTANCE_ADJUSTED)
        return 0;
    // The requested target could not be kept, so the record takes the clamped one and the warning
    // tells the caller that its setting has changed.
    record.ShuntTarget = shunt.m_Clamped_Target;
    front_end_73xx::logStep(qorinTraceScope, WARNING_AI_SHUNTRESISTANCE_ADJUSTED);
    return WARNING_AI_SHUNTRESISTANCE_ADJUSTED;
}

} // namespace paramupdateai
