/*
 * Builds one enable word from the device record and writes it to the stream-data register. The
 * resolution of sample-rate entry 1 gives a two-bit pattern, which is repeated at the position of
 * each used channel in stream-output mode. Resolution, channel use and mode must therefore be in
 * the record before the call.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/update_stream_data_en_47xx_ao_reg.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>

namespace paramupdateai {
namespace stream_data_en_47xx_detail {

constexpr uint32_t kStreamDataEnable = 0x90; // REG_STREAM_DATA_EN, BAR 1
constexpr int kChannelsInRegister = 16;

// The two bits of one streaming channel (bit 2i+1, bit 2i) by the output resolution.
uint32_t channelBits(uint32_t resolution)
{
    // A resolution other than 16, 24 or 32 gives 0, which leaves streaming channels disabled
    // without an error.
    switch (resolution) {
    case 16: return 0b10;
    case 24: return 0b01;
    case 32: return 0b11;
    default: return 0;
    }
}

} // namespace stream_data_en_47xx_detail

using namespace stream_data_en_47xx_detail;

int UpdateStreamDataEn_47xx_AO_Reg::updateStreamDataEn()
{
    QORIN_TRACE_ITEMS(3);
    QORIN_LOG_FUNC_CALL();
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board_)->getDeviceRecord();
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const uint32_t bits = channelBits(record->m_sample_rates.at(1).resolution);
    uint32_t mask = 0;
    // The limit of 16 keeps the shift below at 30 or less. At 24 bits, channel 3 contributes 0b01
    // << 6 = 0x40.
    const int channels = std::min({record->m_channel_counts.ai, kAiChannelBlocks, kChannelsInRegister});
    for (int i = 0; i < channels; ++i) {
        const tagBOARD_AI_CHANNEL_PROP& channel = record->m_ai_channels[static_cast<size_t>(i)];
        if (channel.Used == 1 && channel.Mode == qorin_47xx_ao::kStreamOutput)
            mask |= bits << (2 * i);
    }
    // The word replaces the whole register, so channels that stopped streaming lose their bits.
    if (!BoardRegisterWrite(board_, qorin_47xx_ao::kBar, kStreamDataEnable, mask)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace paramupdateai
