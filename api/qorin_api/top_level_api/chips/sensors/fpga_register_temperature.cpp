/*
 * Reads one board register through the board manager and scales it to degrees.
 */
#include "qorin_api/top_level_api/chips/sensors/fpga_register_temperature.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int32_t readFpgaRegisterTemperature(int board, uint8_t bar, uint16_t offset, double* value)
{
    if (value == nullptr || bar > 2)
        return ERR_INTERNAL_ERROR;
    uint32_t raw = 0;
    const int32_t result = QorinBoardMgr::instance()->getBoard(board)->registerRead(bar, offset, &raw);
    // The double divisor keeps the fraction: a raw 6144 gives 1.5. The register is taken as
    // unsigned.
    if (result == 0)
        *value = raw / 4096.0;
    return result;
}
