// The CAN and UART channel requests, routed by board number to the simulated boards.
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

uint32_t QorinSystemSim::configureCanChannel(int board, int channel, const QorinCanChannelSettings& settings)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->configureCanChannel(channel, settings) : ApiFailed;
}

uint32_t QorinSystemSim::configureUartChannel(int board, int channel, const UartChannelRecord& record)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->configureUartChannel(channel, record) : ApiFailed;
}

uint32_t QorinSystemSim::startCanChannel(int board, int channel)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->startCanChannel(channel) : ApiFailed;
}

uint32_t QorinSystemSim::stopCanChannel(int board, int channel)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->stopCanChannel(channel) : ApiFailed;
}

uint32_t QorinSystemSim::startUartChannel(int board, int channel)
{
    QorinBoardSim* sim = route(board);
    return sim ? sim->startUartChannel(channel) : ApiFailed;
}

std::shared_ptr<IfQorinCANSim> QorinSystemSim::getCANSim(int board)
{
    if (board == extraBoardNumber)
        return {};
    QorinBoardSim* sim = route(board);
    return sim ? sim->getCANSim() : nullptr;
}

} // namespace sim
