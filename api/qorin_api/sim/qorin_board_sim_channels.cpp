// The CAN and UART channel operations of a simulated board.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

namespace {
constexpr uint64_t nanosecondsPerSecond = 1000000000;
} // namespace

uint32_t QorinBoardSim::configureCanChannel(int channel, const QorinCanChannelSettings& settings)
{
    return boolStatus(can_ && can_->setChannelConfig(channel, settings));
}

uint32_t QorinBoardSim::startCanChannel(int channel)
{
    if (!can_ || simulationInfo_ == nullptr || !can_->startChannel(channel))
        return ApiFailed;
    simulationInfo_->CANReplayIndex = 0;
    double sinceStart = 0.0;
    if (boardAccess().getDeviceStateFlag(board()))
        sinceStart = static_cast<double>(elapsedTime(nanosecondsPerSecond)) / nanosecondsPerSecond;
    simulationInfo_->CANReplayTimeOffset = sinceStart;
    canReplayTime_ = sinceStart;
    return ApiSuccess;
}

uint32_t QorinBoardSim::stopCanChannel(int channel)
{
    return boolStatus(can_ && can_->stopChannel(channel));
}

uint32_t QorinBoardSim::applyCanSimBehaviour(uint64_t selector, const std::vector<SimBehaviourItem>& items)
{
    // The CAN-FD model applies the items to the whole board; the channel is passed on as is.
    if (can_)
        can_->applySettings(static_cast<int>(selector & 0xFFFFFFFFU), items);
    return 0;
}

uint32_t QorinBoardSim::configureUartChannel(int channel, const UartChannelRecord& record)
{
    return boolStatus(uart_.configure(channel, record));
}

uint32_t QorinBoardSim::startUartChannel(int channel)
{
    if (!uart_.startChannel(channel))
        return ApiFailed;
    if (simulationInfo_ != nullptr) {
        simulationInfo_->UARTReplayPosition = 0;
        simulationInfo_->UARTReplayTimeOffset = 1;
    }
    return ApiSuccess;
}

uint32_t QorinBoardSim::stopUartChannel(int channel)
{
    return boolStatus(uart_.stopChannel(channel));
}

} // namespace sim
