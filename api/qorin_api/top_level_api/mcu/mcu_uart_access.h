#pragma once

#include "qorin_api/top_level_api/mcu/mcu_interfaces.h"

#include <cstdint>

namespace mcu_access {

// Where a board's MCU UART registers lie and the link settings it takes.
struct McuUartRegisters {
    uint32_t bar;
    uint32_t dataOffset;
    uint32_t configOffset;
    uint32_t bootloaderSetting;
    uint32_t applicationSetting;
};

// The byte link through the board's FPGA UART: a data register (write sends a byte, read takes
// the next one off the link) and a configuration register.
class MCUUartAccess : public IfMCUUartAccess, public IfMCUSetBaudrate {
public:
    int32_t writeByte(uint32_t byte) override;
    // Polls every max(t/10, min(t, 10)) ms until a byte arrives or t passes; time-out 0 reads once.
    int32_t readBytes(uint8_t& byte, int64_t timeoutMs, int32_t& status) override;
    // Boot mode 0 selects the bootloader setting, every other value the application setting.
    int32_t setBaudrate(uint32_t bootMode) override;

protected:
    MCUUartAccess(int32_t board, const McuUartRegisters& registers, const IfMcuClock& clock)
        : board_(board), registers_(registers), clock_(clock)
    {
    }

private:
    int32_t board_;
    const McuUartRegisters& registers_;
    const IfMcuClock& clock_;
};

// Chassis-controller boards.
class MCUUartAccessCC2 final : public MCUUartAccess {
public:
    explicit MCUUartAccessCC2(int32_t board, const IfMcuClock& clock = systemMcuClock());
};

// Timing boards.
class MCUUartAccessTimingV3 final : public MCUUartAccess {
public:
    explicit MCUUartAccessTimingV3(int32_t board, const IfMcuClock& clock = systemMcuClock());
};

} // namespace mcu_access
