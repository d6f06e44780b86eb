#include "qorin_api/low_level_api/board_device/board_registers.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

namespace {

// Null outside the table: nothing may be read from or written to an unknown board.
void** boardHandle(int nBoardNo)
{
    QorinDeviceRecord* record = deviceRecord(nBoardNo);
    return record != nullptr ? &record->DrvHandle : nullptr;
}

uint32_t patternStep(uint32_t value, uint32_t mask, char step)
{
    if (step == '0')
        return value & ~mask;
    if (step == '1')
        return value | mask;
    return value;
}

} // namespace

bool BoardRegisterWrite(int nBoardNo, uint32_t barIndex, uint32_t offset, uint32_t value)
{
    void** handle = boardHandle(nBoardNo);
    return handle != nullptr && DevRegisterWrite(*handle, barIndex, offset, value) == ApiSuccess;
}

uint32_t BoardRegisterRead(int nBoardNo, uint32_t barIndex, uint32_t offset)
{
    void** handle = boardHandle(nBoardNo);
    uint32_t value = 0;
    if (handle == nullptr || DevRegisterRead(*handle, barIndex, offset, &value) != ApiSuccess)
        return 0;
    return value;
}

// The byte forms of the device functions are the word forms on the low byte.
bool BoardRegisterWriteByte(int nBoardNo, uint32_t barIndex, uint32_t offset, uint32_t value)
{
    return BoardRegisterWrite(nBoardNo, barIndex, offset, value & 0xFF);
}

uint8_t BoardRegisterReadByte(int nBoardNo, uint32_t barIndex, uint32_t offset)
{
    return static_cast<uint8_t>(BoardRegisterRead(nBoardNo, barIndex, offset));
}

int BoardRegisterWriteBitPattern(int nBoardNo, uint32_t barIndex, uint32_t offset, uint32_t mask,
                                 const char* pattern, int delayMs)
{
    void** handle = boardHandle(nBoardNo);
    if (handle == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (pattern == nullptr)
        return ERR_PARAM_INVALID;
    uint32_t value = 0;
    if (DevRegisterRead(*handle, barIndex, offset, &value) != ApiSuccess)
        return ERR_INTERNAL_ERROR;
    for (const char* step = pattern; *step != '\0'; ++step) {
        value = patternStep(value, mask, *step);
        if (DevRegisterWrite(*handle, barIndex, offset, value) != ApiSuccess)
            return ERR_INTERNAL_ERROR;
        if (delayMs != 0)
            SleepMs(delayMs);
    }
    return ERR_NONE;
}

int BoardRegisterWriteBitPatternBar1(int nBoardNo, uint32_t offset, uint32_t mask, const char* pattern, int delayMs)
{
    return BoardRegisterWriteBitPattern(nBoardNo, 1, offset, mask, pattern, delayMs);
}
