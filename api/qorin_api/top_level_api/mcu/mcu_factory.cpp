#include "qorin_api/top_level_api/mcu/mcu_factory.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/mcu/mcu_reset_stm32.h"
#include "qorin_api/top_level_api/mcu/mcu_uart_access.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace mcu_access {

namespace {
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

template <class Reset, class Uart>
std::shared_ptr<IfMCUAccess> build(int32_t board, const IfMcuClock& clock)
{
    auto reset = std::make_shared<Reset>(board, clock);
    auto uart = std::make_shared<Uart>(board, clock);
    auto access = std::make_shared<MCUAccessStm32>(board, reset, uart, uart, clock);
    reset->attach(uart, access, uart);
    return access;
}
} // namespace

std::shared_ptr<IfMCUAccess> createMCUAccess(int32_t board, const IfMcuClock& clock)
{
    const pugi::xml_node baseBoard = QorinBoardMgr::instance()->getBoard(board)->getBaseBoardSetup();
    const std::string_view type = baseBoard.child("McuType").text().get();
    if (sameIgnoringCase(type, "MCU_STM32_PTP_TIMING_V3"))
        return build<MCUResetStm32TimingV3, MCUUartAccessTimingV3>(board, clock);
    if (sameIgnoringCase(type, "MCU_STM32_PTP_CC2"))
        return build<MCUResetStm32CC2, MCUUartAccessCC2>(board, clock);
    return nullptr;
}

} // namespace mcu_access
