#include "qorin_api/top_level_api/chips/bus_api/bus_board_check.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int checkBusBoardNo(int nBoardNo)
{
    const int32_t count = visibleBoardCount();
    if (count <= 0)
        return ERR_BOARD_NOT_FOUND;
    if (nBoardNo < 0 || nBoardNo >= count || !isDeviceTableIndex(nBoardNo))
        return ERR_INVALID_BOARD_NO;
    return ERR_NONE;
}

int checkOpenBusBoard(int nBoardNo)
{
    if (const int check = checkBusBoardNo(nBoardNo); check != ERR_NONE)
        return check;
    return deviceRecord(nBoardNo)->m_opened == 0 ? ERR_BOARD_NOT_OPEN : ERR_NONE;
}
