/*
 * Builds a registry row named "7324_DLV" with just a DI and an ID LED entry, whose factories
 * ignore the board number and make a new updater on each call.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/family_7324_dlv.h"

#include "qorin_api/top_level_api/boards/7324_DLV/idled_update_7324_family.h"
#include "qorin_api/top_level_api/boards/7324_DLV/paramupdatedi_7324_dv.h"

namespace board_7324_dlv {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family {.name = "7324_DLV"};
    family.diUpdaters.push_back({"UpdateDI_7324_dV", [](int) { return std::make_shared<paramupdatedi::UpdateDI_7324_dV>(); }});
    family.idLedUpdaters.push_back(
        {"IDLEDUpdate_7324_Family", [](int) { return std::make_shared<idled_board::IDLEDUpdate_7324_Family>(); }});
    return family;
}

} // namespace board_7324_dlv
