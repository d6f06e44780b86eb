#include "qorin_api/top_level_api/acq/acq_rate_services.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"

namespace acq {
namespace {

// Stand-in: the analog-input channel properties replace it. No channel has a delay to follow.
class StandInAiDelayCompensation final : public IfAiDelayCompensation {
public:
    int UpdateAiChannelDelayCompensation(int, int) override { return 0; }
};

StandInAiDelayCompensation standInDelayCompensation;
InstalledService<IfAcqRateCalc> installedRateCalc;
InstalledService<IfAiDelayCompensation> installedDelayCompensation;

} // namespace

IfAcqRateCalc& acqRateCalc()
{
    return installedRateCalc.get();
}

IfAiDelayCompensation& aiDelayCompensation()
{
    return installedDelayCompensation.findOr(standInDelayCompensation);
}

IfAcqRateCalc* setAcqRateCalc(IfAcqRateCalc* calc)
{
    return installedRateCalc.install(calc);
}

IfAiDelayCompensation* setAiDelayCompensation(IfAiDelayCompensation* compensation)
{
    IfAiDelayCompensation* previous = installedDelayCompensation.install(compensation);
    return previous != nullptr ? previous : &standInDelayCompensation;
}

} // namespace acq
