// The I2C requests of the device functions, and the 1-Wire devices placed on analog channels.
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"
#include "qorin_api/sim/teds_sim/snx_teds.h"

namespace sim {

uint32_t QorinSystemSim::i2cSelect(int board, uint32_t selection, uint32_t flag)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->i2cSelect(selection, flag) : ApiFailed;
}

uint32_t QorinSystemSim::i2cReadByte(int board, bool start, bool stop, uint8_t* data)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->i2cReadByte(start, stop, data) : ApiFailed;
}

uint32_t QorinSystemSim::i2cWriteByte(int board, bool start, bool stop, uint8_t data)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->i2cWriteByte(start, stop, data) : ApiFailed;
}

QorinI2CSim::DeviceList QorinSystemSim::i2cDevicesOnBus(int board, uint32_t selection)
{
    QorinBoardSim* sim = board == extraBoardNumber ? nullptr : route(board);
    return sim ? sim->i2c().devicesOnBus(selection) : QorinI2CSim::DeviceList {};
}

uint32_t QorinSystemSim::setOneWireDevice(int board, int channel, const std::string& name)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr || channel < 0)
        return ApiFailed;
    std::shared_ptr<IfOWDevice> device;
    if (!name.empty()) {
        device = createSnxAdapterDevice(name);
        if (!device)
            return ApiFailed;
    }
    const QorinI2CSim::OneWireChannel found = sim->i2c().findOneWireChannel(static_cast<uint32_t>(channel));
    if (!found.bridge)
        return ApiFailed;
    found.bridge->setDevice(static_cast<uint8_t>(found.bridgeChannel), device);
    return ApiSuccess;
}

} // namespace sim
