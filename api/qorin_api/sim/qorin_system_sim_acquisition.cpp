// Acquisition preparation, start and stop across the simulated boards: a master or a board
// in timing mode starts its synced followers with it.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

namespace {
// Prepares, starts and stops acquisition on the simulated boards. Each request first resolves its
// board with route(), and a board number without a simulation is answered with ApiSuccess and no
// action. A board that is a master or in timing mode is handled by a pass over boundBoards(),
// which also drives the boards waiting for an external trigger; another board acts alone. A
// board's sync role is stored in acqSystem_ before its simulation is started.
constexpr uint32_t masterRole = 0;
constexpr uint32_t followerRole = 1;

bool waitsForTrigger(int board)
{
    return boardAccess().getExternalTrigger(board) != ExternalTriggerFalse;
}
} // namespace

uint32_t QorinSystemSim::prepareAcquisition(int board)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        return ApiSuccess;
    // Scan descriptors go first because the digital generators are built by walking the board's
    // scan descriptor entries.
    if (!updateScanDescriptors(board) || !configureGenerators(board))
        return ApiFailed;
    return sim->prepareAcquisition() == ApiSuccess ? ApiSuccess : ApiFailed;
}

bool QorinSystemSim::isCoordinated(int board)
{
    IfBoardAccess& access = boardAccess();
    return access.getOperationMode(board) == OperationModeMaster || access.isBoardInTimingMode(board);
}

uint32_t QorinSystemSim::startAcquisition(int board)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        return ApiSuccess;
    if (isCoordinated(board))
        return startCoordinated(board);
    // A board with an external trigger is not started by its own request; startCoordinated()
    // starts it along with a coordinated board.
    if (waitsForTrigger(board))
        return ApiSuccess;
    acqSystem_->setSyncRole(static_cast<uint32_t>(board), followerRole);
    return sim->startAcquisition() == ApiSuccess ? ApiSuccess : ApiFailed;
}

uint32_t QorinSystemSim::startCoordinated(int board)
{
    int64_t startTime = 0;
    for (QorinBoardSim* participant : boundBoards()) {
        if (participant->acq().getState() != QorinAcqSM::Synced)
            continue;
        const auto number = static_cast<int>(participant->boardNumber());
        // With board 0 requested and untriggered, board 1 triggered and board 2 untriggered, all
        // Synced, board 0 becomes master and starts fully, board 1 becomes follower and gets a
        // state-only start, and board 2 is left alone.
        if (waitsForTrigger(number)) {
            acqSystem_->setSyncRole(participant->boardNumber(), followerRole);
            if (number == board)
                continue;
            if (participant->startAcquisitionStateOnly() != ApiSuccess)
                return ApiFailed;
            writeStartTime(board, startTime);
        } else if (number == board) {
            acqSystem_->setSyncRole(participant->boardNumber(), masterRole);
            if (participant->startAcquisitionAll() != ApiSuccess)
                return ApiFailed;
            startTime = writeStartTimeNow(board);
        }
    }
    return ApiSuccess;
}

uint32_t QorinSystemSim::stopAcquisition(int board)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        return ApiSuccess;
    if (isCoordinated(board))
        return stopCoordinated(board);
    if (waitsForTrigger(board))
        return ApiSuccess;
    return sim->stopAcquisition() == ApiSuccess ? ApiSuccess : ApiFailed;
}

uint32_t QorinSystemSim::stopCoordinated(int board)
{
    for (QorinBoardSim* participant : boundBoards()) {
        if (participant->acq().getState() == QorinAcqSM::Idle)
            continue;
        const auto number = static_cast<int>(participant->boardNumber());
        uint32_t status = ApiSuccess;
        // A requested board that waits for a trigger matches neither case, so it is passed over
        // with status still ApiSuccess.
        if (!waitsForTrigger(number) && number == board)
            status = participant->stopAcquisitionAll();
        else if (waitsForTrigger(number) && number != board)
            status = participant->stopAcquisitionStateOnly();
        if (status != ApiSuccess)
            return ApiFailed;
    }
    return ApiSuccess;
}

} // namespace sim
