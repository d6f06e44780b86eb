/*
 * Produces waves, sweeps, envelopes and filtered signals one sample at a time. The waves and the
 * integrator share a phase accumulator: step first advances the phase by the current rate and then
 * forms the output, so the first output already lies one step past phase 0. The filters and the
 * envelope feed earlier results into the next, so steps must follow in sample order. Some
 * arguments are constants and reach a constructor instead of step. The table at the end ties names
 * and argument counts to the structs.
 */
#include "qorin_api/math_expr/signal_generators.h"

#include "qorin_api/math_expr/stateful_support.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace math_expr {

namespace {

using namespace stateful;

constexpr double kTwoPi = 6.283185307179586;
// Turns an offset in radians into cycles, the unit of the phase: pi becomes 0.5.
constexpr double kInverseTwoPi = 0.15915494309189535;
constexpr double kPi = 3.141592653589793;

ValueInfo unitRange(std::span<const ValueInfo>) { return ValueInfo(-1.0, 1.0); }

// Phase in cycles, integrated with the trapezoidal rule; never wrapped.
struct PhaseAccumulator {
    double phase = 0.0;
    double previousInput = kNaN;

    double advance(const TimeBase& timeBase, double rate)
    {
        // The first step has no earlier rate and uses the current one alone. At an interval of 0.1
        // s, rates 2 and then 4 give phase 0.2 and then 0.2 + 0.1 * 3 = 0.5.
        const double mean = std::isnan(previousInput) ? rate : (previousInput + rate) * 0.5;
        previousInput = rate;
        phase = timeBase.sampleInterval * mean + phase;
        return phase;
    }
};

// Wave shapes over the phase (cycles) with an offset (radians). The fraction of the cycle
// keeps the sign of the phase (fmod), so negative phases are not wrapped.
double cycleFraction(double phase, double offset) { return std::fmod(phase + offset * kInverseTwoPi, 1.0); }
double sine(double phase, double offset) { return std::sin(phase * kTwoPi + offset); }
double cosine(double phase, double offset) { return std::cos(phase * kTwoPi + offset); }
double sawtooth(double phase, double offset)
{
    // Fractions 0, 0.25 and 0.5 give -1, -0.5 and 0.
    const double w = cycleFraction(phase, offset);
    return w + w - 1.0;
}
// Fractions 0, 0.25, 0.5 and 0.75 give -1, 0, 1 and 0.
double triangle(double phase, double offset) { return 1.0 - std::fabs(cycleFraction(phase, offset) - 0.5) * 4.0; }

// Without an offset argument the offset is 0, which leaves every result unchanged.
template <double (*Shape)(double, double)>
struct Wave : PhaseAccumulator {
    double step(const TimeBase& tb, double frequency) { return Shape(advance(tb, frequency), 0.0); }
    static constexpr auto inferInfo = unitRange;
};
template <double (*Shape)(double, double)>
struct WaveWithOffset : PhaseAccumulator {
    // The offset enters the shape alone and is not added to the stored phase, so a change of
    // offset does not accumulate.
    double step(const TimeBase& tb, double frequency, double offset) { return Shape(advance(tb, frequency), offset); }
    static constexpr auto inferInfo = unitRange;
};

// +1 while the cycle fraction is below the duty (never for a NaN duty), else -1.
double pulse(double phase, double duty, double offset) { return cycleFraction(phase, offset) < duty ? 1.0 : -1.0; }

struct PulseWave : PhaseAccumulator {
    double step(const TimeBase& tb, double frequency, double duty) { return pulse(advance(tb, frequency), duty, 0.0); }
    static constexpr auto inferInfo = unitRange;
};
struct PulseWaveWithOffset : PhaseAccumulator {
    double step(const TimeBase& tb, double frequency, double duty, double offset)
    {
        return pulse(advance(tb, frequency), duty, offset);
    }
    static constexpr auto inferInfo = unitRange;
};

// The running integral of x, in x-units times seconds.
struct Integrate : PhaseAccumulator {
    // A wave's phase is the integral of its frequency, so the accumulator serves here unchanged.
    double step(const TimeBase& tb, double x) { return advance(tb, x); }
    static constexpr auto inferInfo = unitRange;
};

// Linear sine sweep from f0 to f1 over T seconds, restarting every T seconds.
struct Chirp {
    explicit Chirp(std::span<const double> constants)
    {
        const double f0 = constantAt(constants, 0);
        const double f1 = constantAt(constants, 1);
        const double sweep = constantAt(constants, 2);
        // The sine's argument is the integral of the angular frequency, which halves the slope;
        // hence pi, not two pi. From 1 to 3 Hz in 2 s the rate is pi, and at tau = 1 the frequency
        // is 2 Hz, halfway.
        sweepRate = (f1 - f0) * kPi / sweep;
        sweepTime = sweep;
        startOmega = f0 * kTwoPi;
    }
    double step(const TimeBase& tb)
    {
        // The output depends on the time alone, with no state changed by a step: a sweep of 2 s at
        // time 5 s gives tau = 1.
        const double tau = std::fmod(tb.time(), sweepTime);
        return std::sin(sweepRate * tau * tau + tau * startOmega);
    }
    static constexpr auto inferInfo = unitRange;

    double sweepRate;
    double sweepTime;
    double startOmega;
};

// Attack, decay, sustain, release. A positive time is the time in which the remaining
// distance shrinks to about e^-7, matching the 0.999 end of the attack; a negative time is a
// linear ramp of 1 per |time| seconds.
struct Envelope {
    double step(const TimeBase& tb, double gate, double attack, double decay, double sustainLevel, double release)
    {
        const double rate = tb.sampleRate;
        // Limits the level to 0 to 1; NaN becomes 0 because the comparison fails.
        const double sustain = sustainLevel > 0.0 ? std::min(sustainLevel, 1.0) : 0.0;
        if (gate < 0.5) {
            // A low gate prepares the attack for the next high gate, which then starts from the
            // level the release has reached, not from 0.
            attacking = true;
            // A release of 1 s at 700 samples per second multiplies the level by 0.99 per sample,
            // leaving about 0.0009 of it after a second. A release of -2 s at 100 samples per
            // second adds 1 / -200 per sample, so a level of 1 reaches 0 in 200 samples.
            if (release > 0.0)
                level = (1.0 - 7.0 / (release * rate)) * level;
            else if (release < 0.0)
                level = std::max(0.0, level + 1.0 / (release * rate));
            else
                level = 0.0;
        } else if (attacking) {
            if (attack > 0.0) {
                level = level + (1.0 - level) * 7.0 / (attack * rate);
                // The steps shrink as the level nears 1, so a threshold just below 1 ends the
                // attack; decay begins at the next step.
                if (level >= 0.999)
                    attacking = false;
            } else if (attack < 0.0) {
                level = level - 1.0 / (attack * rate);
                if (level >= 1.0) {
                    attacking = false;
                    level = 1.0;
                }
            } else {
                attacking = false;
                level = 1.0;
            }
        } else if (decay > 0.0) {
            // Closes a share of the distance to sustain from above or below, so a changed sustain
            // level is followed.
            level = level - (level - sustain) * 7.0 / (decay * rate);
        } else if (decay < 0.0) {
            level = std::max(sustain, level + 1.0 / (decay * rate));
        } else {
            level = sustain;
        }
        return level;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo>) { return ValueInfo(0.0, 1.0); }

    double level = 0.0;
    bool attacking = false;
};

// Direct form I biquad with the Audio EQ Cookbook low-pass and high-pass coefficients,
// recomputed only when the normalised frequency or the quality changes.
template <bool HighPass>
struct Biquad {
    double filter(const TimeBase& tb, double x, double cutoff, double quality)
    {
        // Radians per sample: a cutoff of 1000 Hz at 48000 samples per second gives about 0.131.
        const double omega = tb.sampleInterval * (cutoff * kTwoPi);
        // The cached values start as NaN, which compares unequal to everything, so the first step
        // computes the coefficients. The sample history is kept when they change, so a moving
        // cutoff does not restart the filter.
        if (omega != cachedOmega || quality != cachedQuality) {
            cachedOmega = omega;
            cachedQuality = quality;
            const double sn = std::sin(omega);
            const double cs = std::cos(omega);
            const double alpha = sn / (quality + quality);
            if constexpr (HighPass) {
                // Here b0 + b1 + b2 is 0, which blocks a constant input; in the low-pass branch it
                // equals a0 + a1 + a2, so a constant passes with gain 1.
                b0 = b2 = (-1.0 - cs) * -0.5;
                b1 = -1.0 - cs;
            } else {
                b0 = b2 = (1.0 - cs) * 0.5;
                b1 = 1.0 - cs;
            }
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
        }
        const double y = (b2 * x2 + (b0 * x + b1 * x1) - a1 * y1 - a2 * y2) / a0;
        // The older values move first; otherwise x1 and y1 would be overwritten before they were
        // copied.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo> infos) { return copyOfFirst(infos); }

    double cachedOmega = kNaN;
    double cachedQuality = kNaN;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

template <bool HighPass>
struct BiquadDefaultQuality : Biquad<HighPass> {
    double step(const TimeBase& tb, double x, double cutoff) { return this->filter(tb, x, cutoff, 1.0); }
};
template <bool HighPass>
struct BiquadWithQuality : Biquad<HighPass> {
    double step(const TimeBase& tb, double x, double cutoff, double quality)
    {
        return this->filter(tb, x, cutoff, quality);
    }
};

// Feedback comb with a loop of sampleRate / f samples; the gain is constant.
struct CombFeedback {
    // The gain is the third argument of the call; as the one constant it arrives at index 0.
    explicit CombFeedback(std::span<const double> constants) : gain(constants.empty() ? 1.0 : constants[0]) {}

    double step(const TimeBase& tb, double x, double frequency)
    {
        const std::size_t length = loopLength(tb.sampleRate / frequency);
        std::size_t slot = position;
        // True at the first step, when the buffer is empty, and whenever the frequency changes the
        // length. Kept samples stay in place, added slots are 0, and a position past the new end
        // restarts at 0, so the index below stays in range.
        if (length != buffer.size()) {
            buffer.resize(length, 0.0);
            if (slot >= length)
                slot = 0;
        }
        // The slot still holds the output from one loop ago. With 4 samples and gain 0.5, a single
        // 1 comes out as 1, 0, 0, 0, 0.5, 0, 0, 0, 0.25.
        const double y = gain * buffer[slot] + x;
        buffer[slot] = y;
        position = slot + 1 == length ? 0 : slot + 1;
        return y;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo> infos) { return copyOfFirst(infos); }

    // Refuses, before anything is allocated, a quotient that cannot size a buffer.
    static std::size_t loopLength(double quotient)
    {
        // The negated comparisons also refuse NaN, and a frequency of 0 gives an infinite
        // quotient, refused too. The upper bound is one above the maximum because the fraction is
        // cut off afterwards.
        if (!(quotient > -1.0) || !(quotient < static_cast<double>(kMaxBufferLength) + 1.0))
            throw std::length_error("Comb filter loop length out of range");
        const auto samples = static_cast<std::size_t>(quotient > 0.0 ? quotient : 0.0);
        // At least one slot must exist for step to index: 4.8 gives 4, and 0.3 gives 1.
        return samples == 0 ? 1 : samples;
    }

    double gain;
    std::vector<double> buffer;
    std::size_t position = 0;
};

constexpr StatefulFunction kSinWave = describe<Wave<sine>>();
constexpr StatefulFunction kSinWavePhase = describe<WaveWithOffset<sine>>();
constexpr StatefulFunction kCosWave = describe<Wave<cosine>>();
constexpr StatefulFunction kCosWavePhase = describe<WaveWithOffset<cosine>>();
constexpr StatefulFunction kSawWave = describe<Wave<sawtooth>>();
constexpr StatefulFunction kSawWavePhase = describe<WaveWithOffset<sawtooth>>();
constexpr StatefulFunction kTriWave = describe<Wave<triangle>>();
constexpr StatefulFunction kTriWavePhase = describe<WaveWithOffset<triangle>>();
constexpr StatefulFunction kPulseWave = describe<PulseWave>();
constexpr StatefulFunction kPulseWavePhase = describe<PulseWaveWithOffset>();
constexpr StatefulFunction kIntegrate = describe<Integrate>();
constexpr StatefulFunction kChirp = describe<Chirp, ConstantPositions<0, 1, 2>>();
constexpr StatefulFunction kEnvelope = describe<Envelope, ConstantPositions<>>();
constexpr StatefulFunction kLowPass = describe<BiquadDefaultQuality<false>>();
constexpr StatefulFunction kLowPassQuality = describe<BiquadWithQuality<false>>();
constexpr StatefulFunction kHighPass = describe<BiquadDefaultQuality<true>>();
constexpr StatefulFunction kHighPassQuality = describe<BiquadWithQuality<true>>();
constexpr StatefulFunction kCombFeedback = describe<CombFeedback, ConstantPositions<2>>();

// Constant arguments count too: combfeedback has 3 though its step takes two values, and chirp 3
// though its step takes none.
constexpr StatefulRegistration kGeneratorRegistrations[] = {
    {"adsr", 5, StatefulTable::Stateful, &kEnvelope},
    {"lowpass", 2, StatefulTable::Stateful, &kLowPass},
    {"lowpass", 3, StatefulTable::Stateful, &kLowPassQuality},
    {"highpass", 2, StatefulTable::Stateful, &kHighPass},
    {"highpass", 3, StatefulTable::Stateful, &kHighPassQuality},
    {"combfeedback", 3, StatefulTable::Stateful, &kCombFeedback},
    {"chirp", 3, StatefulTable::Stateful, &kChirp},
    {"sinwave", 1, StatefulTable::Generator, &kSinWave},
    {"sinwave", 2, StatefulTable::Generator, &kSinWavePhase},
    {"coswave", 1, StatefulTable::Generator, &kCosWave},
    {"coswave", 2, StatefulTable::Generator, &kCosWavePhase},
    {"sawwave", 1, StatefulTable::Generator, &kSawWave},
    {"sawwave", 2, StatefulTable::Generator, &kSawWavePhase},
    {"triwave", 1, StatefulTable::Generator, &kTriWave},
    {"triwave", 2, StatefulTable::Generator, &kTriWavePhase},
    {"pulsewave", 2, StatefulTable::Generator, &kPulseWave},
    {"pulsewave", 3, StatefulTable::Generator, &kPulseWavePhase},
    {"integrate", 1, StatefulTable::Generator, &kIntegrate},
};

} // namespace

std::span<const StatefulRegistration> signalGeneratorsAndFilters() { return kGeneratorRegistrations; }

} // namespace math_expr
