#include "qorin_api/top_level_api/update_ai/adc_enable_updaters.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>

namespace paramupdateai {
namespace {

constexpr uint32_t kAdcEnableLow = 0x8C;
constexpr uint32_t kAdcEnableHigh = 0x90;

const QorinDeviceRecord* recordOfBoard(int boardNo)
{
    return QorinBoardMgr::instance()->getBoard(boardNo)->getDeviceRecord();
}

// One register of BAR 1; a refused write is logged.
bool writeAdcEnable(int boardNo, uint32_t offset, uint32_t value)
{
    if (BoardRegisterWrite(boardNo, 1, offset, value))
        return true;
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
    return false;
}

int aiChannelsOf(const QorinDeviceRecord& record)
{
    return std::clamp(record.m_channel_counts.ai, 0, kAiChannelBlocks);
}

bool isUsed(const QorinDeviceRecord& record, int channel)
{
    return record.m_ai_channels[static_cast<size_t>(channel)].Used == 1;
}

} // namespace

uint32_t cyclone3EnablePattern(const QorinDeviceRecord& record)
{
    const bool sixteenBits = record.m_sample_rates[0].resolution == 16;
    const int channels = aiChannelsOf(record);
    uint32_t pattern = 0;
    for (int channel = 0; channel < channels; ++channel) {
        if (!isUsed(record, channel))
            continue;
        const int bit = sixteenBits ? (channel >> 1) & 3 : channel;
        pattern |= 1u << bit;
    }
    return pattern;
}

int UpdateAdcEnAvalonOneReg::updateAdcEn()
{
    QORIN_TRACE_SCOPE(3, "void");
    const QorinDeviceRecord* record = recordOfBoard(boardNo_);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (!writeAdcEnable(boardNo_, kAdcEnableLow, static_cast<uint32_t>(ComputeAdcEnableMask(*record))))
        return ERR_INTERNAL_ERROR;
    return ERR_NONE;
}

int UpdateAdcEnAvalonTwoReg::updateAdcEn()
{
    QORIN_TRACE_SCOPE(3, "void");
    const QorinDeviceRecord* record = recordOfBoard(boardNo_);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const uint64_t mask = ComputeAdcEnableMask(*record);
    if (!writeAdcEnable(boardNo_, kAdcEnableLow, static_cast<uint32_t>(mask)))
        return ERR_INTERNAL_ERROR;
    if (!writeAdcEnable(boardNo_, kAdcEnableHigh, static_cast<uint32_t>(mask >> 32)))
        return ERR_INTERNAL_ERROR;
    return ERR_NONE;
}

int UpdateAdcEnCyclone3WithAi::updateAdcEn()
{
    QORIN_TRACE_SCOPE(3, "void");
    const QorinDeviceRecord* record = recordOfBoard(boardNo_);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    // An unreadable register reads 0: bits 8-31 are then written as 0.
    const uint32_t kept = BoardRegisterRead(boardNo_, 1, kAdcEnableLow) & ~0xFFu;
    if (!writeAdcEnable(boardNo_, kAdcEnableLow, kept | cyclone3EnablePattern(*record)))
        return ERR_INTERNAL_ERROR;
    return ERR_NONE;
}

int UpdateAdcEnNoneUpdater::updateAdcEn()
{
    return recordOfBoard(boardNo_) == nullptr ? static_cast<int>(ERR_BOARD_NOT_FOUND) : static_cast<int>(ERR_NONE);
}

} // namespace paramupdateai

uint64_t ComputeAdcEnableMask(const QorinDeviceRecord& record)
{
    // Two bits for each of 64 bits' worth of channels.
    constexpr int kMaskChannels = 32;
    uint64_t bits = 0;
    switch (record.m_sample_rates[0].resolution) {
    case 24: bits = 1; break;
    case 32: bits = 3; break;
    case 16: bits = 2; break;
    default: return 0;
    }
    uint64_t mask = 0;
    const int channels = std::min(paramupdateai::aiChannelsOf(record), kMaskChannels);
    for (int channel = 0; channel < channels; ++channel)
        if (paramupdateai::isUsed(record, channel))
            mask |= bits << (2 * channel);
    return mask;
}
