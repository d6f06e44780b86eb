/*
 * Builds the KM43 family record, whose single TEDS access entry ignores its integer argument and
 * makes a new shared TEDSHWAccess_KM43D per call.
 */
#include "qorin_api/top_level_api/boards/KM43/km43_board_family.h"

#include "qorin_api/top_level_api/boards/KM43/tedshw_access_km43d.h"

namespace km43_box {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "KM43";
    family.tedsAccesses = {{"Teds_KM43D", [](int) { return std::make_shared<teds::TEDSHWAccess_KM43D>(); }}};
    return family;
}

} // namespace km43_box
