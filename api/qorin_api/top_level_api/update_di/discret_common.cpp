/*
 * Switches a board's digital output lines through two 32-bit register words. set() and clear()
 * both go through change(), which reads both words, alters the bits of the permitted lines and
 * writes back, while setGroup() writes one word as given. A read failure stops a change before any
 * write; a write failure is logged and merged into the result. createDiscretAccess() chooses
 * between this access and a class from the board-family registry.
 */
#include "qorin_api/top_level_api/update_di/discret_common.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <array>

namespace discret {
namespace {

constexpr uint32_t kBar = 1;
constexpr uint32_t kLowOutputs = 0x40AC;
constexpr uint32_t kHighOutputs = 0x40B0;
// Far above any line index, so it cannot be mistaken for a single channel.
constexpr int kAllChannels = 100000;
// Two words of 32 lines; the bound keeps the index i / 32 within the array.
constexpr int kLines = 64;

} // namespace

int DiscretCommon::set(int channel)
{
    QORIN_TRACE_SCOPE(4, " int m_board_id = {}, int chn = {},", board_, channel);
    return change(channel, true, false);
}

int DiscretCommon::clear(int channel, bool force)
{
    QORIN_TRACE_SCOPE(4, " int m_board_id = {}, int chn = {},", board_, channel);
    return change(channel, false, force);
}

int DiscretCommon::change(int channel, bool on, bool force)
{
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(board_);
    const QorinDeviceRecord* record = board.getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    std::array<uint32_t, 2> words {};
    // A word built on a failed read would switch lines nobody asked for: nothing is written.
    if (const int read = combineResult(board.registerRead(kBar, kLowOutputs, &words[0]),
                                       board.registerRead(kBar, kHighOutputs, &words[1]));
        read != ERR_NONE) {
        QN_CMD_LOG_RESULT(read);
        return read;
    }
    // The bus handshake: every set toggles bit 0 of the high word.
    if (on)
        words[1] ^= 1U;
    int result = ERR_NONE;
    // The smaller bound keeps the index inside the record's channel array; a count of zero or less
    // skips the loop.
    const int channels = std::min(record->m_channel_counts.dio, kDiChannelBlocks);
    for (int i = 0; i < channels && i < kLines; ++i) {
        if (channel != i && channel != kAllChannels)
            continue;
        const bool output = paramupdatedi::isDiOutput(record->m_di_channels[static_cast<size_t>(i)]);
        // An input may be switched only off, and only with force. Named on its own it is otherwise
        // an error; under kAllChannels it is passed over silently.
        if (!output && !(force && !on)) {
            if (channel != kAllChannels) {
                QN_CMD_LOG_RESULT(ERROR_DI_DIRECTION_NOT_VALID);
                result = combineResult(result, ERROR_DI_DIRECTION_NOT_VALID);
            }
            continue;
        }
        // Channel 35 lands in word 1 with mask 1 << 3, so clearing it turns 0xFF into 0xF7.
        const uint32_t bit = 1U << (i % 32);
        uint32_t& word = words[static_cast<size_t>(i / 32)];
        word = on ? word | bit : word & ~bit;
    }
    if (board.registerWrite(kBar, kLowOutputs, words[0]) != ERR_NONE) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        result = combineResult(result, ERR_INTERNAL_ERROR);
    }
    // A set has to write the high word even on a small board, since it carries the handshake bit;
    // a clear needs it only when lines above 31 exist.
    if ((on || record->m_channel_counts.dio > 32) && board.registerWrite(kBar, kHighOutputs, words[1]) != ERR_NONE) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        result = combineResult(result, ERR_INTERNAL_ERROR);
    }
    return result;
}

// Replaces the 32 bits without reading them, checking directions or toggling the handshake bit; a
// value of -1 becomes 0xFFFFFFFF.
int DiscretCommon::setGroup(int group, int value)
{
    QORIN_TRACE_SCOPE(4, " int m_board_id = {}, int grp = {}, int val = {},", board_, group, value);
    if (group != 0 && group != 1) {
        QN_CMD_LOG_RESULT(ERR_DI_CHANNEL_NOT_VALID);
        return ERR_DI_CHANNEL_NOT_VALID;
    }
    const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(board_);
    if (board.registerWrite(kBar, group == 0 ? kLowOutputs : kHighOutputs, static_cast<uint32_t>(value)) != ERR_NONE) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return ERR_NONE;
}

} // namespace discret

std::shared_ptr<discret::IfDiscretAccess> createDiscretAccess(int board)
{
    const QorinBoardType type = boardAccess().getBoardType(board);
    // These archetypes' outputs are their family's alone: without its row they have none.
    if (type == TAT_47XX_AO || type == TAT_PELTRA)
        return board_plugins::makeStrategy(&board_plugins::BoardFamily::discretAccesses,
                                           std::string(boardTypeToString(type)), board);
    return std::make_shared<discret::DiscretCommon>(board);
}
