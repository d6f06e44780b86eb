#include "qorin_api/sim/dio_bus/dio_bus_con4_register_sim.h"

#include "qorin_api/sim/qorin_bar_sim.h"

namespace sim {

void DioBusCon4RegisterSim::attach(QorinBarSim& bars)
{
    if (bars.isValidOffset(QorinBarSim::bar1, busRegister))
        bars.addObserver(QorinBarSim::bar1, busRegister, this, &DioBusCon4RegisterSim::onBusWrite);
}

void DioBusCon4RegisterSim::onBusWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value)
{
    bars.writeRegister(bar, offset, value ^ 1u, false);
}

} // namespace sim
