/*
 * Holds the two services that the acquisition setters call, each in a slot that can be replaced at
 * run time. The rate calculation has no stand-by, while the delay compensation falls back to a
 * built-in object that forwards to the analog-input channel refresh.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_rate_services.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/ai_delay_refresh.h"

namespace acq {
namespace {

// The analog-input channel properties' refresh of a channel's effective delay compensation.
class ChannelDelayRefresh final : public IfAiDelayCompensation {
public:
    int UpdateAiChannelDelayCompensation(int nBoardNo, int channel) override
    {
        return RefreshEffectiveDelayCompensation(nBoardNo, channel);
    }
};

ChannelDelayRefresh channelDelayRefresh;
InstalledService<IfAcqRateCalc> installedRateCalc;
InstalledService<IfAiDelayCompensation> installedDelayCompensation;

} // namespace

IfAcqRateCalc& acqRateCalc()
{
    return installedRateCalc.get();
}

IfAiDelayCompensation& aiDelayCompensation()
{
    return installedDelayCompensation.findOr(channelDelayRefresh);
}

IfAcqRateCalc* setAcqRateCalc(IfAcqRateCalc* calc)
{
    return installedRateCalc.install(calc);
}

IfAiDelayCompensation* setAiDelayCompensation(IfAiDelayCompensation* compensation)
{
    // An empty slot is answered as the built-in refresh, so a caller can hand the answer back
    // later and restore the earlier behaviour.
    IfAiDelayCompensation* previous = installedDelayCompensation.install(compensation);
    return previous != nullptr ? previous : &channelDelayRefresh;
}

} // namespace acq
