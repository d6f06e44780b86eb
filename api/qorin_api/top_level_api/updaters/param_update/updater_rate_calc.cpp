/*
 * Adapts the updaters' free rate functions to the interface the acquisition setters call, through
 * one shared object without state.
 */
#include "qorin_api/top_level_api/updaters/param_update/updater_rate_calc.h"

#include "qorin_api/top_level_api/updaters/param_update/calc_oversampling.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_acq_sample_rate.h"

namespace {

class UpdaterRateCalc final : public acq::IfAcqRateCalc {
public:
    int calcOversamplingRate(int nBoardNo, double* adcRate, int* factor, double wantedRate) override
    {
        // The leading :: is needed: without it the name would resolve to this member, which would
        // then call itself without end.
        return ::calcOversamplingRate(static_cast<uint32_t>(nBoardNo), adcRate, factor, wantedRate);
    }
    int calculateActualSamplingRate(int nBoardNo, double* rate, float wantedRate) override
    {
        return ::calculateActualSamplingRate(nBoardNo, rate, wantedRate);
    }
};

} // namespace

acq::IfAcqRateCalc& updaterRateCalc()
{
    static UpdaterRateCalc calc;
    return calc;
}
