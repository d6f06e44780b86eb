// Raw I2C byte exports: a trace scope with its entry line, no lock of the API, no result line
// and no exception guard; each holds the driver gate for its call and the board's bus lock for
// its byte.

#include "qorin_api/model/export_mutex/driver_gate.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/i2c_bus_lock.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <mutex>

namespace i2c_exports {

// The board checks of every raw export; on success *handle is the board's device handle.
int checkBoard(int nBoardNo, void** handle)
{
    const int count = visibleBoardCount();
    if (count <= 0)
        return ERR_BOARD_NOT_FOUND;
    const QorinDeviceRecord* record = nBoardNo < count ? deviceRecord(nBoardNo) : nullptr;
    if (record == nullptr)
        return ERR_INVALID_BOARD_NO;
    if (record->m_opened == 0)
        return ERR_BOARD_NOT_OPEN;
    *handle = record->DrvHandle;
    return ERR_NONE;
}

uint32_t asWord(int nData)
{
    return static_cast<uint32_t>(nData);
}

} // namespace i2c_exports

// One write form; the start and stop forms also log the data of a failed write.
#define QN_I2C_WRITE_EXPORT(name, start, stop, logsData)                                                  \
    int name(int nBoardNo, int nData)                                                                     \
    {                                                                                                     \
        QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, uint32 nData = 0x{:08X},", nBoardNo,                    \
                          i2c_exports::asWord(nData));                                                    \
        const qorin::DriverUse use(qorin::WhileChanging::wait);                                           \
        void* handle = nullptr;                                                                           \
        if (const int board = i2c_exports::checkBoard(nBoardNo, &handle); board != ERR_NONE)              \
            return board;                                                                                 \
        std::lock_guard bus(i2cBusLock(nBoardNo));                                                        \
        if (DevWriteByteI2C(handle, static_cast<uint8_t>(nData), start, stop) == ApiSuccess)              \
            return ERR_NONE;                                                                              \
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE));                                    \
        if (logsData)                                                                                     \
            QORIN_LOG_DEBUG(" uint32 nData = 0x{:08X},", i2c_exports::asWord(nData));                     \
        return ERR_SET_VALUE;                                                                             \
    }

QN_I2C_WRITE_EXPORT(KaloI2C_WriteStartNoStop, true, false, true)
QN_I2C_WRITE_EXPORT(KaloI2C_WriteNoStartNoStop, false, false, false)
QN_I2C_WRITE_EXPORT(KaloI2C_WriteNoStartStop, false, true, true)

#define QN_I2C_READ_EXPORT(name, stop)                                                                    \
    int name(int nBoardNo, int* pData)                                                                    \
    {                                                                                                     \
        QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int* pData =  (0x{:x}),", nBoardNo,                     \
                          reinterpret_cast<std::uintptr_t>(pData));                                       \
        const qorin::DriverUse use(qorin::WhileChanging::wait);                                           \
        void* handle = nullptr;                                                                           \
        if (const int board = i2c_exports::checkBoard(nBoardNo, &handle); board != ERR_NONE)              \
            return board;                                                                                 \
        if (pData == nullptr)                                                                             \
            return ERR_PARAM_INVALID;                                                                     \
        std::lock_guard bus(i2cBusLock(nBoardNo));                                                        \
        uint8_t byte = 0;                                                                                 \
        if (DevReadByteI2C(handle, &byte, false, stop) == ApiSuccess) {                                   \
            *pData = byte;                                                                                \
            return ERR_NONE;                                                                              \
        }                                                                                                 \
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE));                                    \
        return ERR_SET_VALUE;                                                                             \
    }

QN_I2C_READ_EXPORT(KaloI2C_ReadNoStartNoStop, false)
QN_I2C_READ_EXPORT(KaloI2C_ReadNoStartStop, true)

int KaloI2C_Select(int nBoardNo, int nChannel, int nClock400KHz)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannel = {}, uint32 nClock400KHz = 0x{:08X},", nBoardNo, nChannel,
                      i2c_exports::asWord(nClock400KHz));
    const qorin::DriverUse use(qorin::WhileChanging::wait);
    void* handle = nullptr;
    if (const int board = i2c_exports::checkBoard(nBoardNo, &handle); board != ERR_NONE)
        return board;
    std::lock_guard bus(i2cBusLock(nBoardNo));
    if (DevSelectI2C(handle, nChannel) == ApiSuccess)
        return ERR_NONE;
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE));
    return ERR_SET_VALUE;
}
