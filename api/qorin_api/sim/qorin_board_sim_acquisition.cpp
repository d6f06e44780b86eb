// Acquisition preparation, start and stop of a simulated board.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

int QorinBoardSim::prepareAcquisition()
{
    if (boardAccess().getDmaBuffer0Enabled(board()) != 0 && !acqSystem().prepareGeneration(boardNumber_))
        return ApiFailed;
    return acq_.sync();
}

int QorinBoardSim::startStateMachine()
{
    boardAccess().setDeviceStateFlag(board(), true);
    return acq_.start() == ApiSuccess ? ApiSuccess : ApiFailed;
}

int QorinBoardSim::stopStateMachine()
{
    boardAccess().setDeviceStateFlag(board(), false);
    return acq_.stop() == ApiSuccess ? ApiSuccess : ApiFailed;
}

int QorinBoardSim::startAcquisition()
{
    simulationInfo_->CANReplayIndex = 0;
    simulationInfo_->CANReplayTimeOffset = 0.0;
    if (startStateMachine() != ApiSuccess)
        return ApiFailed;
    return boolStatus(acqSystem().start(boardNumber_));
}

int QorinBoardSim::startAcquisitionAll()
{
    if (startStateMachine() != ApiSuccess)
        return ApiFailed;
    return boolStatus(acqSystem().startSynchronized());
}

int QorinBoardSim::startAcquisitionStateOnly()
{
    return startStateMachine();
}

int QorinBoardSim::stopAcquisition()
{
    if (stopStateMachine() != ApiSuccess)
        return ApiFailed;
    return boolStatus(acqSystem().stop(boardNumber_));
}

int QorinBoardSim::stopAcquisitionAll()
{
    if (stopStateMachine() != ApiSuccess)
        return ApiFailed;
    acqSystem().stopAll();
    return ApiSuccess;
}

int QorinBoardSim::stopAcquisitionStateOnly()
{
    return stopStateMachine();
}

uint32_t QorinBoardSim::getSampleCount()
{
    const auto count = static_cast<uint32_t>(acqSystem().samplesSinceStart(boardNumber_));
    const uint32_t factor = boardAccess().getSampleRateEntry(board(), 0).factor;
    return factor != 0 ? count * factor : count;
}

} // namespace sim
