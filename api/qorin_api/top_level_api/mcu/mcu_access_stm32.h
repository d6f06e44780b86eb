#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/mcu/mcu_interfaces.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mcu_access {

enum Stm32Command : uint32_t { ReadMemory = 0, WriteMemory = 1, ExtendedErase = 2 };

// The serial protocol of the STM32 system-memory bootloader, one byte at a time over the board's
// link. It keeps no protocol state: where an exchange stands is known only to the MCU.
class MCUAccessStm32 final : public IfMCUAccess {
public:
    // Sets the link to the application setting; throws std::runtime_error "Unable to configure
    // communication" when that fails.
    MCUAccessStm32(int32_t board, std::shared_ptr<IfMCUReset> reset, std::shared_ptr<IfMCUUartAccess> uart,
                   std::shared_ptr<IfMCUSetBaudrate> baudrate, const IfMcuClock& clock = systemMcuClock());

    int32_t resetDevice(uint32_t bootMode) override;
    // Empties the receive side: 0 once the link reports nothing pending.
    int32_t waitForByte(uint32_t timeoutMs) override;
    int32_t writeData(uint32_t startAddress, const std::vector<uint8_t>& data) override;
    // data_len from 1 to 256; 0 only when exactly that many bytes arrived.
    int32_t readData(uint32_t startAddress, size_t dataLen, std::vector<uint8_t>& data) override;
    int32_t eraseFlash() override;
    uint32_t getFlashBaseAddress() const override;
    int32_t waitForAck(uint32_t timeoutMs) override;

    int32_t sendCommand(uint32_t command);
    int32_t sendAddress(uint32_t address);
    int32_t writeDataBlock(uint32_t startAddress, const std::vector<uint8_t>& data);
    int32_t sendDataFrame(const std::vector<uint8_t>& data);
    int32_t sendReadLength(size_t count);
    int32_t receiveData(size_t count, std::vector<uint8_t>& data);

private:
    // Writes the bytes, then waits for the acknowledge.
    int32_t sendFrame(const std::vector<uint8_t>& bytes);

    int32_t board_;
    std::shared_ptr<IfMCUReset> reset_;
    std::shared_ptr<IfMCUUartAccess> uart_;
    std::shared_ptr<IfMCUSetBaudrate> baudrate_;
    const IfMcuClock& clock_;
};

} // namespace mcu_access
