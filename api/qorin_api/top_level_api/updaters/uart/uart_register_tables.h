#pragma once

// The UART registers of the three UART backend families: the divisor of each baud rate (low
// 16 bits of the rate register), the sync-counter bits and the transmitter.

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
    uint32_t transmitBar;
    uint32_t transmitOffset; // a byte in the low 8 bits
    uint32_t statusOffset;   // same BAR
    // Before each byte: wait while this status bit is set (busy), or until it is set (ready).
    uint32_t roomBit;
    bool roomWhenSet;
    // After the last byte: wait until this status bit is set; 0 when the family has no wait.
    uint32_t emptyBit;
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
