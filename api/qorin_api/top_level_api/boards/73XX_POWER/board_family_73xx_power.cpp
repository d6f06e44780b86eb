/*
 * Assembles the table through which registry code reaches this family by string key. Updater,
 * reference, calibration and TEDS entries are factories that make a new object at each call;
 * initialisation and trim entries are plain function addresses. Nothing here touches hardware or
 * keeps state. The keys are the look-up contract, so a renamed key no longer matches a caller that
 * asks for the old one.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/board_family_73xx_power.h"

#include "qorin_api/top_level_api/boards/73XX_POWER/board_init_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/cal_access_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/param_update_a_ref_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power_v2.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/tedshw_access_73xxpower.h"

#include <memory>

namespace boards_73xx_power {
namespace {

using paramupdateai::ChannelUpdateAI_73xx_Power;
using paramupdateai::ChannelUpdateAI_73xx_Power_V2;

// A trim routine runs on an updater made for the one call, as the trim commands ask.
template <class Updater, int (Updater::*Trim)(int)>
int32_t trim(int board, int channel)
{
    // The updater lives on the stack for this one call, so it starts without an IIR cache entry
    // and shares none with a channel updater made from the table.
    Updater updater(board);
    return (updater.*Trim)(channel);
}

} // namespace

board_plugins::BoardFamily boardFamily()
{
    board_plugins::BoardFamily family;
    family.name = "73XX_POWER";
    // The factories bind the board number into the updater, so an object serves the board it was
    // made for.
    family.channelUpdaters = {
        {"AiUpdate_73xx_POWER", [](int board) { return std::make_shared<ChannelUpdateAI_73xx_Power>(board); }},
        {"AiUpdate_73xx_POWER_V2",
         [](int board) { return std::make_shared<ChannelUpdateAI_73xx_Power_V2>(board); }},
        {"AiUpdate_AVALON_DEV",
         [](int board) { return std::make_shared<paramupdateai::ChannelUpdateAI_Avalon_Dev>(board); }},
    };
    // These factories ignore their argument: the objects take no board number when made, and their
    // methods receive it instead.
    family.arefUpdaters = {
        {"ARefUpdate_73xx_POWER", [](int) { return std::make_shared<param_update_a_ref::Qorin73xxPowerFamily>(); }},
    };
    family.calAccesses = {
        {"Cal_73XX_POWER", [](int) { return std::make_shared<cal::CalAccess_73xxPower>(); }},
    };
    family.tedsAccesses = {
        {"Teds_73XX_POWER", [](int) { return std::make_shared<teds::TEDSHWAccess_73xxpower>(); }},
    };
    family.initSequences = {
        {"initQorin_73xx_Power", &initQorin_73xx_Power},
        {"init_Qorin3_73xx_Power_V2", &init_Qorin3_73xx_Power_V2},
        {"initQorin_73xx_Sub", &initQorin_73xx_Sub},
    };
    // The member pointer is a template argument, so each instantiation is an ordinary function
    // whose address fits the table without a capture.
    family.trimRoutines = {
        {"ChannelUpdateAI_73xx_Power::updateCMR",
         &trim<ChannelUpdateAI_73xx_Power, &ChannelUpdateAI_73xx_Power::updateCMR>},
        {"ChannelUpdateAI_73xx_Power::updateCTrimm",
         &trim<ChannelUpdateAI_73xx_Power, &ChannelUpdateAI_73xx_Power::updateCTrimm>},
        {"ChannelUpdateAI_73xx_Power_V2::updateCMR",
         &trim<ChannelUpdateAI_73xx_Power_V2, &ChannelUpdateAI_73xx_Power_V2::updateCMR>},
        {"ChannelUpdateAI_73xx_Power_V2::updateCTrimm",
         &trim<ChannelUpdateAI_73xx_Power_V2, &ChannelUpdateAI_73xx_Power_V2::updateCTrimm>},
    };
    return family;
}

} // namespace boards_73xx_power
