/*
 * Describes the PELTRA board family as a table of named factories. Nothing is built while the
 * table is filled: the entries hold callables that create an updater or access object for a board
 * number, or a scan layout for a data stream, when they are invoked. The names are the keys stored
 * beside the factories, so a changed name also has to change wherever it is looked up.
 */
#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/top_level_api/boards/PELTRA/board_init_peltra.h"
#include "qorin_api/top_level_api/boards/PELTRA/discret_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/i2c_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_a_ref_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_can_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdateai_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_timing_peltra.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdatedi_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/scandescriptor_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/start_stop_acq_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/tedshw_access_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/update_adc_en_tirvo_updater.h"

namespace peltra_board {

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "PELTRA";
    // Each call creates a separate updater with its own empty IIR register cache, so cached filter
    // state is shared only by users of the same object.
    family.channelUpdaters = {{"AiUpdate_TIRVO", [](int board) {
                                   return std::make_shared<paramupdateai::ChannelUpdateAI_TIRVO>(board);
                               }}};
    family.adcEnUpdaters = {{"UpdateAdcEnTirvoUpdater", [](int board) {
                                 return std::make_shared<paramupdateai::UpdateAdcEnTirvoUpdater>(board);
                             }}};
    // The factories that leave the parameter unnamed build objects that are not bound to a board
    // at construction.
    family.arefUpdaters = {
        {"ARefUpdate_TIRVO", [](int) { return std::make_shared<param_update_a_ref::UpdateARef_TIRVO>(); }}};
    family.canUpdaters = {{"TAT_PELTRA", [](int) { return std::make_shared<param_update_can::Tirvo86XX>(); }}};
    family.diUpdaters = {{"DiUpdate_TIRVO", [](int) { return std::make_shared<paramupdatedi::UpdateDI_TIRVO>(); }}};
    family.discretAccesses = {
        {"TAT_PELTRA", [](int board) { return std::make_shared<discret::DiscretTirvo>(board); }}};
    family.tedsAccesses = {{"Teds_Tirvo", [](int) { return std::make_shared<teds::TEDSHWAccess_Tirvo>(); }}};
    family.startStopAcqs = {
        {"tirvo", [](int board) { return std::make_shared<qorin::StartStopAcqTirvo>(board); }}};
    // The PTP clock is the host's, or its simulation while the boards are simulated.
    family.timingUpdaters = {{"TimingUpdate_PELTRA", [](int) {
                                  // The simulation flag is read when the updater is created, not
                                  // when the family is described. It is passed by value, so
                                  // switching simulation later does not reach an updater that
                                  // already exists. The host argument is left at its default.
                                  return std::make_shared<param_update_timing::UpdateTimingPeltra>(simulationActive.load());
                              }}};
    family.i2cAccesses = {{"TIRVO", [](int board) { return std::make_shared<i2c::I2CAccessTirvo>(board); }}};
    // One data stream: the second has no layout.
    family.scanLayouts = {{"TAT_PELTRA", [](int stream) {
                               // Any stream number other than 0 yields a null pointer, which the
                               // caller has to expect.
                               return stream == 0 ? std::make_shared<ScanDescriptorTIRVO>(0) : nullptr;
                           }}};
    family.initSequences = {{"initPeltra", &initPeltra}};
    // The CMR command builds an updater for its one call.
    family.trimRoutines = {{"ChannelUpdateAI_TIRVO::updateDividerCompResCMR", [](int board, int channel) {
                                // The trim uses no cached filter registers, so nothing is lost
                                // when this local updater ends with the call, and the caches of
                                // other updaters stay untouched.
                                paramupdateai::ChannelUpdateAI_TIRVO updater(board);
                                return static_cast<int32_t>(updater.updateDividerCompResCMR(channel));
                            }}};
    return family;
}

} // namespace peltra_board
