#pragma once

// The boot loader protocol states of the STM32 model.

#include "qorin_api/sim/mcu/mcu_stm32.h"

namespace mcu_sim {

// Waits for the synchronisation byte after a reset into the boot loader.
class MCUSTM32::Booted final : public MCUSTM32::State {
public:
    using State::State;
    void onByte(uint8_t byte) override;
};

// A command and its complement.
class MCUSTM32::Idle final : public MCUSTM32::State {
public:
    using State::State;
    void onByte(uint8_t byte) override;
};

// Address and checksum first; then the phase of the command.
class MCUSTM32::ReadMemory final : public MCUSTM32::State {
public:
    using State::State;
    void reset() override;
    void onByte(uint8_t byte) override;

private:
    bool addressTaken_ = false;
    uint32_t address_ = 0;
};

class MCUSTM32::WriteMemory final : public MCUSTM32::State {
public:
    using State::State;
    void reset() override;
    void onByte(uint8_t byte) override;

private:
    bool addressTaken_ = false;
    uint32_t address_ = 0;
};

// Only the mass erase FF FF 00.
class MCUSTM32::EraseMemory final : public MCUSTM32::State {
public:
    using State::State;
    void onByte(uint8_t byte) override;
};

} // namespace mcu_sim
