#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"

#include "qorin_api/top_level_api/boards/PELTRA/board_init_peltra.h"
#include "qorin_api/top_level_api/boards/PELTRA/discret_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_a_ref_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_can_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdateai_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdatedi_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/tedshw_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/update_adc_en_tirvo_updater.h"

namespace peltra_board {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "PELTRA";
    family.channelUpdaters = {{"ChannelUpdateAI_TIRVO", [](int board) {
                                   return std::make_shared<paramupdateai::ChannelUpdateAI_TIRVO>(board);
                               }}};
    family.adcEnUpdaters = {{"UpdateAdcEnTirvoUpdater", [](int board) {
                                 return std::make_shared<paramupdateai::UpdateAdcEnTirvoUpdater>(board);
                             }}};
    family.arefUpdaters = {
        {"UpdateARef_TIRVO", [](int) { return std::make_shared<param_update_a_ref::UpdateARef_TIRVO>(); }}};
    family.canUpdaters = {{"Tirvo86XX", [](int) { return std::make_shared<param_update_can::Tirvo86XX>(); }}};
    family.diUpdaters = {{"UpdateDI_TIRVO", [](int) { return std::make_shared<paramupdatedi::UpdateDI_TIRVO>(); }}};
    family.discretAccesses = {
        {"DiscretTirvo", [](int board) { return std::make_shared<discret::DiscretTirvo>(board); }}};
    family.tedsAccesses = {{"TEDSHWAccess_Tirvo", [](int) { return std::make_shared<teds::TEDSHWAccess_Tirvo>(); }}};
    family.initSequences = {{"initPeltra", &initPeltra}};
    // The CMR command builds an updater for its one call.
    family.trimRoutines = {{"ChannelUpdateAI_TIRVO::updateDividerCompResCMR", [](int board, int channel) {
                                paramupdateai::ChannelUpdateAI_TIRVO updater(board);
                                return static_cast<int32_t>(updater.updateDividerCompResCMR(channel));
                            }}};
    return family;
}

} // namespace peltra_board
