#pragma once

#include "qorin_api/top_level_api/parameters/acq/acq_rate_services.h"

#include <functional>
#include <string>
#include <vector>

namespace qn_testing {

// A fake of the parameter updaters' rate calculations, installed while it exists. By default
// every rate is reached exactly with factor 1; answers and rates can be scripted.
class FakeAcqRateServices : public acq::IfAcqRateCalc {
public:
    FakeAcqRateServices() : previousCalc_(acq::setAcqRateCalc(this)) {}
    ~FakeAcqRateServices() override { acq::setAcqRateCalc(previousCalc_); }
    FakeAcqRateServices(const FakeAcqRateServices&) = delete;
    FakeAcqRateServices& operator=(const FakeAcqRateServices&) = delete;

    int calcOversamplingRate(int, double* adcRate, int* factorOut, double wantedRate) override
    {
        wanted.push_back(wantedRate);
        *adcRate = wantedRate * factor;
        *factorOut = factor;
        return oversamplingResult;
    }
    int calculateActualSamplingRate(int, double* rate, float wantedRate) override
    {
        *rate = actualRate ? actualRate(wantedRate) : wantedRate;
        return actualResult;
    }

    int factor = 1;
    int oversamplingResult = 0;
    int actualResult = 0;
    std::function<double(float)> actualRate;
    std::vector<double> wanted;

private:
    acq::IfAcqRateCalc* previousCalc_;
};

} // namespace qn_testing
