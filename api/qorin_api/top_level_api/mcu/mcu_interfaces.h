#pragma once

#include <chrono>
#include <cstdint>

// The STM32 micro-controller of controller and timing boards, reached through the board's FPGA:
// a byte link, its configuration and the reset and BOOT0 lines.
namespace mcu_access {

// Positive results stop a sequence; warnings (negative) let it go on.
constexpr bool isError(int32_t result) { return result > 0; }

enum McuBootMode : uint32_t { Bootloader = 0, Application = 1 };

// What a poll of the byte link found.
enum McuRxStatus : int32_t { NoByte = 1, Byte = 2, MarkedByte = 3, NotDelivered = 4 };

class IfMCUReset {
public:
    virtual ~IfMCUReset() = default;
    virtual int32_t resetDevice(uint32_t bootMode) = 0;
};

class IfMCUUartAccess {
public:
    virtual ~IfMCUUartAccess() = default;
    virtual int32_t writeByte(uint32_t byte) = 0;
    // At most one byte per call; time-out 0 polls exactly once.
    virtual int32_t readBytes(uint8_t& byte, int64_t timeoutMs, int32_t& status) = 0;
};

class IfMCUSetBaudrate {
public:
    virtual ~IfMCUSetBaudrate() = default;
    virtual int32_t setBaudrate(uint32_t bootMode) = 0;
};

// The time source and sleeper of the link's deadline loops; tests inject their own so the long
// bootloader waits run in milliseconds.
class IfMcuClock {
public:
    virtual ~IfMcuClock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
    virtual void sleepMs(uint32_t milliseconds) const = 0;
};

// The monotonic clock and the configurable sleep (skipped on simulated boards when configured).
const IfMcuClock& systemMcuClock();

} // namespace mcu_access
