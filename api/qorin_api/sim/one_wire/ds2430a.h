#pragma once

// The DS2430A 256-bit EEPROM: 32 bytes of memory behind a 32-byte scratchpad, and an 8-byte
// application register that locks once copied. No CRC.

#include "qorin_api/sim/one_wire/memory_chip.h"

namespace qorin_api_sim::ds2430a {

class Device final : public onewire::MemoryChip<32> {
public:
    static constexpr uint8_t kFamilyCode = 0x14;
    static constexpr std::size_t kAppRegisterSize = 8;

    explicit Device(uint64_t serialNumber);

    std::size_t writeAppRegister(const uint8_t* source, std::size_t length, std::size_t offset)
    {
        return appRegister_.write(source, length, offset);
    }
    std::size_t readAppRegister(uint8_t* target, std::size_t length, std::size_t offset) const
    {
        return appRegister_.read(target, length, offset);
    }
    void lockAppRegister();
    void unlockAppRegister();
    bool isAppRegisterLocked() const;

private:
    enum class Step {
        Command,
        WriteScratchpadAddress,
        WriteScratchpadData,
        ReadScratchpadAddress,
        ReadScratchpadData,
        CopyKey,
        WriteAppAddress,
        WriteAppData,
        ReadAppAddress,
        ReadAppData,
        CopyAndLockKey,
        StatusValidation,
        StatusRead,
        Done,
        Idle,
    };

    _drv_return_code writeFunctionByte(uint8_t byte) override;
    _drv_return_code readFunctionByte(uint8_t* out) override;
    void resetFunctionLayer() override;

    _drv_return_code takeCommand(uint8_t byte);
    void nextScratchpadIndex() { index_ = static_cast<uint8_t>((index_ + 1) & (kMemorySize - 1)); }
    void nextAppIndex() { index_ = static_cast<uint8_t>((index_ + 1) & (kAppRegisterSize - 1)); }

    onewire::ByteArea<kMemorySize> scratchpad_;
    onewire::ByteArea<kAppRegisterSize> appRegister_;
    onewire::ByteArea<kAppRegisterSize> appScratchpad_;
    uint8_t status_ = 0xFF;
    uint8_t index_ = 0;
    Step step_ = Step::Command;
};

} // namespace qorin_api_sim::ds2430a
