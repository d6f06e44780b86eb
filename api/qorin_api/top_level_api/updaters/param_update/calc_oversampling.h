#pragma once

// The oversampling factor and ADC rate for a wanted sample rate: with oversampling on, a
// board's converters run at a multiple of the wanted rate and the data path reduces it again.
// Stateless; "Singleton not instantiated" without the board manager.

#include <cstdint>

// True when the board's OverSampling setting is 1 and its property document names
// "AcqProp/OverSamplingSampleRate" (its text as a number, 0.0 when it is none, into the out
// value when given). False for a board number above 128.
bool supports_oversampling(int32_t boardno, double* oversampling_sr);
// The largest oversampling factor of the board's type; 1 for a board number above 128.
int32_t maxSkipperForBoard(uint32_t board);
// The factor and ADC rate (factor times the wanted rate); always 0. Without oversampling, for a
// wanted rate that is not positive and finite, or when the quotient falls below 1: factor 1.
int calcOversamplingRate(uint32_t board, double* adcRate, int32_t* factor, double wantedRate);

// One fixed factor of a board family for a wanted rate (compared truncated).
struct FixedOversamplingFactor {
    int64_t wantedRate;
    int32_t factor;
};
struct FixedOversamplingFamily {
    const char* name; // the family as the tables name it
    const FixedOversamplingFactor* factors;
    int count;
};
// The families with fixed factors, in lookup order.
const FixedOversamplingFamily* fixedOversamplingFamilies(int* count);
