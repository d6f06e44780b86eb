#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_steps.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/acq/acq_state.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_updaters.h"
#include "qorin_api/units/configurable_sleep.h"

#include <cstring>

namespace qorin::start_stop {
namespace {

using acq_clk::logResult;

constexpr uint32_t kAcqResetRegister = 0x08;
constexpr uint32_t kAcqResetBit = 0x100;
constexpr uint32_t kStateBits = 0x07000000;
constexpr uint32_t kRouteField = 0x7F;
constexpr uint32_t kRouteHigh = 0x0C;
constexpr uint32_t kRouteGlitchFilter = 0x40;
constexpr int kForcePolls = 100;

QorinBoard& boardAt(int board)
{
    return *QorinBoardMgr::instance()->getBoard(board);
}

void* handleOf(int board)
{
    return boardAt(board).getDeviceRecord()->DrvHandle;
}

int refuse(int code)
{
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));
    return code;
}

void pulseAcqReset(int board)
{
    logResult(BoardRegisterWriteBitPattern(board, 1, kAcqResetRegister, kAcqResetBit, "10", 2));
}

} // namespace

std::optional<int> checkBoard(int board)
{
    const QorinBoardMgr* manager = QorinBoardMgr::instance();
    const int count = manager->getBoardCount();
    if (count < 1)
        return refuse(ERR_BOARD_NOT_FOUND);
    if (board < 0 || board >= count)
        return refuse(ERR_INVALID_BOARD_NO);
    const QorinBoard& object = *manager->getBoard(board);
    if (!object.isOpen())
        return refuse(ERR_BOARD_NOT_OPEN);
    if (object.getBoardType() == TAT_CTRL)
        return ERR_NONE;
    return std::nullopt;
}

AcqStoredSettings& storedSettings(int board)
{
    return boardAt(board).getDeviceRecord()->m_acq;
}

float storedSampleRate(int board)
{
    return boardAt(board).getDeviceRecord()->m_sample_rates.at(0).rate;
}

bool isLowOrHigh(uint32_t source)
{
    return source == 240 || source == 241;
}

bool isInTimingMode(int board)
{
    const std::shared_ptr<QorinBoardBackends> backends = boardAt(board).getBackends();
    const auto timing = backends != nullptr ? backends->getUpdateTiming() : nullptr;
    return timing != nullptr && timing->isBoardInTimingMode(board);
}

int readHardwareState(int board)
{
    uint32_t nRegValue = 0;
    if (DevRegisterRead(handleOf(board), 1, kAcqCtrlRegister, &nRegValue) != ApiSuccess)
        return -1;
    QORIN_LOG_DEBUG(" uint32 nRegValue = 0x{:08X},", nRegValue);
    switch ((nRegValue & kStateBits) >> 24) {
    case 0:
    case 4:
        return kStateIdle;
    case 1:
        return kStateSynced;
    case 3:
        return kStateRunning;
    default:
        return -1;
    }
}

int readState(int board)
{
    return GetAcqState(static_cast<unsigned>(board));
}

int resetIfBusy(int board)
{
    const int eAcqState = readState(board);
    if (eAcqState == kStateIdle)
        return ERR_NONE;
    QORIN_LOG_WARNING("Board not Idle before start");
    QORIN_LOG_DEBUG(" int eAcqState = {},", eAcqState);
    pulseAcqReset(board);
    if (readState(board) != kStateIdle) {
        QORIN_LOG_ERROR("Board not Idle - could not be reset");
        return ERROR_ACQUISITION_BOARD_NOT_IDLE;
    }
    return WARNING_ACQUISITION_ACQRESET;
}

StartHead beginStart(int board)
{
    if (const auto answer = checkBoard(board))
        return {true, *answer};
    const int reset = resetIfBusy(board);
    if (reset > 0)
        return {true, reset};
    if (const int result = startStopUpdaters().ParamUpdateAcqStartCount(board); result != 0) {
        logResult(result);
        return {true, result};
    }
    if (const int result = BoardRegisterWriteBitPattern(board, 1, kAcqCtrlRegister, kStartBit, "1", 0); result != 0) {
        logResult(result);
        return {true, result};
    }
    return {false, reset};
}

bool prepareStop(int board)
{
    if (DevPrepareAcqStop(handleOf(board)) == ApiSuccess)
        return true;
    logResult(ERR_INTERNAL_ERROR);
    return false;
}

int setForcedBit(int board, const char* action, uint32_t clearOnSet)
{
    void* handle = handleOf(board);
    uint32_t value = 0;
    if (DevRegisterRead(handle, 1, kAcqCtrlRegister, &value) != ApiSuccess)
        return ERR_GET_VALUE;
    if (std::strcmp(action, "SET") == 0)
        value = (value & ~clearOnSet) | kForcedBit;
    else if (std::strcmp(action, "RELASE") == 0)
        value &= ~kForcedBit;
    else
        return ERR_INTERNAL_ERROR;
    return DevRegisterWrite(handle, 1, kAcqCtrlRegister, value) == ApiSuccess ? ERR_NONE : ERR_SET_VALUE;
}

void forceRunning(int board, uint32_t clearOnSet)
{
    logResult(setForcedBit(board, "SET", clearOnSet));
    bool running = false;
    for (int poll = 0; poll < kForcePolls && !running; ++poll) {
        configurableSleep(10);
        running = readState(board) == kStateRunning;
    }
    if (!running)
        QORIN_LOG_WARNING("Forced Bit SET: FAILED [ACQUISITION State \"RUNNING\" in Synced Mode not reached]");
    logResult(setForcedBit(board, "RELASE", clearOnSet));
}

int switchRouteHigh(int board, size_t route, unsigned shift)
{
    void* handle = handleOf(board);
    uint32_t value = 0;
    if (DevRegisterRead(handle, 1, kSigRouteRegister, &value) != ApiSuccess)
        return refuse(ERR_INTERNAL_ERROR);
    const uint32_t field = storedSettings(board).SigRoute.at(route).GlitchFilt != 0 ? kRouteHigh | kRouteGlitchFilter
                                                                                     : kRouteHigh;
    value = (value & ~(kRouteField << shift)) | (field << shift);
    if (DevRegisterWrite(handle, 1, kSigRouteRegister, value) != ApiSuccess)
        return refuse(ERR_INTERNAL_ERROR);
    return ERR_NONE;
}

void restoreRoute(int board, uint32_t routeId)
{
    logResult(startStopUpdaters().updateRegisters(board, routeId));
}

void clearStartBit(int board)
{
    logResult(BoardRegisterWriteBitPattern(board, 1, kAcqCtrlRegister, kStartBit, "0", 0));
}

int finishStop(int board, int polls)
{
    int eAcqState = -1;
    for (int poll = 0; poll < polls; ++poll) {
        configurableSleep(1);
        eAcqState = readState(board);
        if (eAcqState == kStateIdle)
            return DevFinishAcqStop(handleOf(board)) == ApiSuccess ? ERR_NONE : refuse(ERR_INTERNAL_ERROR);
    }
    configurableSleep(1);
    QORIN_LOG_WARNING("Board not Idle after stop");
    QORIN_LOG_DEBUG(" int eAcqState = {},", eAcqState);
    pulseAcqReset(board);
    return DevFinishAcqStop(handleOf(board)) == ApiSuccess ? WARNING_ACQUISITION_ACQRESET : refuse(ERR_INTERNAL_ERROR);
}

} // namespace qorin::start_stop
