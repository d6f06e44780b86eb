#pragma once

// What the acquisition setters need of the parameter updaters and of the analog-input
// channel properties, installed at the library's composition root (tests install fakes).

namespace acq {

// The rates a board's converters and clock path reach.
class IfAcqRateCalc {
public:
    virtual ~IfAcqRateCalc() = default;
    // The converter rate and integer oversampling factor for the wanted rate; a positive
    // answer is an error.
    virtual int calcOversamplingRate(int nBoardNo, double* adcRate, int* factor, double wantedRate) = 0;
    // Writes into *rate the rate the board's clock path really reaches for the wanted one; 0,
    // a warning, or an error (ERR_INTERNAL_ERROR without a clock path).
    virtual int calculateActualSamplingRate(int nBoardNo, double* rate, float wantedRate) = 0;
};

// The delay compensation of one analog-input channel after a rate change.
class IfAiDelayCompensation {
public:
    virtual ~IfAiDelayCompensation() = default;
    virtual int UpdateAiChannelDelayCompensation(int nBoardNo, int channel) = 0;
};

// The installed services. The rate calculation is the parameter updaters' one, which the
// library installs when it loads (std::runtime_error "Singleton not instantiated" while none
// is); the delay compensation is the analog-input channel properties' refresh until something
// else is installed.
IfAcqRateCalc& acqRateCalc();
IfAiDelayCompensation& aiDelayCompensation();
// Install and answer the previous one. Install before the setters run. The rate calculation:
// nullptr for none; the delay compensation: nullptr for the refresh, which is also answered
// when none was installed.
IfAcqRateCalc* setAcqRateCalc(IfAcqRateCalc* calc);
IfAiDelayCompensation* setAiDelayCompensation(IfAiDelayCompensation* compensation);

} // namespace acq
