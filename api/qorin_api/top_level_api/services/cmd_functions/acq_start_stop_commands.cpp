#include "qorin_api/top_level_api/services/cmd_functions/acq_start_stop_commands.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/fpga_linear_scaling.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

using uni::log::CommandIdName;
namespace cmd = qorin::cmd;

namespace acq_start_stop {

constexpr int kAllChannels = 100000;

// The dispatch's board tests, for callers that come without them.
int boardCheck(int nBoardNo)
{
    const int32_t count = visibleBoardCount();
    if (count < 1)
        return ERR_BOARD_NOT_FOUND;
    if (nBoardNo < 0 || nBoardNo >= count)
        return ERR_INVALID_BOARD_NO;
    if (deviceTable().records.at(static_cast<size_t>(nBoardNo)).m_opened == 0)
        return ERR_BOARD_NOT_OPEN;
    return 0;
}

bool hasSamples(const QorinBoard& board)
{
    return board.hasScanDescriptor(0) && board.getScanDescriptorSize(0) != 0;
}

// The device layer's start is needed for simulated boards and for a board with a stream.
bool needsDeviceStart(const QorinBoard& board)
{
    return isSimulatedBoard(board.getBoardNo()) || hasSamples(board) || board.hasScanDescriptor(1);
}

// Samples of a board whose DMA buffer is enabled but not set up (no buffer update since the
// open) would have nowhere to go.
bool samplesUndeliverable(int nBoardNo, const QorinBoard& board)
{
    return hasSamples(board) && cmd::dmaNotAssignedResult(nBoardNo) == ERROR_DMA_NOT_ASSIGNED &&
           !cmd::isAcqBufferAvailable(nBoardNo, 0);
}

} // namespace acq_start_stop

using namespace acq_start_stop;

int CmdStartAcq(int nBoardNo, int nCommandId, int nVal)
{
    QorinBoard* board = cmd::boardOf(nBoardNo);
    QORIN_TRACE_SCOPE(4, QN_CMD_BOARD_COMMAND_VALUE, nBoardNo, CommandIdName {nCommandId}, nVal);
    QORIN_LOG_FUNC_CALL();
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (const int check = boardCheck(nBoardNo); check != 0)
        return check;
    if (isAcqRunning(*board->getDeviceRecord())) {
        QN_CMD_LOG_RESULT(ERR_DAQ_ALREADY_STARTED);
        return ERR_DAQ_ALREADY_STARTED;
    }
    if (samplesUndeliverable(nBoardNo, *board)) {
        QN_CMD_LOG_RESULT(ERROR_DMA_NOT_ASSIGNED);
        return ERROR_DMA_NOT_ASSIGNED;
    }

    for (int stream = 0; stream < 2; ++stream)
        if (board->hasScanDescriptor(stream))
            cmd::checkDmaBufferSetup(nBoardNo, stream);
    board->resetSampleCount(0, 0);
    board->resetSampleCount(1, 0);
    const std::shared_ptr<can::CANBackendProxy> can = board->getCANBackend();
    can->resetTimeReference();
    if (can->needsTimeReference())
        can->loadTimeReference();
    SetCalData(nBoardNo, kAllChannels);

    const auto backend = board->getBackends() != nullptr ? board->getStartStopAcq() : nullptr;
    if (backend == nullptr)
        return ERR_INTERNAL_ERROR;
    const int result = backend->startAcquisition(nBoardNo);
    QN_CMD_LOG_RESULT(result);
    if (result > 0)
        return result;

    // Marked acquiring only once the device runs: a failed start leaves the board stopped.
    if (needsDeviceStart(*board) && DevAcqStart(board->getDeviceHandle()) != ApiSuccess) {
        QN_CMD_LOG_RESULT(ERR_DAQ_CANNOT_START);
        QN_CMD_LOG_RESULT(backend->stopAcquisition(nBoardNo));
        setAcqRunning(*board->getDeviceRecord(), false);
        return ERR_DAQ_CANNOT_START;
    }
    setAcqRunning(*board->getDeviceRecord(), true);
    // A healthy outcome, logged with the commands.
    QORIN_LOG(5, uni::log::RecordLevel::info, "StartAcq executed");
    return result;
}

int CmdStopAcq(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    if (const int check = boardCheck(nBoardNo); check != 0)
        return check;
    QorinBoard* board = cmd::boardOf(nBoardNo);
    if (!isAcqRunning(*board->getDeviceRecord()))
        return WARNING_DAQ_NOT_STARTED;
    setAcqRunning(*board->getDeviceRecord(), false);

    const auto backend = board->getBackends() != nullptr ? board->getStartStopAcq() : nullptr;
    if (backend == nullptr)
        return ERR_INTERNAL_ERROR;
    const int result = backend->stopAcquisition(nBoardNo);
    QN_CMD_LOG_RESULT(result);
    if (result > 0)
        return result;

    if (board->getBackgroundTask().freeSamplesHandler() != nullptr)
        BackGroundAcquisitionError(nBoardNo, WARNING_BACKGROUNDACQ_DAQ_STOP);
    board->getCANBackend()->resetTimeReference();
    if (auto* teds = dynamic_cast<teds::TEDSHWAccessCommon*>(board->getBackends()->getTedsHWAccess().get()))
        teds->clearPageChecksums();
    QORIN_LOG(5, uni::log::RecordLevel::info, "StopAcq executed");
    return 0;
}
