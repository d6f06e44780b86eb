/*
 * Brings each board of a run from its channel settings to a complete acquisition set-up, with a
 * buffer layout derived from the times of its test steps. setupAcquisition leads: it enables the
 * channels, writes the common properties and then the list's own through ExecuteRules, and only
 * then has CalcBlockSizeBlockCount work out the blocks, which depend on the scan size and sample
 * rate those settings leave behind. Failures are recorded in the steps' states, and the other
 * boards go on. Both public set-up paths leave block size and sample rate in the list's blockMap.
 * Positive result codes are errors; other nonzero codes are only logged.
 */
#pragma once

// The executor's acquisition set-up of a run and the writing of setting lists. Included only by
// self_meas_executor.cpp, which instantiates the template.

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_executor.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <string>
#include <vector>

namespace self_meas {

// The tolerated refusals: a reference value out of its limits, and a mixed input type on the
// board's other channels while they are switched one after the other.
inline bool toleratedRuleError(int code, int32_t kind)
{
    // The reference limits are tolerated for every kind of setting, the input type only for AIAll.
    // A refused input type in a setting of another kind ends the rule list.
    return code == ERROR_AREF_VALUE_TO_HIGH || code == ERROR_AREF_VALUE_TO_LOW ||
           (kind == AIAll && code == ERROR_AI_INPUTTYPE_NOT_VALID);
}

} // namespace self_meas

// Stops at the first error that is not tolerated. Settings written before it stay on the board;
// nothing is rolled back.
template <class T>
int SelfMeasExecutor<T>::ExecuteRules(int boardno, int chnno, const HWChecksAITestSetupRuleList& rulelist,
                                      hwupdateneeded_tag& hwupdateneeded)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int boardno = %d,", boardno),
                      ::uni::log::intItem(" int chnno = %d,", chnno),
                      ::uni::log::RecordItem {" HWChecksAITestSetupRuleList rulelist = {...},"},
                      ::uni::log::RecordItem {" hwupdateneeded_tag hwupdateneeded = {...},"});
    for (const SelfMeasSetting& setting : rulelist) {
        // Comes before the test for unused values, so a setting of unknown kind fails the list
        // even if its value would have been skipped. The update flags are handed over for skipped
        // settings too.
        const std::string target = self_meas::settingTarget(boardno, chnno, setting, hwupdateneeded);
        if (target.empty())
            return ERR_INTERNAL_ERROR;
        // A search within the text: a value that merely contains the marker is skipped as well.
        if (setting.value.find("PARAM_NOT_USED") != std::string::npos)
            continue;
        const int result = InternalSetParamStruct_str(target, setting.item, setting.value);
        logNonZero(qorinTraceScope, result);
        // A tolerated refusal is logged and the next setting follows, so a result of 0 does not
        // prove that each value was accepted.
        if (result > 0 && !self_meas::toleratedRuleError(result, setting.kind))
            return result;
    }
    return 0;
}

// The update flags are dropped on return. That is enough here because setupAcquisition updates the
// whole acquisition of the board once its buffers are set.
template <class T>
int SelfMeasExecutor<T>::SetupExpliciteAcqProps(hwctestvec_t& testvec, int boardno)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" hwctestvec_t testvec = {...},"},
                      ::uni::log::intItem(" int boardno = %d,", boardno));
    hwupdateneeded_tag flags;
    const int result = ExecuteRules(boardno, 0, testvec.getBoardSettings(boardno, 0), flags);
    logNonZero(qorinTraceScope, result);
    return result > 0 ? result : 0;
}

// Writes the two outputs and the blockMap entry only on success. Each failure marks the board's
// steps eTR_SetupError and gives a nonzero code. Call it after the acquisition properties are
// written, since it reads the sample rate back from the board.
template <class T>
int SelfMeasExecutor<T>::CalcBlockSizeBlockCount(hwctestvec_t& testvec, int boardno, uint32_t scanSize,
                                                 int* pblocksize, int* pblockcount)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" hwctestvec_t testvec = {...},"},
                      ::uni::log::intItem(" int boardno = %d,", boardno),
                      (::uni::log::IntPointerItem {" int* pblocksize = %d (0x%p),", " int* pblocksize = %s (0x%p),",
                                                   pblocksize}),
                      (::uni::log::IntPointerItem {" int* pblockcount = %d (0x%p),",
                                                   " int* pblockcount = %s (0x%p),", pblockcount}));
    const std::string tgtB = self_meas::boardTarget(boardno, "/AcqProp");
    const auto failBoard = [&](int code) {
        testvec.setBoardState(boardno, eTR_SetupError);
        return code;
    };
    const auto logTarget = [&](const char* text) {
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, text,
                       (::uni::log::TextItem {" std::string tgtB = '%s',", tgtB}));
    };
    // A start value above any expected time. It is a power of two and exact as a float, so the
    // comparison for equality further down reliably tells that no time replaced it.
    constexpr float kNoTime = 2147483648.0F;
    Scalar lo {kNoTime, self_meas::kMilliseconds};
    Scalar hi {0.0F, self_meas::kMilliseconds};
    for (const T* test : testvec.findBoardTests(boardno)) {
        if (test->operation != Meas)
            continue;
        // Pre-time and measuring time go into the same two extremes, because one block layout must
        // serve both windows of every measuring step. Steps with 20/100 ms and 5/200 ms give lo =
        // 5 ms and hi = 200 ms.
        for (const Scalar time : {test->preTime, test->measTime}) {
            const Scalar x = time.convertTo(self_meas::kMilliseconds);
            if (x < lo)
                lo = x;
            if (hi < x)
                hi = x;
        }
    }
    // True when the board has no measuring step, or when no time is above zero. Without a usable
    // span there is nothing to derive blocks from.
    if (lo.value == kNoTime || hi.value == 0.0F) {
        QORIN_LOG_DEBUG("No PreMeas, or MeasTime given");
        return failBoard(ERR_INTERNAL_ERROR);
    }
    std::string Buf;
    const int read = InternalGetParamStruct_str(tgtB, acqprop::SampleRate, Buf);
    QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "HardwareChecks SampleRate: ",
                   (::uni::log::TextItem {" std::string Buf = '%s',", Buf}));
    // Only a positive code ends the calculation here; after a warning the text is still used and
    // has to pass the parser.
    if (read > 0) {
        logNonZero(qorinTraceScope, read);
        logTarget("Failed retrieving Samplerate for Board");
        return failBoard(read);
    }
    float sampleRate = 0.0F;
    if (!self_meas::parseWholeFloat(Buf, sampleRate)) {
        logTarget("Failed retrieving Samplerate for Board");
        return failBoard(ERR_INTERNAL_ERROR);
    }
    self_meas::AcqBlockGeometry geometry;
    if (!self_meas::computeAcqBlockGeometry(lo, hi, sampleRate, scanSize, geometry)) {
        logTarget("Error calculating Acq-Buffer for ");
        return failBoard(ERR_INTERNAL_ERROR);
    }
    *pblocksize = geometry.blockSize;
    *pblockcount = geometry.blockCount;
    // Kept per board beside the outputs, together with the sample rate the blocks were calculated
    // for.
    testvec.blockMap[boardno] = {geometry.blockSize, sampleRate};
    return 0;
}

// The steps within one board build on each other and must keep their order. A failure of the board
// marks all its steps and moves on to the next board; a failure of one channel marks that
// channel's steps and the board continues. The return value is 0 either way, so the outcome is in
// the states.
template <class T>
int SelfMeasExecutor<T>::setupAcquisition(hwctestvec_t& testvec, const std::vector<int>& boardvec, bool bResetBoards)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" hwctestvec_t testvec = {...},"},
                      ::uni::log::RecordItem {" std::vector<int> boardvec = {...},"});
    const auto boardLine = [&](const char* text, int n) {
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, text, ::uni::log::intItem(" int boardno = %d,", n));
    };
    // A command's error marks what failed; a warning is only logged.
    const auto command = [&](int n, int code, int value) {
        const int result = InternalSetParam_i32(n, code, value, true);
        logNonZero(qorinTraceScope, result);
        return result > 0 ? result : 0;
    };
    for (const int n : boardvec) {
        const auto tests = testvec.findBoardTests(n);
        if (tests.empty())
            continue;
        const auto failBoard = [&] { testvec.setBoardState(n, eTR_SetupError); };
        // The reset comes first because the settings below must follow it. Without bResetBoards
        // the command is not sent at all.
        if (bResetBoards && command(n, self_meas::kCmdResetBoard, 0) != 0) {
            failBoard();
            continue;
        }
        // Several steps can share a channel; each channel is listed once, in the order of its
        // first step, so it is enabled and updated once.
        std::vector<int32_t> channels;
        for (const T* test : tests)
            if (std::find(channels.begin(), channels.end(), test->channel) == channels.end())
                channels.push_back(test->channel);
        for (const int32_t c : channels) {
            const std::string tgtC = self_meas::boardTarget(n, "/AI") + std::to_string(c);
            const int used = InternalSetParamStruct_str(tgtC, channelpropai::aiused, "True");
            logNonZero(qorinTraceScope, used);
            if (used > 0) {
                QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Failed to activate Channel ",
                               (::uni::log::TextItem {" std::string tgtC = '%s',", tgtC}));
                testvec.setChannelState(n, c, eTR_SetupError);
            }
        }
        // A separate loop, so that all channels have been switched on before the first one is
        // updated. Channels that could not be switched on are updated as well.
        for (const int32_t c : channels)
            if (command(n, self_meas::kCmdUpdateParamAi, c) != 0) {
                boardLine("Updating Hardware on Board failed ", n);
                testvec.setChannelState(n, c, eTR_SetupError);
            }
        if (const int implicit = SetupImplicitAcqProps(testvec, n); implicit > 0) {
            logNonZero(qorinTraceScope, implicit);
            boardLine("Updating Hardware on Board failed ", n);
            failBoard();
            continue;
        }
        // Written after the common properties, so where both set the same property the list's own
        // setting is the one that stays.
        if (const int explicitProps = SetupExpliciteAcqProps(testvec, n); explicitProps > 0) {
            logNonZero(qorinTraceScope, explicitProps);
            boardLine("Updating Hardware on Board failed ", n);
            failBoard();
            continue;
        }
        QorinBoard* board = QorinBoardMgr::instance()->getBoard(n);
        // Must follow the channel and acquisition settings and precede the size query; otherwise
        // the block calculation could work with the scan size of an earlier set-up.
        board->updateScanDescriptor(0);
        const uint32_t scanSize = board->getScanDescriptorSize(0);
        int blocksize = 0;
        int blockcount = 0;
        if (const int calc = CalcBlockSizeBlockCount(testvec, n, scanSize, &blocksize, &blockcount); calc != 0) {
            logNonZero(qorinTraceScope, calc);
            boardLine("Blocksize calculation on Board failed ", n);
            failBoard();
            continue;
        }
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "HardwareChecks: BlockSize",
                       ::uni::log::intItem(" int blocksize = %d,", blocksize));
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "HardwareChecks: BlockCount",
                       ::uni::log::intItem(" int blockcount = %d,", blockcount));
        // The block count is sent only if the block size was accepted. Both must be in place
        // before the update below.
        if (command(n, self_meas::kCmdBufferBlockSize, blocksize) != 0 ||
            command(n, self_meas::kCmdBufferBlockCount, blockcount) != 0) {
            failBoard();
            continue;
        }
        // The closing step for the board: properties and buffer sizes are complete by now and are
        // passed on together.
        if (command(n, self_meas::kCmdUpdateParamAcqAll, 0) != 0) {
            boardLine("Board is prone to blue-scree the system, as Update ACQ failed. Removing Test for ", n);
            failBoard();
        }
    }
    return 0;
}

// Only reads from these boards, since their acquisition belongs to the client: block size and
// sample rate are taken as found, not calculated. Read errors are logged and mark no step.
template <class T>
int SelfMeasExecutor<T>::setupAvgAdminAppBoards(hwctestvec_t& testlist, const std::vector<int>& appboards_vec)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" HWChecksAITestList testlist = {...},"},
                      ::uni::log::RecordItem {" vector<int> appboards_vec = {...},"});
    for (const int b : appboards_vec) {
        int blockSize = 0;
        logNonZero(qorinTraceScope, InternalGetParam_i32(b, self_meas::kCmdBufferBlockSize, &blockSize));
        std::string text;
        logNonZero(qorinTraceScope,
                   InternalGetParamStruct_str(self_meas::boardTarget(b, "/AcqProp"), acqprop::SampleRate, text));
        float sampleRate = 0.0F;
        // Text that is no whole number leaves a defined rate of 0, not whatever the parser may
        // have written.
        if (!self_meas::parseWholeFloat(text, sampleRate))
            sampleRate = 0.0F;
        const QorinBoard* board = QorinBoardMgr::instance()->getBoard(b);
        // A board without a scan descriptor, or with an empty one, gets no new entry, so code that
        // uses blockMap must expect boards to be absent.
        if (board->hasScanDescriptor(0) && board->getScanDescriptorSize(0) != 0)
            testlist.blockMap[b] = {blockSize, sampleRate};
    }
    return 0;
}
