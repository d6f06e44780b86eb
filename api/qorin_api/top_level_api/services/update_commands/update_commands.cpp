#include "qorin_api/top_level_api/services/update_commands/update_commands.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/fpga_linear_scaling.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq_sample_rate.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_can.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/units/result_merge.h"

#include <array>
#include <span>

namespace update_commands_detail {

constexpr int kTargetIndexAll = 100000;

// The first error stays; until one occurs, the latest warning stands.
int foldFirstError(int result, int step)
{
    return result > 0 || step == 0 ? result : step;
}

bool acqSettingsDue(const QorinDeviceRecord& record)
{
    return apiRuntimeSettings().forceUpdateAcq || record.m_acq.AcqSettingsChanged == 1;
}

// ERR_BOARD_NOT_FOUND past board 128, ERR_COMMAND_NOT_ALLOWED while the board acquires, else 0.
int acquisitionRefusal(int nBoardNo)
{
    if (qorin::cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return qorin::cmd::recordOf(nBoardNo)->m_acq_running != 0 ? static_cast<int>(ERR_COMMAND_NOT_ALLOWED) : 0;
}

} // namespace update_commands_detail

using namespace update_commands_detail;

// Every command writes its entry and "Call" lines at once and one failure line per failing step.
#define QN_UPDATE_COMMAND_FRAME()                                                                          \
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nCommandId = {}, int nVal = {},", nBoardNo, nCommandId, nVal); \
    QORIN_LOG_FUNC_CALL()

namespace update_commands_detail {

// Issues the codes in order through the dispatch, each with its failure line.
template <class Fold>
int issueCodes(int nBoardNo, std::span<const int> codes, int value, bool apiLocked, IntSetDispatch dispatch, Fold fold)
{
    int result = 0;
    for (const int code : codes) {
        const int step = dispatch(nBoardNo, code, value, apiLocked);
        QN_CMD_LOG_RESULT(step);
        result = fold(result, step);
    }
    return result;
}

} // namespace update_commands_detail


int CmdUpdateParamAll(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch)
{
    QN_UPDATE_COMMAND_FRAME();
    if (qorin::cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    struct Step {
        int code;
        int value;
    };
    constexpr std::array<Step, 4> kSteps = {{{65, 0}, {83, kTargetIndexAll}, {18, 0}, {17, 0}}};
    int result = 0;
    for (const Step& s : kSteps) {
        const int step = dispatch(nBoardNo, s.code, s.value, apiLocked);
        QN_CMD_LOG_RESULT(step);
        result = combineResult(result, step);
    }
    // Results unused.
    SetCalData(nBoardNo, kTargetIndexAll);
    SetThresholdTriggerALLDAC(nBoardNo);
    return result;
}

int CmdUpdateParamAcqAll(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch)
{
    QN_UPDATE_COMMAND_FRAME();
    if (qorin::cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    constexpr std::array<int, 6> kCodes = {19, 20, 21, 22, 54, 55};
    return issueCodes(nBoardNo, kCodes, 0, apiLocked, dispatch, foldFirstError);
}

int CmdUpdateParamChnAll(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch)
{
    QN_UPDATE_COMMAND_FRAME();
    if (qorin::cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    constexpr std::array<int, 8> kCodes = {23, 51, 24, 25, 26, 27, 35, 82};
    return issueCodes(nBoardNo, kCodes, kTargetIndexAll, apiLocked, dispatch, combineResult);
}

int CmdUpdateParamAcq(int nBoardNo, int nCommandId, int nVal, bool apiLocked, IntSetDispatch dispatch)
{
    QN_UPDATE_COMMAND_FRAME();
    if (const int refused = acquisitionRefusal(nBoardNo); refused != 0)
        return refused;
    const QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    int result = 0;
    const auto step = [&](int stepResult) {
        QN_CMD_LOG_RESULT(stepResult);
        result = foldFirstError(result, stepResult);
    };
    const bool due = acqSettingsDue(*record);
    if (due)
        step(ParamUpdateAcq(nBoardNo).updateRegisters(SIGROUTE_GROUP_ACQ));
    step(dispatch(nBoardNo, 20, 0, apiLocked));
    if (due) {
        step(ParamUpdateAcqExtFilter(nBoardNo));
        step(updateClockPath(nBoardNo));
        step(ParamUpdateAcqAdcCon(nBoardNo));
    }
    step(dispatch(nBoardNo, 66, 0, apiLocked));
    return result;
}

int CmdUpdateParamMux(int nBoardNo, int nCommandId, int nVal)
{
    QN_UPDATE_COMMAND_FRAME();
    const QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (!apiRuntimeSettings().forceUpdateMux && record->m_acq.SigRouteChanged != 1)
        return 0;
    ParamUpdateAcq updater(nBoardNo);
    int result = 0;
    for (const int pass : {updater.updateRegisters(SIGROUTE_GROUP_MUX), updater.updateRegisters(sigroute::kIrigIo),
                           updater.updateBoardTypeSpecific()}) {
        QN_CMD_LOG_RESULT(pass);
        result = foldFirstError(result, pass);
    }
    return result;
}

int CmdUpdateParamIntsig(int nBoardNo, int nCommandId, int nVal)
{
    QN_UPDATE_COMMAND_FRAME();
    if (qorin::cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const int code = static_cast<uint16_t>(nCommandId);
    if (code != 21 && code != 22)
        return 0;
    QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    if (record->m_acq.intSigChanged(code == 21 ? 0 : 1) != 1)
        return 0;
    const int result = ParamUpdateAcq(nBoardNo).updateRegisters(code == 21 ? sigroute::kIntSig0 : sigroute::kIntSig1);
    QN_CMD_LOG_RESULT(result);
    return result;
}

int CmdUpdateParamAcqSampleRate(int nBoardNo, int nCommandId, int nVal, bool)
{
    QN_UPDATE_COMMAND_FRAME();
    if (const int refused = acquisitionRefusal(nBoardNo); refused != 0)
        return refused;
    if (!acqSettingsDue(*qorin::cmd::recordOf(nBoardNo)))
        return 0;
    const int result = updateClockPath(nBoardNo);
    QN_CMD_LOG_RESULT(result);
    return result;
}

int CmdUpdateParamAcqBuffer(int nBoardNo, int nCommandId, int nVal, bool)
{
    QN_UPDATE_COMMAND_FRAME();
    if (qorin::cmd::boardNoOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinBoard* board = qorin::cmd::boardOf(nBoardNo);
    const auto dma = board->getBackends() != nullptr ? board->getDmaConfig() : nullptr;
    if (dma == nullptr)
        return ERR_INTERNAL_ERROR;
    const QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    if (record->m_acq_running != 0)
        return ERR_COMMAND_NOT_ALLOWED;
    if (record->m_acq.AcqProp.DMABuffer0Enabled != 0)
        return dma->initDma();
    dma->closeDma();
    return 0;
}

int CmdUpdateParamAcqSigRoute(int nBoardNo, int nCommandId, int nVal)
{
    QN_UPDATE_COMMAND_FRAME();
    const int result = ParamUpdateAcq(nBoardNo).updateRegisters(SIGROUTE_GROUP_ACQ);
    QN_CMD_LOG_RESULT(result);
    return result;
}

int CmdUpdateParamTiming(int nBoardNo, int nCommandId, int nVal)
{
    QN_UPDATE_COMMAND_FRAME();
    const auto backends = qorin::cmd::boardOf(nBoardNo)->getBackends();
    const auto timing = backends != nullptr ? backends->getUpdateTiming() : nullptr;
    if (timing == nullptr)
        return ERR_INTERNAL_ERROR;
    const int result = timing->updateHardware(nBoardNo);
    QN_CMD_LOG_RESULT(result);
    return result;
}

int CmdUpdateParamCAN(int nBoardNo, int nCommandId, int nVal)
{
    QN_UPDATE_COMMAND_FRAME();
    return ParamUpdateChannelCAN(nBoardNo, nVal);
}

int CmdUpdateParamCANFD(int nBoardNo, int nCommandId, int nVal)
{
    QN_UPDATE_COMMAND_FRAME();
    return ParamUpdateChannelCANFD(nBoardNo, nVal);
}
