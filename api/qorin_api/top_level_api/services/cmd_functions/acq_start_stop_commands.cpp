#include "qorin_api/top_level_api/services/cmd_functions/acq_start_stop_commands.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/fpga_linear_scaling.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <algorithm>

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

// Whether one of the first count channels (as many as the board has) is in use.
template <class Channels, class InUse>
bool anyInUse(const Channels& channels, int32_t count, InUse inUse)
{
    const auto end = channels.begin() + std::clamp<int32_t>(count, 0, static_cast<int32_t>(channels.size()));
    return std::any_of(channels.begin(), end, inUse);
}

bool anySampledChannelUsed(const QorinDeviceRecord& record)
{
    const QorinChannelCounts& counts = record.m_channel_counts;
    const auto used = [](const auto& channel) { return channel.used != 0; };
    return anyInUse(record.m_ai_channels, counts.ai, [](const auto& channel) { return channel.Used != 0; })
           || anyInUse(record.m_counter_channels, counts.cnt, used)
           || anyInUse(record.m_board_counters, counts.boardCnt, used) || anyInUse(record.m_di_channels, counts.dio, used);
}

bool anyUartChannelUsed(const QorinDeviceRecord& record)
{
    return anyInUse(record.m_uart_channels, record.m_channel_counts.uart,
                    [](const auto& channel) { return channel.words[QorinUartChannelBlock::kUsed] != 0; });
}

// A CAN board's frames are read only while its acquisition runs, and its channels may be put
// in use and started during it.
bool hasCanChannels(const QorinDeviceRecord& record)
{
    return record.m_channel_counts.can > 0 || record.m_channel_counts.canfd > 0;
}

bool drivesClock(const QorinDeviceRecord& record)
{
    const auto mode = static_cast<int>(record.m_acq.AcqProp.OperationMode);
    return mode == OperationModeMaster || mode == OperationModeTiming;
}

// A board without a stream and without a channel in use would acquire nothing; but a CAN board
// starts for the channels to come, and a master or timing board gives the clock to the boards
// that follow it, before or after they start.
bool nothingToAcquire(const QorinBoard& board)
{
    const QorinDeviceRecord& record = *board.getDeviceRecord();
    return board.getScanDescriptorSize(0) == 0 && board.getScanDescriptorSize(1) == 0 && !hasCanChannels(record)
           && !anySampledChannelUsed(record) && !anyUartChannelUsed(record) && !drivesClock(record);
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
    if (nothingToAcquire(*board)) {
        QN_CMD_LOG_RESULT(ERR_DAQ_CHANNEL_NOT_ASSIGNED);
        return ERR_DAQ_CHANNEL_NOT_ASSIGNED;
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
