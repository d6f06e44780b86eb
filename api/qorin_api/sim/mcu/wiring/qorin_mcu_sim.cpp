#include "qorin_api/sim/mcu/wiring/qorin_mcu_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/mcu/mcu_stm32.h"
#include "qorin_api/sim/qorin_board_sim.h"

#include <strings.h>

namespace sim {

namespace {
uint32_t readThrough(QorinBarSim& bars, uint32_t bar, uint32_t offset)
{
    uint32_t value = 0;
    bars.readRegister(bar, offset, value, false);
    return value;
}
} // namespace

void QorinMCUSim::chooseModel()
{
    const pugi::xml_node mcuType =
        boardAccess().getBaseBoardSetup(static_cast<int>(board_->boardNumber())).child("McuType");
    if (!mcuType)
        return;
    const char* name = mcuType.text().get();
    if (strcasecmp(name, "MCU_STM32_PTP_TIMING_V3") == 0)
        installTimingWiring();
    else if (strcasecmp(name, "MCU_STM32_PTP_CC2") == 0)
        installCc2Wiring();
}

void QorinMCUSim::installTimingWiring()
{
    model_ = std::make_shared<mcu_sim::MCUSTM32>(false);
    QorinBarSim& bars = board_->bars();
    bars.removeObservers(QorinBarSim::bar1, timingDataRegister, this);
    bars.removeObservers(QorinBarSim::bar1, timingControlRegister, this);
    bars.addObserver(QorinBarSim::bar1, timingDataRegister, this, &QorinMCUSim::onDataWrite);
    bars.addObserver(QorinBarSim::bar1, timingControlRegister, this, &QorinMCUSim::onTimingControlWrite);
    installDataReadHandler(QorinBarSim::bar1, timingDataRegister);
}

void QorinMCUSim::installCc2Wiring()
{
    model_ = std::make_shared<mcu_sim::MCUSTM32>(true);
    QorinBarSim& bars = board_->bars();
    bars.removeObservers(cc2DataBar, cc2DataRegister, this);
    bars.removeObservers(QorinBarSim::bar1, cc2ControlRegister, this);
    bars.addObserver(cc2DataBar, cc2DataRegister, this, &QorinMCUSim::onDataWrite);
    bars.addObserver(QorinBarSim::bar1, cc2ControlRegister, this, &QorinMCUSim::onCc2ControlWrite);
    installDataReadHandler(cc2DataBar, cc2DataRegister);
}

void QorinMCUSim::installDataReadHandler(uint32_t bar, uint32_t offset)
{
    // A handler left by an earlier wiring keeps serving: it asks whichever model is current.
    board_->bars().installHandler(bar, offset, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return readData(); });
}

uint32_t QorinMCUSim::readData()
{
    if (!model_ || model_->isRxEmpty())
        return nothingToReceive;
    return model_->readByte();
}

void QorinMCUSim::onDataWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    model_->writeByte(static_cast<uint8_t>(value & 0xFF));
}

void QorinMCUSim::onTimingControlWrite(QorinBarSim& bars, uint32_t, uint32_t, uint32_t)
{
    const uint32_t control = readThrough(bars, QorinBarSim::bar1, timingControlRegister);
    const uint32_t lines = control & readThrough(bars, QorinBarSim::bar1, timingMaskRegister);
    const uint32_t changed = lines ^ lastTimingControl_;
    if ((changed & 0x40) != 0)
        model_->setBootMode(static_cast<int32_t>((lines >> 6) & 1));
    // The reset line acts on its rising edge.
    if ((lines & 0x80) != 0 && (changed & 0x80) != 0)
        model_->reset();
    lastTimingControl_ = control;
    bars.writeRegister(QorinBarSim::bar1, timingControlRegister, control, false);
}

void QorinMCUSim::onCc2ControlWrite(QorinBarSim& bars, uint32_t, uint32_t, uint32_t)
{
    const uint32_t control = readThrough(bars, QorinBarSim::bar1, cc2ControlRegister);
    const uint32_t changed = control ^ lastCc2Control_;
    if ((changed & 0x2) != 0)
        model_->setBootMode(static_cast<int32_t>((control >> 1) & 1));
    // The reset line acts when it falls to 0.
    if ((control & 0x1) == 0 && (changed & 0x1) != 0)
        model_->reset();
    lastCc2Control_ = control;
    bars.writeRegister(QorinBarSim::bar1, cc2ControlRegister, control, false);
}

} // namespace sim
