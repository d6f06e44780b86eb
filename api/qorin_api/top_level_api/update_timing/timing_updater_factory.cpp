#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"

#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_cc2.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_legacy.h"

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

// In this order.
constexpr acq_clk::BackendChoice<IfUpdateTiming> kTimingChoices[] = {
    {"TimingUpdate_CC2", &makeCC2},
    {"TimingUpdate_Legacy", &makeLegacy},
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
