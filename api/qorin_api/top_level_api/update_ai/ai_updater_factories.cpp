#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/update_ai/adc_enable_updaters.h"

#include <strings.h>

namespace paramupdateai {
namespace {

constexpr const char* kNoneKey = "AiUpdate_None";
constexpr uint32_t kLastAnalogOutputBoard = 128;

// The key values put the words in another order than the class names; both as they are.
constexpr acq_clk::BackendChoice<IfUpdateAdcEn> kAdcEnUpdaters[] = {
    {"AdcEnUpdateAvalonOneReg", &acq_clk::makeBackend<IfUpdateAdcEn, UpdateAdcEnAvalonOneReg>},
    {"AdcEnUpdateAvalonTwoReg", &acq_clk::makeBackend<IfUpdateAdcEn, UpdateAdcEnAvalonTwoReg>},
    {"UpdateAdcEnCyclone3WithAi", &acq_clk::makeBackend<IfUpdateAdcEn, UpdateAdcEnCyclone3WithAi>},
    {"UpdateAdcEnNoneUpdater", &acq_clk::makeBackend<IfUpdateAdcEn, UpdateAdcEnNoneUpdater>},
};

} // namespace
} // namespace paramupdateai

using namespace paramupdateai;
using board_plugins::BoardFamily;
using board_plugins::makeStrategy;

std::shared_ptr<IfChannelUpdate> createChannelUpdateAI(int board)
{
    const std::string key = acq_clk::updaterSelection(board, "AiUpdateType");
    if (::strcasecmp(key.c_str(), kNoneKey) == 0)
        return std::make_shared<ChannelUpdateAI_None>(board);
    return makeStrategy(&BoardFamily::channelUpdaters, key, board);
}

std::shared_ptr<IfUpdateAdcEn> createUpdateAdcEn(int board)
{
    const std::string key = acq_clk::updaterSelection(board, "AdcEnUpdateType");
    if (auto own = acq_clk::chooseBackend(key, kAdcEnUpdaters, board))
        return own;
    return makeStrategy(&BoardFamily::adcEnUpdaters, key, board);
}

std::shared_ptr<IfUpdateStreamDataEn> createUpdateStreamDataEn(int board)
{
    return makeStrategy(&BoardFamily::streamDataEnUpdaters, acq_clk::updaterSelection(board, "StreamDataEnUpdateType"),
                        board);
}

std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createUpdateAOPattern(uint32_t board)
{
    if (board > kLastAnalogOutputBoard)
        return nullptr;
    const int boardNo = static_cast<int>(board);
    return makeStrategy(&BoardFamily::aoPatternUpdaters, acq_clk::updaterSelection(boardNo, "AiUpdateType"), boardNo);
}

std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createUpdateAoConstValue(uint32_t board)
{
    if (board > kLastAnalogOutputBoard)
        return nullptr;
    const int boardNo = static_cast<int>(board);
    return makeStrategy(&BoardFamily::aoConstValueUpdaters, acq_clk::updaterSelection(boardNo, "AiUpdateType"),
                        boardNo);
}
