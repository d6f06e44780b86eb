#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/mcu/mcu_interfaces.h"

#include <cstdint>
#include <memory>

namespace mcu_access {

// Starts a board's STM32 in its bootloader (then synchronises with it) or from its flash, by
// the link setting, BOOT0 and a reset pulse.
class MCUResetStm32BaseV1 : public IfMCUReset {
public:
    // The access object is held weakly: it owns this reset object, and the pair must go when the
    // board drops its access. Throws std::runtime_error "Unable to configure communication" when
    // the link does not take the application setting.
    void attach(std::shared_ptr<IfMCUSetBaudrate> baudrate, const std::shared_ptr<IfMCUAccess>& access,
                std::shared_ptr<IfMCUUartAccess> uart);

    // 0, or 775/776 from BAR 1 of the board.
    int32_t readRegister(uint32_t offset, uint32_t& value) const;
    int32_t writeRegister(uint32_t offset, uint32_t value) const;
    // Sends 0x7F until the bootloader acknowledges, for up to 10 s after a 1 s start-up pause.
    int32_t syncBootloader();

protected:
    MCUResetStm32BaseV1(int32_t board, const IfMcuClock& clock) : board_(board), clock_(clock) {}
    int32_t setBaudrate(uint32_t bootMode) const;

    int32_t board_;
    const IfMcuClock& clock_;

private:
    std::shared_ptr<IfMCUSetBaudrate> baudrate_;
    std::weak_ptr<IfMCUAccess> access_;
    std::shared_ptr<IfMCUUartAccess> uart_;
};

// Chassis-controller boards: reset line and BOOT0 in one register.
class MCUResetStm32CC2 final : public MCUResetStm32BaseV1 {
public:
    explicit MCUResetStm32CC2(int32_t board, const IfMcuClock& clock = systemMcuClock())
        : MCUResetStm32BaseV1(board, clock)
    {
    }
    int32_t resetDevice(uint32_t bootMode) override;
    int32_t pulseReset(uint32_t bootMode);
};

// Timing boards: the lines follow their value register only while their enable bits are set.
class MCUResetStm32TimingV3 final : public MCUResetStm32BaseV1 {
public:
    explicit MCUResetStm32TimingV3(int32_t board, const IfMcuClock& clock = systemMcuClock())
        : MCUResetStm32BaseV1(board, clock)
    {
    }
    int32_t resetDevice(uint32_t bootMode) override;
    int32_t pulseReset(uint32_t bootMode);
    int32_t enableControlLines();
    int32_t disableControlLines();

private:
    int32_t changeEnables(bool enable);
};

} // namespace mcu_access
