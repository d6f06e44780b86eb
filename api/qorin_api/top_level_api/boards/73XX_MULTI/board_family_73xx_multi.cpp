#include "qorin_api/top_level_api/boards/73XX_MULTI/board_family_73xx_multi.h"

#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_a_ref_hsmulti.h"

namespace boards_73xx_multi {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "73XX_MULTI";
    family.arefUpdaters = {
        {"QorinHSMulti", [](int) { return std::make_shared<param_update_a_ref::QorinHSMulti>(); }},
    };
    return family;
}

} // namespace boards_73xx_multi
