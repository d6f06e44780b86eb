#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_cc2.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_legacy.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_peltra.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_v3.h"

namespace param_update_timing {
namespace {

std::shared_ptr<IfUpdateTiming> makeLegacy(int)
{
    return std::make_shared<UpdateTimingLegacy>();
}

std::shared_ptr<IfUpdateTiming> makeCC2(int)
{
    return std::make_shared<UpdateTimingCC2>();
}

std::shared_ptr<IfUpdateTiming> makeV3(int)
{
    return std::make_shared<UpdateTimingV3>();
}

std::shared_ptr<IfUpdateTiming> makePeltra(int)
{
    return std::make_shared<UpdateTimingPeltra>(simulationActive.load());
}

// In this order.
constexpr acq_clk::BackendChoice<IfUpdateTiming> kTimingChoices[] = {
    {"TimingUpdate_V3", &makeV3},
    {"TimingUpdate_CC2", &makeCC2},
    {"TimingUpdate_Legacy", &makeLegacy},
    {"TimingUpdate_PELTRA", &makePeltra},
};

} // namespace

std::shared_ptr<IfUpdateTiming> createUpdateTiming(int board_no)
{
    if (board_no > 128)
        return nullptr;
    auto chosen = acq_clk::chooseBackend(acq_clk::updaterSelection(board_no, "TimingUpdateType"), kTimingChoices,
                                         board_no);
    return chosen != nullptr ? chosen : makeLegacy(board_no);
}

} // namespace param_update_timing
