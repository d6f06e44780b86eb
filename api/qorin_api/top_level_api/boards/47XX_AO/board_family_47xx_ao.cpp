/*
 * Builds the registry row through which a 47XX board gets its backends. The row maps names to
 * factories that take a board number and return a shared backend, plus the init sequence as a
 * plain function pointer. No backend is constructed here; that happens when a factory is called.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/board_family_47xx_ao.h"

#include "qorin_api/top_level_api/boards/47XX_AO/board_init_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/cal_access_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/discret_access_qorin_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdatedi_47xx_ao.h"
#include "qorin_api/top_level_api/boards/47XX_AO/update_stream_data_en_47xx_ao_reg.h"

#include <memory>

namespace board_47xx_ao {

board_plugins::BoardFamily boardFamily()
{
    // Each of the three views gets an instance of its own.
    const auto outputs = [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_47xx_AO>(board); };
    // initQorin_47xx_AO casts the board's channel updater to ChannelUpdateAI_47xx_AO and skips the
    // start sequence when the cast fails, so the channelUpdaters entry has to keep producing that
    // type.
    return {
        .name = "47XX_AO",
        .channelUpdaters = {{"AiUpdate_47xx_AO", outputs}},
        .aoPatternUpdaters = {{"AiUpdate_47xx_AO", outputs}},
        .aoConstValueUpdaters = {{"AiUpdate_47xx_AO", outputs}},
        .streamDataEnUpdaters = {{"StreamDataEn_47xx_AO",
                                  [](int board) { return std::make_shared<paramupdateai::UpdateStreamDataEn_47xx_AO_Reg>(board); }}},
        .calAccesses = {{"Cal_47XX_AO", [](int board) { return std::make_shared<cal::CalAccess_47xxAO>(board); }}},
        .diUpdaters = {{"DiUpdate_47xx_AO", [](int) { return std::make_shared<paramupdatedi::UpdateDI_47xx_ao>(); }}},
        .discretAccesses = {{"TAT_47XX_AO", [](int board) { return std::make_shared<discret::DiscretQorinAO>(board); }}},
        .initSequences = {{"initQorin_47xx_AO", &initQorin_47xx_AO}},
    };
}

} // namespace board_47xx_ao
