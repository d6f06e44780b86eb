/*
 * Gives the board families' strategies a shared argument check, settings lookup and register
 * access, all by board number. Out-of-range numbers reach the empty board through boardOf, so a
 * missing record or missing backends is an ordinary case here and gets a fallback.
 */
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace board_plugins {

int checkBoardAndChannel(int board, int channel)
{
    if (board < 0 || board > 128)
        return ERR_BOARD_NOT_FOUND;
    return channel < 0 || channel > 31 ? ERR_AI_CHANNEL_NOT_VALID : 0;
}

const tagBOARD_AI_CHANNEL_PROP& channelSettingsOf(int board, int channel)
{
    const QorinDeviceRecord* record = boardOf(board).getDeviceRecord();
    // at() throws for a channel outside the record's range; without a record the channel is not
    // looked at.
    return record != nullptr ? record->m_ai_channels.at(static_cast<size_t>(channel)) : defaultChannelRecord();
}

std::shared_ptr<paramupdateai::IfChannelUpdate> analogUpdaterOf(int board)
{
    const auto backends = boardOf(board).getBackends();
    return backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
}

int replaceRegisterBits(int board, uint32_t bar, uint32_t offset, uint32_t mask, uint32_t value)
{
    uint32_t word = 0;
    if (boardOf(board).registerRead(bar, offset, &word) != 0)
        return ERR_GET_VALUE;
    // With word 0xF0, mask 0x0F and value 0x35 the result is 0xF5: value bits outside the mask are
    // dropped.
    word = (word & ~mask) | (value & mask);
    return BoardRegisterWrite(board, bar, offset, word) ? 0 : static_cast<int>(ERR_INTERNAL_ERROR);
}

std::optional<uint32_t> readRegister(int board, uint32_t bar, uint32_t offset)
{
    QorinDeviceRecord* record = deviceRecord(board);
    uint32_t value = 0;
    // The null test must come first, as the read takes its handle from the record.
    if (record == nullptr || DevRegisterRead(record->DrvHandle, bar, offset, &value) != ApiSuccess)
        return std::nullopt;
    return value;
}

} // namespace board_plugins
