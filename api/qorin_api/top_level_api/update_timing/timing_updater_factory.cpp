/*
 * Picks a board's timing updater in three steps: the choices built here, then the board families'
 * registry, then the legacy updater as the fallback.
 */
#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_legacy.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_v3.h"

namespace param_update_timing {
namespace {

// The board number is not used; the parameter makes the function fit the choice table's signature.
std::shared_ptr<IfUpdateTiming> makeLegacy(int)
{
    return std::make_shared<UpdateTimingLegacy>();
}

std::shared_ptr<IfUpdateTiming> makeV3(int)
{
    return std::make_shared<UpdateTimingV3>();
}

// In this order.
constexpr acq_clk::BackendChoice<IfUpdateTiming> kTimingChoices[] = {
    {"TimingUpdate_V3", &makeV3},
    {"TimingUpdate_Legacy", &makeLegacy},
};

} // namespace

std::shared_ptr<IfUpdateTiming> createUpdateTiming(int board_no)
{
    if (board_no > 128)
        return nullptr;
    const std::string key = acq_clk::updaterSelection(board_no, "TimingUpdateType");
    if (auto own = acq_clk::chooseBackend(key, kTimingChoices, board_no))
        return own;
    // Reached only when no row of the table answered, so a family cannot replace the updaters
    // built here by answering to the same key.
    auto family = board_plugins::makeStrategy(&board_plugins::BoardFamily::timingUpdaters, key, board_no);
    return family != nullptr ? family : makeLegacy(board_no);
}

} // namespace param_update_timing
