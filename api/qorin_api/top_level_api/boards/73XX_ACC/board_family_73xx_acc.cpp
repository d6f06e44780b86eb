/*
 * Builds the registry row that ties the updater and sequence names to their factories and to the
 * init function; the analog-input factory passes the board number on, the DI factory ignores it.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/board_family_73xx_acc.h"

#include "qorin_api/top_level_api/boards/73XX_ACC/board_init_73xx_acc.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdateai_73xx_acc.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdatedi_73xx_acc.h"

#include <memory>

namespace boards_73xx_acc {

board_plugins::BoardFamily boardFamily()
{
    // Both factories make a new object on each call.
    return {
        .name = "73XX_ACC",
        .channelUpdaters = {{"AiUpdate_73xx_ACC",
                             [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_73XX_ACC>(board); }}},
        .diUpdaters = {{"DiUpdate_73xx_ACC", [](int) { return std::make_shared<paramupdatedi::UpdateDI_73xx_ACC>(); }}},
        .initSequences = {{"initQorin_73xx_ACC", &initQorin_73xx_ACC}},
    };
}

} // namespace boards_73xx_acc
