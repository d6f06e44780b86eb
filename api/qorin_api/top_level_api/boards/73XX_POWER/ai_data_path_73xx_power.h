#pragma once

// What the analog-input updaters of the 73XX power and sub-module boards share: the ADC
// conversion spacing, the digital IIR low-pass with its zero padding (upsampling) and register
// cache, and the sample delay that aligns every channel to a 20 µs reference. Settings are read
// from the board's device record at each call; the IIR register cache is the only state. No
// lock of its own: the callers run under the API mutex. "Singleton not instantiated" without
// the board manager.

#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <vector>

struct tagBOARD_AI_CHANNEL_PROP;

namespace uni::log {
class TraceScopeBase;
}

namespace paramupdateai {

inline constexpr int32_t UNIT_NS = 0x00071009;

struct SampleDelayResult {
    Scalar adjustedDelay;
    Scalar effectiveCompensation;
    uint8_t delaySamples;
};

// {0 invalid, 0 invalid, 0}: no delay data.
SampleDelayResult emptySampleDelay();

// What the alignment of one channel takes; times in ns, the ADC clock rate in Hz.
struct SampleDelayInputs {
    double phaseNs;
    double iirDelayNs;
    // The zero padding's half factor of ADC clock periods and its 200 ns, when active.
    bool zeroPadding;
    double upsamplingFactor;
    // -200 ns for a power channel whose analog low-pass is out of use, else 0.
    double lowPassTermNs;
    Scalar delayCompensation;
    double adcClockRate;
};

// 20,000 ns less the channel's own delays, plus the requested compensation, as whole ADC clock
// periods (0..255), and the part of them the compensation makes. A clock rate that is not a
// positive number gives 0 periods and an invalid compensation.
SampleDelayResult calculateAlignedDelay(const SampleDelayInputs& inputs);

// ADC clock periods per conversion: without oversampling the board rate's, else the ADC
// clock's against the ADC's maximum, one more where a 1 MHz ADC would not divide 5 MHz steps
// evenly. 0 for rates that give no positive finite divider.
int32_t calcConvertDivider(bool oversamplingIsOne, bool adcMaxIs1MHz, double boardRate, double adcMax,
                           double adcClock);

// The group delay of the set-up's low-pass (Bessel or Butterworth; 0 for other kinds).
double iirGroupDelayNs(const IIRFilterSetup& setup);

// The IIR set-up the updaters start every channel from.
IIRFilterSetup initialIIRSetup();

class AiDataPath73xxPower {
public:
    explicit AiDataPath73xxPower(int board) : board_(board) {}

    int board() const { return board_; }
    tagBOARD_AI_CHANNEL_PROP& channelRecord(int channel) const;
    double adcClockRate() const;
    // calcConvertDivider with the board's oversampling, rate and the channel's ADC maximum.
    int32_t convertDivider(const tagBOARD_AI_CHANNEL_PROP& record) const;

    // The divider less one into byte (channel mod 4) of the register; 0, untouched, without an
    // ADC maximum; ERR_INTERNAL_ERROR without a divider; failures logged under the scope.
    int writeConvertSkip(uni::log::TraceScopeBase& scope, int channel, uint32_t registerOffset) const;

    // "upsampling" On: an active low-pass at the ADC clock, limited by 0.3 of the conversion
    // rate (and the filter value, or 0.3 of the board rate for "Auto"; "Off" a Butterworth of
    // order 8), factor the divider. Otherwise the channel's IIR low-pass, factor 1.
    int determineIIRFilterSetup(int channel, IIRFilterSetup& setup, double& factor) const;
    bool isZeroPaddingActive(int channel, const IIRFilterSetup& setup) const;
    // Bit `channel` of 0x094 (the set-up's gain times the factor when on); 0 untouched for
    // "PARAM_NOT_USED"; ERR_AI_CHANNEL_NOT_VALID above channel 7; ERR_GET_VALUE, nothing
    // written, when the register cannot be read; ERR_INTERNAL_ERROR for a refused write.
    int updateZeroPadding(int channel, IIRFilterSetup& setup, double factor) const;
    // The set-up (or bypass) into the channel's IIR block unless its cache entry holds it.
    int programIIR(int channel, const IIRFilterSetup& setup);

    IIRRegisterList getIIRRegisterCache(int channel);
    void setIIRRegisterCache(int channel, IIRRegisterList writes);
    void clearIIRRegisterCache() { m_iirRegisterCache.clear(); }

    // The inputs of the channel's alignment (phase and low-pass term from the caller).
    SampleDelayInputs delayInputs(int channel, double phaseNs, const IIRFilterSetup& setup, double factor,
                                  int setupResult) const;
    // The channel's delay byte of 0x320 (channels 0-3) or 0x324 (4-7); ERR_GET_VALUE,
    // nothing written, when the register cannot be read; ERR_INTERNAL_ERROR for a refused write.
    int writeDelaySamples(int channel, uint8_t samples) const;

private:
    int board_;
    std::vector<IIRRegisterList> m_iirRegisterCache;
};

// The channel's hardware-range entries from the board's calibration access (both {-1, NaN}
// when it has none or either look-up fails).
void refreshHardwareRanges(int board, int channel, tagBOARD_AI_CHANNEL_PROP& record);

// AC coupling: a high-pass that is neither "Off", "PARAM_NOT_USED" nor 0 (NaN counts as set).
bool isAcCoupled(const tagBOARD_AI_CHANNEL_PROP& record);

// The effective compensation a delay result gives a record: its own when the record asks for
// one, else the record's unset request.
void storeEffectiveDelayCompensation(const SampleDelayResult& result, tagBOARD_AI_CHANNEL_PROP& record);

} // namespace paramupdateai
