#pragma once

#include "qorin_api/sim/if_qorin_sim.h"
#include "qorin_api/sim/mcu/mcu.h"

#include <cstdint>
#include <memory>

namespace sim {

class QorinBarSim;
class QorinBoardSim;

// Connects a simulated micro-controller to the board registers the library reaches it
// through: a UART data register and the reset and boot-select lines. The board setup's
// "McuType" names the wiring; each board open wires a fresh model.
class QorinMCUSim : public IfQorinSim {
public:
    static constexpr uint32_t nothingToReceive = 0x20000000;
    // "MCU_STM32_PTP_TIMING_V3", all in BAR 1.
    static constexpr uint32_t timingDataRegister = 0x340;
    static constexpr uint32_t timingMaskRegister = 0x40A8;
    static constexpr uint32_t timingControlRegister = 0x40B0;
    // "MCU_STM32_PTP_CC2": data in BAR 2, reset control in BAR 1.
    static constexpr uint32_t cc2DataBar = 2;
    static constexpr uint32_t cc2DataRegister = 0xD4;
    static constexpr uint32_t cc2ControlRegister = 0xC44;

    void setBoard(QorinBoardSim* board) { board_ = board; }
    // At every board open, before the register sub-simulations are installed: wires the model
    // that the board setup names; any other setup changes nothing.
    void chooseModel();
    std::shared_ptr<IfMCU> getModel() const { return model_; }

private:
    void installTimingWiring();
    void installCc2Wiring();
    void installDataReadHandler(uint32_t bar, uint32_t offset);
    void onDataWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onTimingControlWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onCc2ControlWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    uint32_t readData();

    uint32_t lastTimingControl_ = 0xFFFFFFFF;
    uint32_t lastCc2Control_ = 0;
    QorinBoardSim* board_ = nullptr;
    std::shared_ptr<IfMCU> model_;
};

} // namespace sim
