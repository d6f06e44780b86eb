#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_config.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/fpga_linear_scaling.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/channel_update_loop.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ai_update_detail {

constexpr uint32_t kResolutionNotUsed = 0x7FFFFC00;

int aiChannelsOf(const QorinDeviceRecord& record)
{
    return std::clamp(record.m_channel_counts.ai, 0, kAiChannelBlocks);
}

bool isUsed(const QorinDeviceRecord& record, int channel)
{
    return record.m_ai_channels[static_cast<size_t>(channel)].Used == 1;
}

uint32_t bytesForResolution(uint32_t resolution)
{
    switch (resolution) {
    case 32: return 4;
    case 24: return 3;
    case 16:
    case kResolutionNotUsed: return 2;
    default: return 0;
    }
}

int merged(int result, int step)
{
    QN_CMD_LOG_RESULT(step);
    return combineResult(result, step);
}

} // namespace ai_update_detail

using namespace ai_update_detail;

AiSampleLayout aiSampleLayout(int fpgaType, const QorinDeviceRecord& record)
{
    const int channels = aiChannelsOf(record);
    const uint32_t resolution = record.m_sample_rates[0].resolution;
    uint32_t used = 0;
    for (int channel = 0; channel < channels; ++channel)
        used += isUsed(record, channel) ? 1 : 0;
    if (fpgaType == 1 || fpgaType == 2)
        return {used, bytesForResolution(resolution)};
    if (resolution != 16)
        return {used, 4};
    uint32_t count = 0;
    for (int first = 0; first < channels; first += 2)
        if (isUsed(record, first) || (first + 1 < channels && isUsed(record, first + 1)))
            count += 2;
    return {count, 2};
}

int ParamUpdateChannelAI(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    int result = merged(ERR_NONE, paramupdateai::ParamUpdateChannelAI(static_cast<uint32_t>(nBoardNo), nChannelNo));
    result = merged(result, SetCalData(nBoardNo, nChannelNo));

    QORIN_LOG_DEBUG("Update the ADC_EN");
    const auto backends = board->getBackends();
    const auto adcEnable = backends != nullptr ? backends->getUpdateAdcEn() : nullptr;
    result = merged(result, adcEnable != nullptr ? adcEnable->updateAdcEn() : static_cast<int>(ERR_INTERNAL_ERROR));
    if (const auto streamEnable = backends != nullptr ? backends->getUpdateStreamDataEn() : nullptr)
        streamEnable->updateStreamDataEn(); // its result does not count

    QORIN_LOG_DEBUG("Update the ChannelCount for Sys-Driver");
    const AiSampleLayout layout = aiSampleLayout(board->getFpgaType(), *record);
    result = merged(result, updateChannelConfig(nBoardNo, 0, {layout.count, layout.bytes}, {0, 0}));

    if (result <= 0) {
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, nBoardNo, nChannelNo);
        IfDeviceBackend& simulator = deviceBackend(DEV_BACKEND_SIMULATOR);
        for (const int32_t channel : channels)
            simulator.updateChannelGenerator(nBoardNo, channel, 0);
    }
    return result;
}

int ParamUpdateAOPattern(int nBoardNo, int value)
{
    const auto backends = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackends();
    const auto pattern = backends != nullptr ? backends->getUpdateAOPattern() : nullptr;
    return pattern != nullptr ? pattern->updateAOPatternMemory(value) : static_cast<int>(ERR_NONE);
}

int ParamUpdateAOConstValue(int nBoardNo)
{
    const auto backends = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackends();
    const auto constant = backends != nullptr ? backends->getUpdateAoConstValue() : nullptr;
    return constant != nullptr ? constant->updateConstValues() : static_cast<int>(ERR_NONE);
}

pugi::xml_node findChannelAINodeBase(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    if (!QorinBoardMgr::instance()->isValidBoard(nBoardNo))
        return {};
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    if (board->getBaseEepromXml() == nullptr)
        return {};
    const pugi::xml_node cal = board->getCalNode();
    if (!cal)
        return {};
    char path[260];
    std::snprintf(path, sizeof path, "AI%d", nChannelNo);
    return cal.select_node(path).node();
}
