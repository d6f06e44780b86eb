#pragma once

// What the acquisition setters need of the parameter updaters and of the analog-input
// channel properties, installed by those modules (tests install fakes).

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

// The installed services; until something else is installed, the parameter updaters' rate
// calculations and the analog-input channel properties' delay-compensation refresh.
IfAcqRateCalc& acqRateCalc();
IfAiDelayCompensation& aiDelayCompensation();
// Install (nullptr: the default) and answer the previous one (the default when none was
// installed). Install before the setters run.
IfAcqRateCalc* setAcqRateCalc(IfAcqRateCalc* calc);
IfAiDelayCompensation* setAiDelayCompensation(IfAiDelayCompensation* compensation);

} // namespace acq
