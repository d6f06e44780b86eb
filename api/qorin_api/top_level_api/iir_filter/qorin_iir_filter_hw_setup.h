#pragma once

#include "qorin_api/top_level_api/iir_filter/iir_filter_calculation.h"

#include <cstdint>
#include <vector>

// Carries a channel's IIR filter setting to the channel's IIR block in BAR 1: decision whether
// it runs, decimation, design, fixed-point words in the block's layout, and the writes under
// the channel's select bit. A register list identical to the one last written for the channel
// (the caller's cache) is not written again. No lock of its own: the caller's parameter update
// owns the board and the caches.

// The channel's setting as the updater hands it over.
struct IIRFilterSetting {
    float value; // cut-off in Hz, or "PARAM_NOT_USED", "Off", "Auto" as floats
    int order;
    int type; // kIIRBessel, kIIRButterworth, kIIRChebyshev
};

// What determineIIRLowPassSetup decides; the defaults are the updaters' starting values.
struct IIRFilterSetup {
    bool valid = false;
    bool bypass = true;
    double sampleRate = 0.0; // Hz
    IIRFrequency freq {0.0, 0.0};
    int type = 0;
    uint32_t order = 2;
    double gainFactor = 1.0; // overall gain, spread evenly over the stages
};

// Block formats: the decimating layout (4 words a slot and the decimation exponent) and the
// direct layout (8 words a slot, no decimator). Any non-zero format is the direct layout.
inline constexpr int kIIRFormatDecimating = 0;
inline constexpr int kIIRFormatDirect = 1;

// Where one filter of one channel is programmed (BAR 1 byte offsets).
struct IIRRegisterLayout {
    uint32_t selectRegister = 0;
    std::vector<uint32_t> stageBaseAddresses; // one per stage slot
    uint32_t decimationRegister = 0;          // decimating layout only
};

struct RegisterWrite {
    uint32_t address;
    uint32_t value;
    bool operator==(const RegisterWrite&) const = default;
};
using IIRRegisterList = std::vector<RegisterWrite>;

// From the board's sample rate (achieved, else requested) and the setting: bypass for
// "PARAM_NOT_USED", "Off", a rate or value not above 0, or a value at or above 0.3 of the rate;
// "Auto" runs at 0.3 of the smaller of achieved and requested rate. Always 0; throws
// "Singleton not instantiated" without the board manager.
int determineIIRLowPassSetup(int board, const IIRFilterSetting& setting, IIRFilterSetup& out);

// Designs and writes the filter. A failed decimation or design, or more stages than slots,
// leaves the block in bypass and answers that error (the bypass's error if it fails too).
int UpdateIIRFilter(int board, int channel, int format, uint32_t filter_characteristic, const IIRFilterSetup& setup,
                    const IIRRegisterLayout& layout, IIRRegisterList* cache);
// Every slot pass-through.
int UpdateIIRFilter_Bypass(int board, int channel, int format, const IIRRegisterLayout& layout, IIRRegisterList* cache);
// The channel's filter as the setup decides it, designed or, when the setup asks for bypass or is
// not valid, bypassed, through the channel's cache `caches[channel]` (grown to hold it).
int UpdateChannelIIR(int board, int channel, int format, uint32_t filter_characteristic, const IIRFilterSetup& setup,
                     const IIRRegisterLayout& layout, std::vector<IIRRegisterList>& caches);

// Builds the list of the format and writes it unless the cache (may be null) holds the same.
int setIIRRegister(int board, int channel, int format, const std::vector<IIRStageFactors>& factors, int exponent,
                   const IIRRegisterLayout& layout, IIRRegisterList* cache);
// The select bit 1 << (channel mod 32), 2 ms, the list, 2 ms, select 0; a refused write is
// logged and answers ERR_INTERNAL_ERROR, the rest are still made. A complete error-free write
// becomes the cache (may be null).
int WriteIIRRegisterSet(int board, int channel, const IIRRegisterLayout& layout, const IIRRegisterList& list,
                        IIRRegisterList* cache);

// The smallest exponent i (0..31) for which (fs / 2^i) / cutoff is at most 500, and that rate;
// ERR_INTERNAL_ERROR, rate untouched, when none is.
int findIIRDecimation(double cutoff, double& rate, int& exponent, double sampleRate);

// Append to the list; 0.
int buildIIRRegisterListDirect(IIRRegisterList& list, const std::vector<IIRStageFactors>& factors,
                               const IIRRegisterLayout& layout);
int buildIIRRegisterListDecimating(IIRRegisterList& list, const std::vector<IIRStageFactors>& factors, int exponent,
                                   const IIRRegisterLayout& layout);
// Format 0 decimating, 1 direct, any other ERR_INTERNAL_ERROR.
int buildIIRRegisterList(int format, IIRRegisterList& list, const std::vector<IIRStageFactors>& factors, int exponent,
                         const IIRRegisterLayout& layout);

// The entries of a in order, each replaced by the last entry of b with its address.
IIRRegisterList overlayRegisterList(const IIRRegisterList& a, const IIRRegisterList& b);

// x * 2^30 truncated toward zero; 0x80000000 outside [-2, 2) and for NaN.
uint32_t toIIRQ230(double x);
// x * 2^22 rounded half away from zero; 0x80000000 outside the 32-bit range and for NaN.
uint32_t toIIRB1RatioWord(double x);
