// The I2C requests of the device functions.
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

// Passes I2C selection and byte transfers to the simulated board that route() finds, and returns
// its status, or ApiFailed if there is none.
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

// The extra board number skips route(), and like a number without a simulation it gives an empty
// list, so a caller can't tell either from an empty bus.
QorinI2CSim::DeviceList QorinSystemSim::i2cDevicesOnBus(int board, uint32_t selection)
{
    QorinBoardSim* sim = board == extraBoardNumber ? nullptr : route(board);
    return sim ? sim->i2c().devicesOnBus(selection) : QorinI2CSim::DeviceList {};
}

} // namespace sim
