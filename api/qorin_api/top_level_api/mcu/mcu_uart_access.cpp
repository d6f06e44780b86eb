#include "qorin_api/top_level_api/mcu/mcu_uart_access.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>

namespace mcu_access {

namespace {
constexpr McuUartRegisters kCC2 {2, 0xD4, 0xD0, 0x803F, 0x0007};
constexpr McuUartRegisters kTimingV3 {1, 0x340, 0x344, 0x8007, 0x0000};

constexpr uint32_t kNotDeliveredBit = 1u << 8;
constexpr uint32_t kMarkedBit = 1u << 28;
constexpr uint32_t kEmptyBit = 1u << 29;

QorinBoard* boardOf(int32_t board) { return QorinBoardMgr::instance()->getBoard(board); }
} // namespace

MCUUartAccessCC2::MCUUartAccessCC2(int32_t board, const IfMcuClock& clock) : MCUUartAccess(board, kCC2, clock) {}

MCUUartAccessTimingV3::MCUUartAccessTimingV3(int32_t board, const IfMcuClock& clock)
    : MCUUartAccess(board, kTimingV3, clock)
{
}

int32_t MCUUartAccess::writeByte(uint32_t byte)
{
    return boardOf(board_)->registerWrite(registers_.bar, registers_.dataOffset, byte & 0xFF);
}

int32_t MCUUartAccess::setBaudrate(uint32_t bootMode)
{
    const uint32_t setting = bootMode == Bootloader ? registers_.bootloaderSetting : registers_.applicationSetting;
    return boardOf(board_)->registerWrite(registers_.bar, registers_.configOffset, setting);
}

int32_t MCUUartAccess::readBytes(uint8_t& byte, int64_t timeoutMs, int32_t& status)
{
    QorinBoard* board = boardOf(board_);
    const auto deadline = clock_.now() + std::chrono::milliseconds(timeoutMs);
    const auto pause = static_cast<uint32_t>(std::max(timeoutMs / 10, std::min<int64_t>(timeoutMs, 10)));
    do {
        uint32_t value = 0;
        if (board->registerRead(registers_.bar, registers_.dataOffset, &value) != 0)
            return ERR_INTERNAL_ERROR;
        if ((value & kNotDeliveredBit) != 0) {
            status = NotDelivered;
        } else if ((value & kEmptyBit) != 0) {
            status = NoByte;
        } else {
            status = (value & kMarkedBit) != 0 ? MarkedByte : Byte;
            byte = static_cast<uint8_t>(value);
            return 0;
        }
        if (timeoutMs <= 0)
            return 0;
        clock_.sleepMs(pause);
    } while (clock_.now() < deadline);
    return ERR_INTERNAL_ERROR;
}

} // namespace mcu_access
