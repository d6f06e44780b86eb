/*
 * Holds the divisors, offsets and bit masks of the three UART families and applies them to a
 * board's registers. The setters look up the family's table and go through writeBits, which reads
 * the register, replaces one field and writes it back. That matters most for Legacy and
 * Controller, where rate and sync-counter bits share one register.
 */
#include "qorin_api/top_level_api/updaters/uart/uart_register_tables.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"

namespace qorin {
namespace {

// Divisors are distinct within a table, so uartGetBaudRate can map a register value back to one
// rate; with a repeated divisor the earlier row would answer.
constexpr UartRateDivisor kLegacyRates[] = {
    {9600, 687}, {19200, 343}, {38400, 171}, {57600, 114}, {115200, 57}, {230400, 28}, {460800, 13},
};
constexpr UartRateDivisor kControllerRates[] = {
    {9600, 767}, {19200, 383}, {38400, 191}, {57600, 127}, {115200, 63}, {230400, 31}, {460800, 14}, {921600, 7},
};
// Baud times divisor stays close to 100000000 in each row, for example 9600 * 10417 = 100003200.
constexpr UartRateDivisor kDlv7324Rates[] = {
    {9600, 10417}, {19200, 5208}, {38400, 2604}, {57600, 1736}, {115200, 868}, {230400, 434}, {460800, 217},
};

constexpr UartRegisterTable kLegacy {1,     0xC0,      kLegacyRates, 1, 0xC0, 0x07000000, {1U << 24, 1U << 25, 0, 0},
                                     1,     0xC4,      0xC0,         1U << 19, false,  1U << 18};
constexpr UartRegisterTable kController {2,     0xC0,      kControllerRates, 2, 0xC0, 0xC0000000, {1U << 30, 1U << 31, 0, 0},
                                         2,     0xC4,      0xC0,             1U << 20, false,  1U << 21};
// Here the rate has a register of its own, and code 4 has a bit pattern, 2, where the other
// families have 0.
constexpr UartRegisterTable kDlv7324 {2, 0x150, kDlv7324Rates, 2, 0xC0, 0x3, {1, 0, 0, 2}, 2, 0x144, 0x148, 1U << 6, true, 0};

constexpr uint32_t kRefused = 513;

// Read-modify-write of the bits under mask.
uint32_t writeBits(int board, uint32_t bar, uint32_t offset, uint32_t mask, uint32_t bits)
{
    QorinDeviceRecord* record = deviceRecord(board);
    uint32_t value = 0;
    if (record == nullptr || DevRegisterRead(record->DrvHandle, bar, offset, &value) != ApiSuccess)
        return kRefused;
    return DevRegisterWrite(record->DrvHandle, bar, offset, (value & ~mask) | bits) == ApiSuccess ? ApiSuccess
                                                                                                   : kRefused;
}

} // namespace

const UartRegisterTable& uartRegisterTable(UartFamily family)
{
    switch (family) {
    case UartFamily::Controller:
        return kController;
    case UartFamily::Dlv7324:
        return kDlv7324;
    case UartFamily::Legacy:
    default:
        return kLegacy;
    }
}

uint32_t uartSetBaudRate(int nBoardNo, UartFamily family, uint32_t baud)
{
    const UartRegisterTable& table = uartRegisterTable(family);
    // Only exact rates match; an unlisted one is refused without touching the register.
    for (const UartRateDivisor& row : table.rates)
        if (row.baud == baud)
            return writeBits(nBoardNo, table.rateBar, table.rateOffset, 0xFFFF, row.divisor);
    return kRefused;
}

uint32_t uartGetBaudRate(int nBoardNo, UartFamily family)
{
    const UartRegisterTable& table = uartRegisterTable(family);
    QorinDeviceRecord* record = deviceRecord(nBoardNo);
    uint32_t value = 0;
    if (record == nullptr || DevRegisterRead(record->DrvHandle, table.rateBar, table.rateOffset, &value) != ApiSuccess)
        return 0;
    // Only the low 16 bits are compared, since the upper half can hold sync-counter bits.
    for (const UartRateDivisor& row : table.rates)
        if (row.divisor == (value & 0xFFFF))
            return row.baud;
    return 0;
}

uint32_t uartSetSyncCounter(int nBoardNo, UartFamily family, int code)
{
    // Checked first because code - 1 indexes an array of four. Example: Dlv7324 code 4 on a
    // register holding 0x3 clears both bits, then sets syncBits[3] = 2.
    if (code < 1 || code > 4)
        return kRefused;
    const UartRegisterTable& table = uartRegisterTable(family);
    return writeBits(nBoardNo, table.syncBar, table.syncOffset, table.syncMask, table.syncBits[code - 1]);
}

} // namespace qorin
