#include "qorin_api/top_level_api/acq/acq_rate_services.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/channel_prop_support/ai_delay_refresh.h"
#include "qorin_api/top_level_api/param_update/calc_oversampling.h"
#include "qorin_api/top_level_api/param_update/param_update_acq_sample_rate.h"

namespace acq {
namespace {

// The parameter updaters' oversampling calculation and the board's clock path.
class UpdaterRateCalc final : public IfAcqRateCalc {
public:
    int calcOversamplingRate(int nBoardNo, double* adcRate, int* factor, double wantedRate) override
    {
        return ::calcOversamplingRate(static_cast<uint32_t>(nBoardNo), adcRate, factor, wantedRate);
    }
    int calculateActualSamplingRate(int nBoardNo, double* rate, float wantedRate) override
    {
        return ::calculateActualSamplingRate(nBoardNo, rate, wantedRate);
    }
};

// The analog-input channel properties' refresh of a channel's effective delay compensation.
class ChannelDelayRefresh final : public IfAiDelayCompensation {
public:
    int UpdateAiChannelDelayCompensation(int nBoardNo, int channel) override
    {
        return RefreshEffectiveDelayCompensation(nBoardNo, channel);
    }
};

UpdaterRateCalc updaterRateCalc;
ChannelDelayRefresh channelDelayRefresh;
InstalledService<IfAcqRateCalc> installedRateCalc;
InstalledService<IfAiDelayCompensation> installedDelayCompensation;

template <class Interface>
Interface* replace(InstalledService<Interface>& service, Interface* next, Interface& fallback)
{
    Interface* previous = service.install(next);
    return previous != nullptr ? previous : &fallback;
}

} // namespace

IfAcqRateCalc& acqRateCalc()
{
    return installedRateCalc.findOr(updaterRateCalc);
}

IfAiDelayCompensation& aiDelayCompensation()
{
    return installedDelayCompensation.findOr(channelDelayRefresh);
}

IfAcqRateCalc* setAcqRateCalc(IfAcqRateCalc* calc)
{
    return replace(installedRateCalc, calc, static_cast<IfAcqRateCalc&>(updaterRateCalc));
}

IfAiDelayCompensation* setAiDelayCompensation(IfAiDelayCompensation* compensation)
{
    return replace(installedDelayCompensation, compensation,
                   static_cast<IfAiDelayCompensation&>(channelDelayRefresh));
}

} // namespace acq
