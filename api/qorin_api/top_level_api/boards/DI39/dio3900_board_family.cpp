/*
 * Builds the DI39 family record, whose single LED updater entry ignores its integer argument and
 * makes a new shared IDLEDUpdate_DIO3900 per call.
 */
#include "qorin_api/top_level_api/boards/DI39/dio3900_board_family.h"

#include "qorin_api/top_level_api/boards/DI39/idled_update_dio3900.h"

namespace dio3900_board {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "DI39";
    family.idLedUpdaters = {
        {"IdLed_DI39", [](int) { return std::make_shared<idled_board::IDLEDUpdate_DIO3900>(); }}};
    return family;
}

} // namespace dio3900_board
