#pragma once

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq/acq_rate_services.h"

#include <functional>
#include <string>
#include <vector>

namespace qn_testing {

// A fake of the parameter updaters' rate calculations and of the analog-input delay
// compensation (whose module replaces the library's stand-in), installed while it exists. By
// default every rate is reached exactly with factor 1; answers and rates can be scripted. Each
// delay-compensation call is recorded with the channel's change flag and the stored sample rate
// at that moment.
class FakeAcqRateServices : public acq::IfAcqRateCalc, public acq::IfAiDelayCompensation {
public:
    struct DelayCall {
        int board;
        int channel;
        int32_t channelFlag;
        float sampleRate;
    };

    FakeAcqRateServices()
        : previousCalc_(acq::setAcqRateCalc(this)), previousCompensation_(acq::setAiDelayCompensation(this))
    {
    }
    ~FakeAcqRateServices() override
    {
        acq::setAcqRateCalc(previousCalc_);
        acq::setAiDelayCompensation(previousCompensation_);
    }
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
    int UpdateAiChannelDelayCompensation(int nBoardNo, int channel) override
    {
        const QorinDeviceRecord& record = deviceTable().records.at(static_cast<size_t>(nBoardNo));
        delayCalls.push_back({nBoardNo, channel, record.m_ai_update.at(static_cast<size_t>(channel)).changed,
                              record.m_sample_rates[0].rate});
        return 0;
    }

    int factor = 1;
    int oversamplingResult = 0;
    int actualResult = 0;
    std::function<double(float)> actualRate;
    std::vector<double> wanted;
    std::vector<DelayCall> delayCalls;

private:
    acq::IfAcqRateCalc* previousCalc_;
    acq::IfAiDelayCompensation* previousCompensation_;
};

} // namespace qn_testing
