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

// Collects the address and its checksum and acknowledges them; then the bytes of the
// command's own phase.
class AddressedState : public MCUSTM32::State {
public:
    using State::State;
    void reset() override;
    void onByte(uint8_t byte) final;

protected:
    // Called for every byte after the address; the collected bytes are those of the phase.
    virtual void onPhaseByte() = 0;

    uint32_t address_ = 0;

private:
    bool addressTaken_ = false;
};

// The length N and its complement, then N + 1 bytes from the address.
class MCUSTM32::ReadMemory final : public AddressedState {
public:
    using AddressedState::AddressedState;

private:
    void onPhaseByte() override;
};

// N, N + 1 data bytes and their checksum, then written at the address.
class MCUSTM32::WriteMemory final : public AddressedState {
public:
    using AddressedState::AddressedState;

private:
    void onPhaseByte() override;
};

// Only the mass erase FF FF 00.
class MCUSTM32::EraseMemory final : public MCUSTM32::State {
public:
    using State::State;
    void onByte(uint8_t byte) override;
};

} // namespace mcu_sim
