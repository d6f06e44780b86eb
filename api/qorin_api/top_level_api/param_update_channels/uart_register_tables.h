#pragma once

// The UART control registers of the three UART backend families: the divisor of each baud
// rate (low 16 bits of the rate register) and the sync-counter bits. The UART backends do
// their rate and sync-counter operations through these.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qorin {

enum class UartFamily {
    Legacy,     // "UartUpdate_Legacy"
    Controller, // "UartUpdate_Qorin_Controller_V2"
    Dlv7324,    // "UartUpdate_73xx_dlv"
};

struct UartRateDivisor {
    uint32_t baud;
    uint16_t divisor;
};

struct UartRegisterTable {
    uint32_t rateBar;
    uint32_t rateOffset;
    std::span<const UartRateDivisor> rates;
    uint32_t syncBar;
    uint32_t syncOffset;
    uint32_t syncMask;
    uint32_t syncBits[4]; // SyncCounter codes 1 to 4
};

const UartRegisterTable& uartRegisterTable(UartFamily family);

// Driver statuses: 512 when written, 513 for an unsupported rate or code or a failed access.
// Writes the rate's divisor, keeping the register's upper 16 bits.
uint32_t uartSetBaudRate(int nBoardNo, UartFamily family, uint32_t baud);
// The rate whose divisor the register holds; 0 for another divisor or a failed read.
uint32_t uartGetBaudRate(int nBoardNo, UartFamily family);
// Sets the sync-counter bits of code 1-4, keeping the register's other bits.
uint32_t uartSetSyncCounter(int nBoardNo, UartFamily family, int code);

} // namespace qorin
