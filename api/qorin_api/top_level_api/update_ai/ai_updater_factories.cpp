#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/boards/board_plugins.h"
#include "qorin_api/top_level_api/update_ai/adc_enable_updaters.h"

#include <strings.h>

namespace paramupdateai {
namespace {

struct KeyClass {
    const char* key;
    const char* className;
};

constexpr KeyClass kChannelUpdaters[] = {
    {"AiUpdate_8652_DACC", "ChannelUpdateAI_8652_dACC"},
    {"AiUpdate_8652_DSTG", "ChannelUpdateAI_8652_dSTG"},
    {"AiUpdate_8652_V", "ChannelUpdateAI_8652_V"},
    {"AiUpdate_51xx_xxx_l1b", "ChannelUpdateAI_51xx_xxx_l1b"},
    {"AiUpdate_51xx_xxx", "ChannelUpdateAI_51xx_xxx"},
    {"AiUpdate_7324_DLV", "ChannelUpdateAI_7324_dV_16chn"},
    {"AiUpdate_7324_DLV_32", "ChannelUpdateAI_7324_dV_32chn"},
    {"AiUpdate_73xx_POWER", "ChannelUpdateAI_73xx_Power"},
    {"AiUpdate_73xx_POWER_V2", "ChannelUpdateAI_73xx_Power_V2"},
    {"AiUpdate_73xx_SUB", "ChannelUpdateAI_73xx_Sub"},
    {"AiUpdate_MULTI_S1", "ChannelUpdateAI_8652_MULTI_S1"},
    {"AiUpdate_MULTI_STD", "ChannelUpdateAI_8652_MULTI_STD"},
    {"AiUpdate_AVALON_DEV", "ChannelUpdateAI_Avalon_Dev"},
    {"AiUpdate_73xx_MULTI", "ChannelUpdateAI_HighSpeed_Multi"},
    {"AiUpdate_73xx_ACC", "ChannelUpdateAI_73XX_ACC"},
    {"AiUpdate_47xx_AO", "ChannelUpdateAI_47xx_AO"},
    {"AiUpdate_TIRVO", "ChannelUpdateAI_TIRVO"},
    {"AiUpdate_86xx_LV_ACC", "ChannelUpdateAI_86XX_LV_ACC"},
    {"AiUpdate_None", "ChannelUpdateAI_None"},
};

// The key values put the words in another order than the class names; both as they are.
constexpr KeyClass kAdcEnUpdaters[] = {
    {"AdcEnUpdateAvalonOneReg", "UpdateAdcEnAvalonOneReg"},
    {"AdcEnUpdateAvalonTwoReg", "UpdateAdcEnAvalonTwoReg"},
    {"UpdateAdcEnCyclone3WithAi", "UpdateAdcEnCyclone3WithAi"},
    {"UpdateAdcEnNoneUpdater", "UpdateAdcEnNoneUpdater"},
    {"UpdateAdcEnTirvoUpdater", "UpdateAdcEnTirvoUpdater"},
};

constexpr const char* kAnalogOutputKey = "AiUpdate_47xx_AO";
constexpr const char* kAnalogOutputClass = "ChannelUpdateAI_47xx_AO";
constexpr const char* kStreamDataEnKey = "StreamDataEn_47xx_AO";
constexpr const char* kStreamDataEnClass = "UpdateStreamDataEn_47xx_AO_Reg";
constexpr uint32_t kLastAnalogOutputBoard = 128;

template <size_t N>
std::string classFor(const std::string& key, const KeyClass (&table)[N])
{
    for (const KeyClass& row : table)
        if (::strcasecmp(key.c_str(), row.key) == 0)
            return row.className;
    return {};
}

bool isKey(const std::string& text, const char* key)
{
    return ::strcasecmp(text.c_str(), key) == 0;
}

} // namespace

std::string channelUpdaterClassFor(const std::string& key)
{
    return classFor(key, kChannelUpdaters);
}

std::string adcEnUpdaterClassFor(const std::string& key)
{
    return classFor(key, kAdcEnUpdaters);
}

} // namespace paramupdateai

using namespace paramupdateai;
using board_plugins::BoardFamily;
using board_plugins::makeStrategy;

std::shared_ptr<IfChannelUpdate> createChannelUpdateAI(int board)
{
    const std::string className = channelUpdaterClassFor(acq_clk::updaterSelection(board, "AiUpdateType"));
    if (className.empty())
        return nullptr;
    if (className == "ChannelUpdateAI_None")
        return std::make_shared<ChannelUpdateAI_None>(board);
    return makeStrategy(&BoardFamily::channelUpdaters, className, board);
}

std::shared_ptr<IfUpdateAdcEn> createUpdateAdcEn(int board)
{
    const std::string className = adcEnUpdaterClassFor(acq_clk::updaterSelection(board, "AdcEnUpdateType"));
    if (className == "UpdateAdcEnAvalonOneReg")
        return std::make_shared<UpdateAdcEnAvalonOneReg>(board);
    if (className == "UpdateAdcEnAvalonTwoReg")
        return std::make_shared<UpdateAdcEnAvalonTwoReg>(board);
    if (className == "UpdateAdcEnCyclone3WithAi")
        return std::make_shared<UpdateAdcEnCyclone3WithAi>(board);
    if (className == "UpdateAdcEnNoneUpdater")
        return std::make_shared<UpdateAdcEnNoneUpdater>(board);
    if (className.empty())
        return nullptr;
    return makeStrategy(&BoardFamily::adcEnUpdaters, className, board);
}

std::shared_ptr<IfUpdateStreamDataEn> createUpdateStreamDataEn(int board)
{
    if (!isKey(acq_clk::updaterSelection(board, "StreamDataEnUpdateType"), kStreamDataEnKey))
        return nullptr;
    return makeStrategy(&BoardFamily::streamDataEnUpdaters, kStreamDataEnClass, board);
}

std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createUpdateAOPattern(uint32_t board)
{
    if (board > kLastAnalogOutputBoard)
        return nullptr;
    const int boardNo = static_cast<int>(board);
    if (!isKey(acq_clk::updaterSelection(boardNo, "AiUpdateType"), kAnalogOutputKey))
        return nullptr;
    return makeStrategy(&BoardFamily::aoPatternUpdaters, kAnalogOutputClass, boardNo);
}

std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createUpdateAoConstValue(uint32_t board)
{
    if (board > kLastAnalogOutputBoard)
        return nullptr;
    const int boardNo = static_cast<int>(board);
    if (!isKey(acq_clk::updaterSelection(boardNo, "AiUpdateType"), kAnalogOutputKey))
        return nullptr;
    return makeStrategy(&BoardFamily::aoConstValueUpdaters, kAnalogOutputClass, boardNo);
}
