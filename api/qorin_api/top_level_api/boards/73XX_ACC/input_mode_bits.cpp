/*
 * Changes one channel's 4-bit field in a shared register by reading the word, editing it in memory
 * and writing it back whole.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/input_mode_bits.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace {

constexpr uint32_t kBar1 = 1;
constexpr uint32_t kInputModeRegister = 0x40C0;
constexpr int kModeIepe = 4;
constexpr int kModeOff = 55;

} // namespace

int updateInputModeBits(const BoardRef& board, const LocationInfo& location, int aiModeId)
{
    uint32_t word = 0;
    // A read that failed would otherwise clear every other channel's field.
    if (const int read = QorinBoardMgr::instance()->getBoard(board.board)->registerRead(kBar1, kInputModeRegister, &word);
        read != 0)
        return read;
    // The low three bits of the hardware channel pick one of eight fields: channel 5 gives shift
    // 20 and mask 0xF00000.
    const uint32_t shift = 4u * static_cast<uint32_t>(location.hw_channel_a_h & 7);
    // The field must be cleared first because the new value is ORed in; for ModeOff the cleared
    // field is already the result.
    word &= ~(0xFu << shift);
    if (aiModeId == kModeIepe)
        word |= 8u << shift;
    else if (aiModeId != kModeOff)
        word |= 4u << shift;
    // The write reports success as true, while the read above reports it as 0.
    return BoardRegisterWrite(board.board, kBar1, kInputModeRegister, word) ? 0 : ERR_INTERNAL_ERROR;
}
