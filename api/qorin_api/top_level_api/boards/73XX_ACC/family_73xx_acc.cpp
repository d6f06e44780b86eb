/*
 * Builds a registry row with just the family name and one DI updater, whose factory ignores the
 * board number it is given.
 */
#include "qorin_api/top_level_api/boards/73XX_ACC/family_73xx_acc.h"

#include "qorin_api/top_level_api/boards/73XX_ACC/paramupdatedi_73xx_acc.h"

namespace board_73xx_acc {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family {.name = "73XX_ACC"};
    family.diUpdaters.push_back({"UpdateDI_73xx_ACC", [](int) { return std::make_shared<paramupdatedi::UpdateDI_73xx_ACC>(); }});
    return family;
}

} // namespace board_73xx_acc
