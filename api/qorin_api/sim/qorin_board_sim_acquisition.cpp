// Acquisition preparation, start and stop of a simulated board.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

uint32_t QorinBoardSim::prepareAcquisition()
{
    if (boardAccess().getDmaBuffer0Enabled(board()) != 0 && !acqSystem().prepareGeneration(boardNumber_))
        return ApiFailed;
    return acq_.sync();
}

uint32_t QorinBoardSim::startStateMachine()
{
    boardAccess().setDeviceStateFlag(board(), true);
    return acq_.start() == ApiSuccess ? ApiSuccess : ApiFailed;
}

uint32_t QorinBoardSim::stopStateMachine()
{
    boardAccess().setDeviceStateFlag(board(), false);
    return acq_.stop() == ApiSuccess ? ApiSuccess : ApiFailed;
}

uint32_t QorinBoardSim::startAcquisition()
{
    simulationInfo_->CANReplayIndex = 0;
    simulationInfo_->CANReplayTimeOffset = 0.0;
    if (startStateMachine() != ApiSuccess)
        return ApiFailed;
    return boolStatus(acqSystem().start(boardNumber_));
}

uint32_t QorinBoardSim::startAcquisitionAll()
{
    if (startStateMachine() != ApiSuccess)
        return ApiFailed;
    return boolStatus(acqSystem().startSynchronized());
}

uint32_t QorinBoardSim::startAcquisitionStateOnly()
{
    return startStateMachine();
}

uint32_t QorinBoardSim::stopAcquisition()
{
    if (stopStateMachine() != ApiSuccess)
        return ApiFailed;
    return boolStatus(acqSystem().stop(boardNumber_));
}

uint32_t QorinBoardSim::stopAcquisitionAll()
{
    if (stopStateMachine() != ApiSuccess)
        return ApiFailed;
    acqSystem().stopAll();
    return ApiSuccess;
}

uint32_t QorinBoardSim::stopAcquisitionStateOnly()
{
    return stopStateMachine();
}

uint32_t QorinBoardSim::getSampleCount()
{
    const uint64_t count = acqSystem().samplesSinceStart(boardNumber_);
    const uint32_t factor = boardAccess().getSampleRateEntry(board(), 0).factor;
    // The register's 32 bits wrap like the board's counter; the library counts the wraps.
    return static_cast<uint32_t>(factor != 0 ? count * factor : count);
}

} // namespace sim
