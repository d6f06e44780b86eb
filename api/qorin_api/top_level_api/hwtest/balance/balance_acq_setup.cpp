/*
 * Takes one board from reset to an acquisition configured for a balance check. Settings go in as
 * passes, each followed by its update command: the tested channels, then the acquisition
 * properties, then the block size and count. The order matters, because the block sizing reads
 * back the sample rate and the scan size that the earlier passes leave behind. Failures of the
 * reset and of single properties are logged and the setup goes on, while a non-zero acquisition
 * update or a failed scan size query ends it.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_acq_setup.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_codes.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace balance {

namespace {

constexpr int kMaxBlockBytes = 0x80000;
constexpr int kFirstBlockCount = 50;

const std::array<std::pair<const char*, const char*>, 4> sMap {{
    {acqprop::OperationMode, "Slave"},
    {acqprop::ExtClk, "False"},
    {acqprop::ExtTrigger, "False"},
    {acqprop::SampleRate, "30000"},
}};

// Templated on the scope so that the result is logged under the caller's trace scope. The result
// is handed back unchanged, negative values included.
template <class Scope>
int updateAcquisition(Scope& qorinTraceScope, int nBoardNo)
{
    const int result = InternalSetParam_i32(nBoardNo, kCmdUpdateParamAcqAll, 0, true);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        QORIN_LOG_DEBUG("Board is prone to blue-scree the system, as Update ACQ failed  int nBoardNo = {},", nBoardNo);
    return result;
}

} // namespace

BlockSizing blockSizing(int nAvgTimeMs, float sampleRate, int scanBytes)
{
    // One block holds one averaging window, counted in scans and rounded up: 100 ms at 30000
    // samples per second give 3000.
    BlockSizing sizing {static_cast<int>(std::ceil(static_cast<float>(nAvgTimeMs) * sampleRate / 1000.0f)),
                        kFirstBlockCount};
    // Halving the size while doubling the count keeps the total buffer about the same. With
    // 64-byte scans the limit is 524288 / 64 = 8192 scans, so 30000 x 50 becomes 15000 x 100 and
    // then 7500 x 200. The scan size is a divisor here and must not be 0.
    while (sizing.size > kMaxBlockBytes / scanBytes) {
        sizing.size >>= 1;
        sizing.count *= 2;
    }
    return sizing;
}

int setupAcquisition(int nBoardNo, int nAvgTimeMs)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    if (nBoardNo < 0 || nBoardNo > 128)
        return ERR_BOARD_NOT_FOUND;
    // Must come before the reset command, so that a running background acquisition is left
    // undisturbed.
    if (deviceTable().records.at(static_cast<size_t>(nBoardNo)).m_acq_running != 0) {
        QORIN_LOG_DEBUG("Board already started -> Background ACQ  int nBoardNo = {},", nBoardNo);
        return ERR_DAQ_ALREADY_STARTED;
    }
    int result = InternalSetParam_i32(nBoardNo, kCmdResetBoard, 0, true);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        QORIN_LOG_DEBUG("Board is prone to blue-scree the system, as board reset failed  int nBoardNo = {},", nBoardNo);

    const std::string sTgtB = boardTarget(nBoardNo);
    bool testedChannels = false;
    if (const BalanceBoardTests* entry = testMap().find(nBoardNo)) {
        for (const auto& [channel, tests] : entry->channels) {
            // A channel without test groups is not switched on here and does not make the board
            // count as tested.
            if (tests.vGroups.empty())
                continue;
            testedChannels = true;
            const std::string sTgtC = channelTarget(nBoardNo, channel);
            result = InternalSetParamStruct_str(sTgtC, channelpropai::aiused, "True");
            logNonZero(qorinTraceScope, result);
            if (result > 0)
                QORIN_LOG_DEBUG("Failed to activate Channel  std::string sTgtC = '{}',", sTgtC);
        }
    }
    result = InternalSetParam_i32(nBoardNo, kCmdUpdateParamAll, 0, true);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        QORIN_LOG_DEBUG("Updating Hardware on Board failed  int nBoardNo = {},", nBoardNo);
    const std::string acqTarget = sTgtB + "/AcqProp";
    for (const auto& [item, value] : sMap) {
        result = InternalSetParamStruct_str(acqTarget, item, value);
        logNonZero(qorinTraceScope, result);
        if (result > 0)
            QORIN_LOG_DEBUG("Failed to setup AcquisitionProp:  std::string sMap[i].item() = '{}',", item);
    }
    // Commits the properties before the rate and scan size are queried. Any non-zero result stops
    // the setup, not only a positive one.
    if (const int updated = updateAcquisition(qorinTraceScope, nBoardNo); updated != 0)
        return updated;

    std::string rate;
    result = InternalGetParamStruct_str(acqTarget, acqprop::SampleRate, rate);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        QORIN_LOG_DEBUG("Failed retrieving Samplerate for Board std::string sTgtB = '{}',", sTgtB);
    float sampleRate = 0.0f;
    if (std::sscanf(rate.c_str(), "%f", &sampleRate) != 1)
        QORIN_LOG_DEBUG("This is not a valid SampleRate:  std::string Buf = '{}',", rate);
    // Without a tested channel there is nothing to size, so the board keeps its current block
    // settings and this is still a success.
    if (!testedChannels)
        return 0;

    int scanBytes = 0;
    result = InternalGetParam_i32(nBoardNo, kCmdBufferOneScanSize, &scanBytes);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        return result;
    if (scanBytes <= 0)
        return ERR_INTERNAL_ERROR;
    const BlockSizing sizing = blockSizing(nAvgTimeMs, sampleRate, scanBytes);
    logNonZero(qorinTraceScope, InternalSetParam_i32(nBoardNo, kCmdBufferBlockSize, sizing.size, true));
    logNonZero(qorinTraceScope, InternalSetParam_i32(nBoardNo, kCmdBufferBlockCount, sizing.count, true));
    // The block size and count were written after the first update, so a second one is needed to
    // apply them.
    return updateAcquisition(qorinTraceScope, nBoardNo);
}

} // namespace balance
