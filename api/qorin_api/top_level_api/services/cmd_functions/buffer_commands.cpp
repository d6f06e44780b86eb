#include "qorin_api/top_level_api/services/cmd_functions/buffer_commands.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_state.h"
#include "qorin_api/top_level_api/services/background/avg_data_acq.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/units/result_merge.h"

using uni::log::pointee;
namespace cmd = qorin::cmd;

namespace buffer_commands {

enum class SampleQuery { available, waitAvailable, freeMem, waitFreeMem };

constexpr uint32_t kSampleCounterBar = 1;
constexpr uint32_t kSampleCounterOffset = 0x18;
constexpr int kAcqStarted = 3;

// Driver status of an available-sample or free-space query as an API result; a status that
// means "nothing there" also clears the out-value.
int queryResult(SampleQuery query, uint32_t status, int* pVal)
{
    switch (status) {
    case ApiSuccess: return 0;
    case ApiOverwrite: return query == SampleQuery::freeMem ? ERR_BUFFER_UNDERFLOW : ERR_BUFFER_OVERWRITE;
    case ApiInvalidStartPos: return ERR_BUFFER_INVALID_START_POS;
    case ApiNoAvailData:
        if (query == SampleQuery::freeMem)
            return ERR_BUFFER_NO_AVAIL_DATA;
        *pVal = 0;
        return 0;
    default:
        return query == SampleQuery::available || query == SampleQuery::freeMem ? ERR_INTERNAL_ERROR : 0;
    }
}

// Driver status of a free or commit of samples.
int releaseResult(uint32_t status)
{
    switch (status) {
    case ApiSuccess: return 0;
    case ApiOverwrite: return ERR_BUFFER_OVERWRITE;
    case ApiInvalidStartPos: return ERR_BUFFER_INVALID_START_POS;
    case ApiNoAvailData: return ERR_BUFFER_NO_AVAIL_DATA;
    case ApiExceedFreePos: return ERR_BUFFER_EXCEED_FREE_POS;
    case ApiInvalidFreePos: return ERR_BUFFER_INVALID_FREE_POS;
    default: return ERR_INTERNAL_ERROR;
    }
}

bool acquisitionRunning(int nBoardNo)
{
    const QorinDeviceRecord* record = cmd::recordOf(nBoardNo);
    return record != nullptr && isAcqRunning(*record);
}

uint64_t dividedByClock(int nBoardNo, uint64_t count)
{
    const QorinDeviceRecord* record = cmd::recordOf(nBoardNo);
    const uint32_t divider = record != nullptr ? record->m_sample_rates[0].factor.load() : 0;
    return divider != 0 ? count / divider : count;
}

template <class Scope>
int reportFailure(Scope& qorinTraceScope, int nBoardNo, int result)
{
    BackGroundAcquisitionError(nBoardNo, result);
    QN_CMD_LOG_RESULT(result);
    return result;
}

template <class Scope>
int querySamples(Scope& qorinTraceScope, SampleQuery query, int nBoardNo, int bs, int* pVal)
{
    if (cmd::boardNoOutOfRange(nBoardNo))
        return reportFailure(qorinTraceScope, nBoardNo, ERR_INVALID_BOARD_NO);
    if (pVal == nullptr)
        return reportFailure(qorinTraceScope, nBoardNo, ERR_PARAM_INVALID);
    if (!cmd::isAcqBufferAvailable(nBoardNo, bs)) {
        *pVal = 0;
        return query == SampleQuery::waitFreeMem ? cmd::dmaNotAssignedResult(nBoardNo) : 0;
    }
    if (query != SampleQuery::freeMem && !acquisitionRunning(nBoardNo)) {
        *pVal = 0;
        return 0;
    }
    auto* out = reinterpret_cast<uint32_t*>(pVal);
    uint32_t status = ApiSuccess;
    switch (query) {
    case SampleQuery::available:
        status = DevGetAvailSampleCount(nBoardNo, bs, out);
        if (status != ApiSuccess)
            QORIN_LOG_DEBUG("DevGetAvailSampleCount:  int rc = {},", static_cast<int>(status));
        break;
    case SampleQuery::waitAvailable: status = DevWaitAvailSampleCount(nBoardNo, bs, out); break;
    case SampleQuery::freeMem: status = DevGetBufferFreeMem(nBoardNo, bs, out); break;
    case SampleQuery::waitFreeMem: status = DevWaitBufferFreeMem(nBoardNo, bs, out); break;
    }
    const int result = queryResult(query, status, pVal);
    if (result > 0 && query != SampleQuery::freeMem)
        return reportFailure(qorinTraceScope, nBoardNo, result);
    return result;
}

// The raw 32-bit sample counter of the board while its acquisition is started.
int getSampleCountfromHW(int boardno, uint32_t& raw)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    raw = 0;
    if (GetAcqState(boardno) != kAcqStarted)
        return WARNING_DAQ_NOT_STARTED;
    if (DevRegisterRead(cmd::deviceHandleOf(boardno), kSampleCounterBar, kSampleCounterOffset, &raw) != ApiSuccess) {
        raw = 0;
        return ERR_INTERNAL_ERROR;
    }
    if (raw == 0xFFFFFFFF)
        QORIN_LOG_ERROR("Fishy raw sample count :  uint32 scnt = 0x{:08X},", raw);
    return 0;
}

int HandleFreeSamplesCallback(int boardno, int samplestofree)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int samplestofree = {},", boardno, samplestofree);
    BackgroundTaskRecord& task = cmd::boardOf(boardno)->getBackgroundTask();
    const BackgroundTaskRecord::FreeSamplesHandler handler = task.freeSamplesHandler();
    if (handler == nullptr)
        return 0;
    int result = handler(samplestofree, task.handlerContext);
    QN_CMD_LOG_RESULT(result);
    if (allChannelsFinished(static_cast<const AVGDATAACQ*>(task.handlerContext))) {
        if (task.finishing == nullptr) {
            result = combineResult(result, ERR_INTERNAL_ERROR);
            QN_CMD_LOG_RESULT(result);
        } else {
            const int finished = task.finishing(task.finishingData, 1, task.handlerContext, handler, task.completion,
                                                task.completionData);
            QN_CMD_LOG_RESULT(finished);
            result = combineResult(result, finished);
        }
    }
    if (!task.otherBoards().empty()) {
        if (otherBoardsIdle(task.otherBoards())) {
            task.setOtherBoards({});
        } else {
            const int pumped = pumpOtherBoards(task.otherBoards(), true);
            QN_CMD_LOG_RESULT(pumped);
            result = combineResult(result, pumped);
        }
    }
    return result;
}

#define QN_BUFFER_GET_PATTERN " int nBoardNo = {}, int bs = {}, int* pVal = {},"
#define QN_BUFFER_SET_PATTERN " int nBoardNo = {}, int bs = {}, int nVal = {},"

// Buffer geometry: no driver, no log line.
template <class T, class Read>
int bufferGeometry(int nBoardNo, int bs, T* pVal, bool checkBoard, Read read)
{
    if (checkBoard && cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    if (!cmd::isAcqBufferAvailable(nBoardNo, bs)) {
        *pVal = 0;
        return cmd::dmaNotAssignedResult(nBoardNo);
    }
    QorinBoard* board = cmd::boardOf(nBoardNo);
    *pVal = static_cast<T>(read(*board, *board->getAcqBuffers().at(static_cast<size_t>(bs))));
    return 0;
}

int boardMemory(int nBoardNo, int bs, int* pVal, bool freeMemory)
{
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    *pVal = 0;
    uint32_t value = 0;
    const uint32_t status = freeMemory ? DevGetBoardFreeMem(nBoardNo, bs, &value) : DevGetBoardMemSize(nBoardNo, bs, &value);
    if (status != ApiSuccess)
        return ERR_INVALID_IOCTL;
    *pVal = static_cast<int>(value);
    return 0;
}

int currentPosition(int nBoardNo, int bs, int64_t* pVal)
{
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    if (!cmd::isAcqBufferAvailable(nBoardNo, bs)) {
        *pVal = 0;
        return cmd::dmaNotAssignedResult(nBoardNo);
    }
    uint64_t position = 0;
    const uint32_t status = DevGetCurrentStartPos(cmd::deviceHandleOf(nBoardNo), bs, &position);
    *pVal = static_cast<int64_t>(position);
    return status == ApiOverwrite ? ERR_BUFFER_OVERWRITE : 0;
}

// The running count divided by the clock factor; the narrow form keeps the low 32 bits.
template <class Scope, class T>
int runningSampleCount(Scope& qorinTraceScope, int nBoardNo, int bs, T* pVal)
{
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    uint64_t count = 0;
    const int result = ::updateSampleCount(nBoardNo, bs, &count);
    *pVal = static_cast<T>(dividedByClock(nBoardNo, count));
    QN_CMD_LOG_RESULT(result);
    return result;
}

} // namespace buffer_commands

using namespace buffer_commands;

int CmdGetNumAvailableSamples(int nBoardNo, int bs, int* pVal)
{
    QORIN_TRACE_SCOPE(4, QN_BUFFER_GET_PATTERN, nBoardNo, bs, pointee(pVal));
    return querySamples(qorinTraceScope, SampleQuery::available, nBoardNo, bs, pVal);
}

int CmdWaitNumAvailableSamples(int nBoardNo, int bs, int* pVal)
{
    QORIN_TRACE_SCOPE(4, QN_BUFFER_GET_PATTERN, nBoardNo, bs, pointee(pVal));
    return querySamples(qorinTraceScope, SampleQuery::waitAvailable, nBoardNo, bs, pVal);
}

int CmdGetBufferAvailFreeMem(int nBoardNo, int bs, int* pVal)
{
    QORIN_TRACE_SCOPE(4, QN_BUFFER_GET_PATTERN, nBoardNo, bs, pointee(pVal));
    return querySamples(qorinTraceScope, SampleQuery::freeMem, nBoardNo, bs, pVal);
}

int CmdGetBufferWaitAvailFreeMem(int nBoardNo, int bs, int* pVal)
{
    QORIN_TRACE_SCOPE(4, QN_BUFFER_GET_PATTERN, nBoardNo, bs, pointee(pVal));
    return querySamples(qorinTraceScope, SampleQuery::waitFreeMem, nBoardNo, bs, pVal);
}

int CmdSetFreeSamples(int nBoardNo, int bs, int nVal, bool lockHeld)
{
    QORIN_TRACE_SCOPE(4, QN_BUFFER_SET_PATTERN, nBoardNo, bs, nVal);
    if (cmd::boardNoOutOfRange(nBoardNo))
        return reportFailure(qorinTraceScope, nBoardNo, ERR_INVALID_BOARD_NO);
    int result = 0;
    if (lockHeld) {
        result = HandleFreeSamplesCallback(nBoardNo, nVal);
        QN_CMD_LOG_RESULT(result);
    }
    if (!cmd::isAcqBufferAvailable(nBoardNo, bs) || nVal == 0)
        return 0;
    // A negative count would reach the driver as a free of some four billion samples.
    if (nVal < 0) {
        QN_CMD_LOG_RESULT(ERR_PARAM_INVALID);
        return ERR_PARAM_INVALID;
    }
    if (acquisitionRunning(nBoardNo)) {
        const int released =
            releaseResult(DevSetFreeSampleCount(cmd::deviceHandleOf(nBoardNo), bs, static_cast<uint32_t>(nVal)));
        if (released != 0) {
            QN_CMD_LOG_RESULT(released);
            return released;
        }
    }
    if (result > 0) {
        QN_CMD_LOG_RESULT(result);
        return result;
    }
    if (cmd::boardOf(nBoardNo)->consumeSampleBudget(nVal))
        updateSampleCount(nBoardNo, bs, nullptr);
    return result;
}

int pumpOtherBoards(const std::vector<int>& vOtherBoards, bool bLocked)
{
    QORIN_TRACE_SCOPE(4, " vector<int> vOtherBoards = {{...}},");
    int result = 0;
    // A copy: a release may end a board's task, which edits the lists.
    const std::vector<int> boards = vOtherBoards;
    for (const int board : boards) {
        int available = 0;
        int counted = cmd::dispatchBoardCheck(board, true);
        if (counted == 0)
            counted = CmdGetNumAvailableSamples(board, 0, &available);
        QN_CMD_LOG_RESULT(counted);
        result = combineResult(result, counted);
        if (counted != 0)
            continue;
        const int released = CmdSetFreeSamples(board, 0, available, bLocked);
        QN_CMD_LOG_RESULT(released);
        result = combineResult(result, released);
    }
    return result;
}

int CmdSetBufferCommitSamples(int nBoardNo, int bs, int nVal)
{
    QORIN_TRACE_SCOPE(4, QN_BUFFER_SET_PATTERN, nBoardNo, bs, nVal);
    if (cmd::boardNoOutOfRange(nBoardNo)) {
        QN_CMD_LOG_RESULT(ERR_INVALID_BOARD_NO);
        return ERR_INVALID_BOARD_NO;
    }
    if (!cmd::isAcqBufferAvailable(nBoardNo, bs))
        return 0;
    if (nVal > 0) {
        const int committed = releaseResult(DevGetBufferCommitSamples(nBoardNo, bs, static_cast<uint32_t>(nVal)));
        if (committed != 0) {
            QN_CMD_LOG_RESULT(committed);
            return committed;
        }
    }
    updateSampleCount(nBoardNo, bs, nullptr);
    return 0;
}

int updateSampleCount(int nBoardNo, int bs, uint64_t* out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard* board = cmd::boardOf(nBoardNo);
    const uint64_t stored = board->getSampleCount(bs);
    uint32_t raw = 0;
    const int step = getSampleCountfromHW(nBoardNo, raw);
    uint64_t value = 0;
    if (step == WARNING_DAQ_NOT_STARTED) {
        board->setSampleCount(bs, 0);
    } else if (step == 0) {
        uint64_t high = stored;
        if (raw < static_cast<uint32_t>(stored))
            high += uint64_t {1} << 32; // the counter wrapped since the stored count
        value = board->raiseSampleCount(bs, (high & 0xFFFFFFFF00000000ULL) | raw);
    } else {
        QN_CMD_LOG_RESULT(step);
        return step;
    }
    board->reloadFreeSampleBudget();
    if (out != nullptr)
        *out = value;
    return 0;
}

int CmdGetBufferCurSampleCount(int nBoardNo, int bs, int* pVal)
{
    QORIN_TRACE_SCOPE(4, QN_BUFFER_GET_PATTERN, nBoardNo, bs, pointee(pVal));
    return runningSampleCount(qorinTraceScope, nBoardNo, bs, pVal);
}

int CmdGetBufferCurSampleCount64(int nBoardNo, int bs, uint64_t* pVal64)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int bs = {}, uint64* pVal64 = {},", nBoardNo, bs, pointee(pVal64));
    return runningSampleCount(qorinTraceScope, nBoardNo, bs, pVal64);
}

int CmdGetBufferBlockSize(int nBoardNo, int bs, int* pVal)
{
    return bufferGeometry(nBoardNo, bs, pVal, false, [](QorinBoard&, IfAcqBuffer& b) { return b.getBlockSize(); });
}

int CmdGetBufferBlockCount(int nBoardNo, int bs, int* pVal)
{
    return bufferGeometry(nBoardNo, bs, pVal, false, [](QorinBoard&, IfAcqBuffer& b) { return b.getBlockCount(); });
}

int CmdGetBufferTotalMemSize(int nBoardNo, int bs, int* pVal)
{
    return bufferGeometry(nBoardNo, bs, pVal, true, [](QorinBoard&, IfAcqBuffer& b) { return b.size(); });
}

int CmdGetBufferOneScanSize(int nBoardNo, int bs, int* pVal)
{
    return bufferGeometry(nBoardNo, bs, pVal, false,
                          [bs](QorinBoard& board, IfAcqBuffer&) { return board.getScanDescriptorSize(bs); });
}

int CmdGetBufferOneBlockSize(int nBoardNo, int, int* pVal)
{
    const int result = bufferGeometry(nBoardNo, 0, pVal, true,
                                      [](QorinBoard& board, IfAcqBuffer&) { return board.getScanDescriptorSize(0); });
    return result == 0 ? WARNING_FUNCTION_DEPRECATED : result;
}

int CmdSetBufferBlockSize(int nBoardNo, int bs, int nVal)
{
    return cmd::boardOf(nBoardNo)->setBlockSize(bs, nVal) ? 0 : static_cast<int>(ERR_SET_VALUE);
}

int CmdSetBufferBlockCount(int nBoardNo, int bs, int nVal)
{
    return cmd::boardOf(nBoardNo)->setBlockCount(bs, nVal) ? 0 : static_cast<int>(ERR_SET_VALUE);
}

int CmdGetBufferStartPointer(int nBoardNo, int bs, int64_t* pVal)
{
    return bufferGeometry(nBoardNo, bs, pVal, true, [](QorinBoard&, IfAcqBuffer& b) {
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(b.data()));
    });
}

int CmdGetBufferEndPointer(int nBoardNo, int bs, int64_t* pVal)
{
    return bufferGeometry(nBoardNo, bs, pVal, true, [](QorinBoard&, IfAcqBuffer& b) {
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(b.data()) + b.size());
    });
}

int CmdGetBufferActSamplePos(int nBoardNo, int bs, int64_t* pVal)
{
    return currentPosition(nBoardNo, bs, pVal);
}

int CmdGetBufferWriteSamplePos(int nBoardNo, int bs, int64_t* pVal)
{
    return currentPosition(nBoardNo, bs, pVal);
}

int CmdGetBoardMemSize(int nBoardNo, int bs, int* pVal)
{
    return boardMemory(nBoardNo, bs, pVal, false);
}

int CmdGetFreeBoardMemSize(int nBoardNo, int bs, int* pVal)
{
    return boardMemory(nBoardNo, bs, pVal, true);
}

int CmdGetNumSamplesInBoardMem(int nBoardNo, int bs, int* pVal)
{
    const uint32_t scanSize = cmd::boardOf(nBoardNo)->getScanDescriptorSize(bs);
    if (pVal == nullptr)
        return ERR_PARAM_INVALID;
    *pVal = 0;
    if (cmd::boardNoOutOfRange(nBoardNo))
        return ERR_INVALID_IOCTL;
    // A buffer without a scan description has no sample size to divide by.
    if (scanSize == 0)
        return cmd::dmaNotAssignedResult(nBoardNo);
    uint32_t memory = 0;
    uint32_t freeMemory = 0;
    if (DevGetBoardMemSize(nBoardNo, bs, &memory) != ApiSuccess ||
        DevGetBoardFreeMem(nBoardNo, bs, &freeMemory) != ApiSuccess)
        return ERR_INVALID_IOCTL;
    *pVal = static_cast<int>((memory - freeMemory) / scanSize);
    return 0;
}
