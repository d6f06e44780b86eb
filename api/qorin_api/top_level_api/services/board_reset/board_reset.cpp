/*
 * Resets a board's settings to their defaults and, in the full reset, carries them to the
 * hardware. ResetBoard first stops what runs, lets ResetBoardLogical write the acquisition and
 * channel defaults, and only then issues the update commands. Step results share one convention: 0
 * is success, a positive value an error and a negative one a warning, and a failing step is mostly
 * logged and folded into the answer while later steps still run. The defaults-only flag of a
 * board, switched by DefaultsOnlyGuard and read in _ResetChannelsBoard, keeps the digital outputs
 * and the polling out of a logical reset.
 */
#include "qorin_api/top_level_api/services/board_reset/board_reset.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/parameters/acq/acq_defaults.h"
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"
#include "qorin_api/top_level_api/services/board_reset/channel_reset.h"
#include "qorin_api/top_level_api/services/bus_reset/bus_reset_steps.h"
#include "qorin_api/top_level_api/services/cmd_functions/dio_led_timing_commands.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/update_ai/channel_update_loop.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"
#include "uni/api_support/conversion.h"

#include <array>

namespace board_reset_detail {

constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateParamAcqTiming = 30;
constexpr int kCmdBufferAvailNoSample = 0x25;
constexpr int kCmdBufferFreeNoSample = 0x27;
constexpr int kCmdDiscretStateClear = 81;
constexpr int kCmdBufferBlockSize = 0x102;
constexpr int kCmdBufferBlockCount = 0x107;
constexpr int kAllChannels = 100000;
constexpr int kFlushBlockSize = 1000;
constexpr int kFlushBlockCount = 200;
constexpr uint32_t kFlushWaitMs = 50;
constexpr uint32_t kPulseWaitMs = 10;
constexpr uint32_t kPulseSerialLimit = 0xCE23024F;

struct AcqItem {
    const char* szItem;
    const char* value;
};
// Written in this order by clearOutADCByPass, which stops at the first item that answers an error.
constexpr std::array<AcqItem, 4> kFlushAcqItems {{
    {acqprop::OperationMode, "Slave"},
    {acqprop::ExtClk, "False"},
    {acqprop::ExtTrigger, "False"},
    {acqprop::SampleRate, "50000"},
}};

// Warnings are negative and do not count: 7 is an error, 0 and -400000 are not.
bool isError(int result)
{
    return result > 0;
}

using ResetOne = int (*)(int, int);

// Channels 0 .. count - 1 of one type, the count read anew before every channel.
template <class Scope>
int resetChannels(Scope& qorinTraceScope, int nBoardNo, int32_t QorinChannelCounts::*count, ResetOne reset,
                  int total)
{
    // The loop has no condition of its own because the record and its count are checked inside.
    // With a count of 3, channels 0, 1 and 2 are reset and the loop ends at 3; a count of 0 or a
    // missing record resets nothing and returns the total passed in.
    for (int channel = 0;; ++channel) {
        const QorinDeviceRecord* record = deviceRecord(nBoardNo);
        if (record == nullptr || channel >= record->m_channel_counts.*count)
            break;
        // A channel that fails does not end the loop, so the channels after it still get their
        // defaults.
        const int result = reset(nBoardNo, channel);
        logNonZero(qorinTraceScope, result);
        total = combineResult(total, result);
    }
    return total;
}

// Logs the result of a step and merges it into the running total. The step has already run when
// this is called, so an earlier error in the total never skips it.
template <class Scope>
int folded(Scope& qorinTraceScope, int total, int result)
{
    logNonZero(qorinTraceScope, result);
    return combineResult(total, result);
}

} // namespace board_reset_detail

using namespace board_reset_detail;

// Keeps the state that setDefaultsOnly returns, so that the destructor can put exactly that state
// back.
DefaultsOnlyGuard::DefaultsOnlyGuard(int nBoardNo) : board_(nBoardNo), previous_(setDefaultsOnly(nBoardNo, true))
{
}

// Restores the earlier state instead of plain false: when an inner guard for the same board ends,
// the flag stays true for the outer one.
DefaultsOnlyGuard::~DefaultsOnlyGuard()
{
    setDefaultsOnly(board_, previous_);
}

// A board without backends, or whose backends have no polling, has nothing to stop and answers
// ERR_NONE.
int _ResetPolling(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    const auto backends = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackends();
    const auto polling = backends != nullptr ? backends->getPolling() : nullptr;
    return polling != nullptr ? polling->stopPolling() : ERR_NONE;
}

int _ResetChannelsBoard(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoardMgr::instance();
    // Comes before the first channel is touched, so an unavailable board keeps all its channel
    // settings. Any nonzero answer ends the reset here, a warning included.
    if (const int available = CheckBoardNoAvailable(nBoardNo); available != ERR_NONE) {
        logNonZero(qorinTraceScope, available);
        return available;
    }
    // Read once, so the digital clear and the polling stop below follow the same decision.
    const bool settingsOnly = isDefaultsOnly(nBoardNo);
    int total = ERR_NONE;
    total = resetChannels(qorinTraceScope, nBoardNo, &QorinChannelCounts::ai, &_ResetChannelAI, total);
    total = resetChannels(qorinTraceScope, nBoardNo, &QorinChannelCounts::aref, &_ResetChannelARef, total);
    total = resetChannels(qorinTraceScope, nBoardNo, &QorinChannelCounts::cnt, &_ResetChannelCNT, total);
    total = resetChannels(qorinTraceScope, nBoardNo, &QorinChannelCounts::boardCnt, &_ResetChannelBDCNT, total);
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    // One command covers all channels and runs before the single digital channels get their
    // defaults. It is skipped on a board without digital features and under a DefaultsOnlyGuard.
    if (!settingsOnly && record != nullptr && record->m_channel_counts.dioFeatures != 0)
        total = folded(qorinTraceScope, total, CmdDiscretStateClear(nBoardNo, kCmdDiscretStateClear, kAllChannels, true));
    total = resetChannels(qorinTraceScope, nBoardNo, &QorinChannelCounts::dio, &_ResetChannelDI, total);
    total = resetChannels(qorinTraceScope, nBoardNo, &QorinChannelCounts::can, &_ResetChannelCAN, total);
    total = resetChannels(qorinTraceScope, nBoardNo, &QorinChannelCounts::canfd, &_ResetChannelCANFD, total);
    // Channel 0 is reset without looking at the channel count. On a board whose document defines
    // no UART, the channel reset finds nothing and answers ERR_NONE, so the call does no harm to
    // the total.
    total = folded(qorinTraceScope, total, _ResetChannelUART(nBoardNo, 0));
    if (!settingsOnly)
        total = folded(qorinTraceScope, total, _ResetPolling(nBoardNo));
    return total;
}

// Runs all three steps whatever they answer and returns the first error among them, or 0. Answers
// of -5, 0 and 7 give 7; answers of 3, 7 and 0 give 3.
int ResetBoardLogical(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    const int acqDefaults = ResetAcqPropDefaults(nBoardNo);
    logNonZero(qorinTraceScope, acqDefaults);
    // A warning is dropped here, so that the comparisons with ERR_NONE below see only real errors.
    int result = acqDefaults < 0 ? ERR_NONE : acqDefaults;
    const int acqCtrl = SetDefaultAcqCtrl(nBoardNo);
    logNonZero(qorinTraceScope, acqCtrl);
    if (isError(acqCtrl) && !isError(acqDefaults))
        result = acqCtrl;
    const int channels = _ResetChannelsBoard(nBoardNo);
    logNonZero(qorinTraceScope, channels);
    if (isError(channels) && result == ERR_NONE)
        result = channels;
    // Set only after a reset without errors; after a failed one this function leaves the flag as
    // it was.
    if (result == ERR_NONE) {
        if (QorinDeviceRecord* record = deviceRecord(nBoardNo))
            record->m_config_valid = 1;
    }
    return result;
}

// The stop command is sent only while the record says an acquisition runs. The buses are closed in
// either case, also after a failed stop, and both results enter the answer.
int CloseAllAcq(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    int total = ERR_NONE;
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record != nullptr && record->m_acq_running != 0)
        total = folded(qorinTraceScope, total, InternalSetParam_i32(nBoardNo, kCmdStopAcquisition, 0, true));
    return combineResult(total, closeBoardBuses(nBoardNo));
}

// Acts on a single board type and always answers ERR_NONE; failures of its steps show up only in
// the log.
int executeBoardSpecificResetCode(int boardno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardno);
    if (board->getBoardType() != TAT_PELTRA)
        return ERR_NONE;
    uint32_t serial = 0;
    // Only a serial number that parses and lies above the limit skips the pulse. One equal to the
    // limit, or one that cannot be parsed, still gets it.
    if (uni::parseHexOrDecimal32(board->getBaseSerialNumber(), serial, 0) && serial > kPulseSerialLimit)
        return ERR_NONE;
    logNonZero(qorinTraceScope, deselectChannels(boardno, 0xE0, 1));
    logNonZero(qorinTraceScope, deselectChannels(boardno, 0xE2, 1));
    // Drives the level low, high and low again, holding each for 10 ms, so the sequence takes at
    // least about 30 ms and ends low.
    for (const int level : {0, 1, 0}) {
        logNonZero(qorinTraceScope, Set_TCA6408_Data(boardno, 0x40, 1, level));
        configurableSleep(kPulseWaitMs);
    }
    return ERR_NONE;
}

// Borrows the board for a short acquisition: saves the configuration, sets up its own, starts,
// throws the samples away, stops and restores. It answers the outcome of the flush itself.
int clearOutADCByPass(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    // Without analog inputs there is nothing to flush, and the configuration need not be saved.
    if (record == nullptr || record->m_channel_counts.ai == 0)
        return ERR_NONE;
    _mBoardConfig saved;
    // Leaving here is fine because nothing has been changed yet. Past this point the function must
    // not return before popBoardConfig, or the board would keep the settings of the flush.
    if (const int pushed = PushBoardConfig(saved, nBoardNo); isError(pushed)) {
        logNonZero(qorinTraceScope, pushed);
        return pushed;
    }
    int result = ERR_NONE;
    // Logs a code, folds it into result and hands it back, so a caller can branch on this one step
    // while later checks of result see any earlier error.
    auto step = [&](int code) {
        logNonZero(qorinTraceScope, code);
        result = combineResultFirstError(result, code);
        return code;
    };
    const std::string target = "BoardId" + std::to_string(nBoardNo);
    bool setUp = true;
    for (const AcqItem& item : kFlushAcqItems) {
        if (isError(step(InternalSetParamStruct_str(target + "/AcqProp", item.szItem, item.value)))) {
            QORIN_LOG_DEBUG("Failed to setup AcquisitionProp:  const char* sMap[i].szItem = '{}' ({}),", item.szItem,
                            static_cast<const void*>(item.szItem));
            // Skips the channel and buffer setup below; the error now in result also keeps the
            // updates and the start from running.
            setUp = false;
            break;
        }
    }
    if (setUp && !isError(step(InternalSetParamStruct_str(target + "/AIAll", channelpropai::aiused, "True")))) {
        step(InternalSetParam_i32(nBoardNo, kCmdBufferBlockSize, kFlushBlockSize, true));
        step(InternalSetParam_i32(nBoardNo, kCmdBufferBlockCount, kFlushBlockCount, true));
    }
    configurableSleep(kFlushWaitMs);
    if (!isError(result))
        step(InternalSetParam_i32(nBoardNo, kCmdUpdateParamAll, 0, true));
    // Logged but not passed to step, so a failure here neither stops the flush nor changes its
    // answer.
    logNonZero(qorinTraceScope, clearChannelUpdateAI(nBoardNo));
    if (!isError(result))
        step(InternalSetParam_i32(nBoardNo, kCmdUpdateParamAll, 0, true));
    configurableSleep(kFlushWaitMs);
    if (!isError(result)) {
        if (!isError(step(InternalSetParam_i32(nBoardNo, kCmdStartAcquisition, 0, true)))) {
            // Lets samples gather: at 50000 Hz, 50 ms is about 2500 sample periods.
            configurableSleep(kFlushWaitMs);
            int available = 0;
            // Frees exactly the number just read, and only if reading it worked, since available
            // would otherwise not hold a count from the board.
            if (!isError(step(InternalGetParam_i32(nBoardNo, kCmdBufferAvailNoSample, &available))))
                step(InternalSetParam_i32(nBoardNo, kCmdBufferFreeNoSample, available, true));
            // Sent whether or not the samples could be read and freed, because the acquisition is
            // running by now and has to end before the restore.
            step(InternalSetParam_i32(nBoardNo, kCmdStopAcquisition, 0, true));
        } else {
            // A start that failed half way leaves the board marked acquiring, which would refuse
            // the restore below and leave the flush's settings on the board.
            logNonZero(qorinTraceScope, InternalSetParam_i32(nBoardNo, kCmdStopAcquisition, 0, true));
        }
    }
    configurableSleep(kFlushWaitMs);
    // The buffer geometry goes back too: the flush set its own.
    popBoardConfig(saved, nBoardNo, kPopRestoreBlocks | kPopUpdateChannels);
    return result;
}

// The order matters: the acquisition and the buses are closed before settings change, and the
// update commands come after the defaults are written and after the optional flush has restored
// the configuration.
int ResetBoard(int nBoardNo, bool bClearOutADCByPass)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, bool bClearOutADCByPass = {},", nBoardNo, bClearOutADCByPass);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    int total = folded(qorinTraceScope, ERR_NONE, CloseAllAcq(nBoardNo));
    total = folded(qorinTraceScope, total, ResetBoardLogical(nBoardNo));
    // Both refreshes follow the logical reset, so they work on a board that already has its
    // default settings.
    board->updateTriggerLevelDefaults();
    board->updateSharedChannelTables();
    if (bClearOutADCByPass)
        total = folded(qorinTraceScope, total, clearOutADCByPass(nBoardNo));
    total = folded(qorinTraceScope, total, InitGPSReceiver(nBoardNo));
    total = folded(qorinTraceScope, total, InternalSetParam_i32(nBoardNo, kCmdUpdateParamAll, 0, true));
    total = folded(qorinTraceScope, total, InternalSetParam_i32(nBoardNo, kCmdUpdateParamAcqTiming, 0, true));
    // The return value is ignored because it is always ERR_NONE.
    executeBoardSpecificResetCode(nBoardNo);
    return total;
}

namespace board_reset_detail {

// Resets boards 0 to count - 1 and goes on after a failure. Results of 0, 7 and 9 give 7, while
// the 9 appears only in the log; warnings are logged but never returned.
int forEveryBoard(int (*reset)(int))
{
    QORIN_TRACE_SCOPE(4, "");
    int first = ERR_NONE;
    for (int board = 0; board < deviceTable().count; ++board) {
        const int result = reset(board);
        logNonZero(qorinTraceScope, result);
        if (isError(result) && first == ERR_NONE)
            first = result;
    }
    return first;
}

} // namespace board_reset_detail

int ResetAllBoards()
{
    return forEveryBoard([](int board) { return ResetBoard(board, true); });
}

int ResetAllBoardsLogical()
{
    return forEveryBoard(&ResetBoardLogical);
}
