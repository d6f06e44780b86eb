#include "qorin_api/top_level_api/acq/acq_rate_services.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"

namespace acq {
namespace {

// Stand-in: the parameter updaters' oversampling calculation and the acquisition clock paths
// replace it. Without them every rate is reached exactly, without oversampling.
class StandInAcqRateCalc final : public IfAcqRateCalc {
public:
    int calcOversamplingRate(int, double* adcRate, int* factor, double wantedRate) override
    {
        *adcRate = wantedRate;
        *factor = 1;
        return 0;
    }
    int calculateActualSamplingRate(int, double* rate, float wantedRate) override
    {
        *rate = wantedRate;
        return 0;
    }
};

// Stand-in: the analog-input channel properties replace it. No channel has a delay to follow.
class StandInAiDelayCompensation final : public IfAiDelayCompensation {
public:
    int UpdateAiChannelDelayCompensation(int, int) override { return 0; }
};

StandInAcqRateCalc standInRateCalc;
StandInAiDelayCompensation standInDelayCompensation;
InstalledService<IfAcqRateCalc> installedRateCalc;
InstalledService<IfAiDelayCompensation> installedDelayCompensation;

template <class Interface>
Interface& installedOr(const InstalledService<Interface>& service, Interface& standIn)
{
    Interface* installed = service.find();
    return installed != nullptr ? *installed : standIn;
}

template <class Interface>
Interface* replace(InstalledService<Interface>& service, Interface* next, Interface& standIn)
{
    Interface* previous = service.install(next);
    return previous != nullptr ? previous : &standIn;
}

} // namespace

IfAcqRateCalc& acqRateCalc()
{
    return installedOr(installedRateCalc, static_cast<IfAcqRateCalc&>(standInRateCalc));
}

IfAiDelayCompensation& aiDelayCompensation()
{
    return installedOr(installedDelayCompensation, static_cast<IfAiDelayCompensation&>(standInDelayCompensation));
}

IfAcqRateCalc* setAcqRateCalc(IfAcqRateCalc* calc)
{
    return replace(installedRateCalc, calc, static_cast<IfAcqRateCalc&>(standInRateCalc));
}

IfAiDelayCompensation* setAiDelayCompensation(IfAiDelayCompensation* compensation)
{
    return replace(installedDelayCompensation, compensation,
                   static_cast<IfAiDelayCompensation&>(standInDelayCompensation));
}

} // namespace acq
