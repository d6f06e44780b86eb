#pragma once

#include <cstdint>
#include <vector>

// The digital IIR filter an analog channel's FPGA runs as a cascade of second-order stages:
// Bessel or Butterworth prototype, pre-warped bilinear transform, one gain per stage. Every
// stage shares the numerator (1 +- z^-1)^2 of the hardware.

// Filter types and characteristics as the channel settings code them.
inline constexpr uint32_t kIIRBessel = 0;
inline constexpr uint32_t kIIRButterworth = 1;
inline constexpr uint32_t kIIRChebyshev = 2; // refused
inline constexpr uint32_t kIIRLowPass = 0;
inline constexpr uint32_t kIIRHighPass = 1;

// Designs above this order are refused (Bessel poles exist up to order 10).
inline constexpr int kIIRMaxBesselOrder = 10;
inline constexpr int kIIRMaxOrder = 64;

struct IIRFrequency {
    double f_low;  // cut-off, Hz
    double f_high; // not read by the design
};

// Denominator a0 + a1 z^-1 + a2 z^-2; a0 is 1, a first-order stage has a2 = 0.
struct IIRStage {
    double a0;
    double a1;
    double a2;
};

struct IIRNumerator {
    double b0;
    double b1;
    double b2;
};

// One stage slot of a hardware block.
struct IIRStageFactors {
    double gain;
    double a1;
    double a2;
    double b1ratio; // numerator b1 / b0
    bool operator==(const IIRStageFactors&) const = default;
};

// Empties the stages and designs ceil(order / 2) of them (an odd order starts with its
// first-order stage, the others follow in rising pole magnitude), appends one unity-gain factor
// per stage to gains and writes the numerator for characteristics 0 and 1. 0; ERR_INTERNAL_ERROR
// (logged) for a negative order, a Bessel order above 10, an order above kIIRMaxOrder and the
// Chebyshev type, with no stage and gains and numerator untouched. Any other type, or order 0,
// designs no stage.
int calculatefilterparams(uint32_t type, uint32_t characteristic, int order, const IIRFrequency& freq,
                          std::vector<IIRStage>& stages, IIRNumerator& numerator, double samplingrate,
                          std::vector<double>& gains);

// Lays the stages onto slotCount slots, the remaining ones pass-through {1, 0, 0, 0}.
// ERR_INTERNAL_ERROR, out untouched, when they do not fit.
int poles2stagefactors(const std::vector<IIRStage>& stages, const std::vector<double>& gains,
                       std::vector<IIRStageFactors>& out, uint64_t slotCount, IIRNumerator numerator);
