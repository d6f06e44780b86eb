/*
 * Computes FIR taps by sampling an ideal sinc response, multiplying it by a window and dividing by
 * the gain at one reference frequency. The public design functions end in design(), which takes
 * its window from firSymmetricWindow or firWindow, fills the taps around the centre and normalises
 * them. The ForWindow and ForAttenuation forms first turn a transition width into a tap count. An
 * estimate that cannot be a count travels on as a huge number, which checkTapCount then rejects.
 * No state is kept between calls.
 */
#include "qorin_api/top_level_api/updaters/dsp/fir_design.h"

#include "qorin_api/top_level_api/updaters/dsp/vector_kernels.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace dsp {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

enum class Band { LowPass, HighPass, BandPass, BandStop };

// The enum has a fixed uint32_t base, so a value outside its list, such as 9, can arrive here and
// still be range-checked as a plain number.
uint32_t code(FirWindowType type)
{
    return static_cast<uint32_t>(type);
}

// The centre index is a signed 32-bit number, so larger counts cannot be designed.
void checkTapCount(uint64_t n)
{
    if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("FIR tap count above 2^31 - 1");
}

// I0(z) by its power series, given z / 2.
double besselI0(double halfZ)
{
    double term = 1.0;
    double sum = 1.0;
    double k = 1.0;
    // Term k is term k - 1 times (halfZ / k)^2, which avoids factorials. For halfZ = 1 the terms
    // 1, 1, 0.25, 0.0278 ... add up to about 2.2796. With halfZ = 0 the first pass adds 0 and the
    // result is 1; a NaN fails the comparison and ends the loop.
    do {
        const double factor = halfZ / k;
        term *= factor * factor;
        sum += term;
        k += 1.0;
    } while (term >= sum * 1e-21);
    return sum;
}

// Point i of the window, for n of 2 or more, because Bartlett and Kaiser divide by a value that is
// 0 at n = 1. theta runs from 0 at the first point to 2 pi at the last, which makes the cosine
// sums symmetric.
double windowValue(FirWindowType type, double i, uint64_t n, double step, double beta, double kaiserNorm)
{
    const double theta = step * i;
    switch (type) {
    case FirWindowType::Rectangular:
        return 1.0;
    case FirWindowType::Hann:
        return 0.5 * (1.0 - std::cos(theta));
    case FirWindowType::Hamming:
        return 0.54 - 0.46 * std::cos(theta);
    case FirWindowType::Blackman:
        return 0.42 - 0.5 * std::cos(theta) + 0.08 * std::cos(2.0 * theta);
    case FirWindowType::BlackmanHarris:
        return 0.35875 - 0.48829 * std::cos(theta) + 0.14128 * std::cos(2.0 * theta) - 0.01168 * std::cos(3.0 * theta);
    // At the centre the cosines alternate in sign and the coefficients add up to 1.000000003, so
    // this window peaks slightly above 1.
    case FirWindowType::FlatTop:
        return 0.21557895 - 0.41663158 * std::cos(theta) + 0.277263158 * std::cos(2.0 * theta) -
               0.083578947 * std::cos(3.0 * theta) + 0.006947368 * std::cos(4.0 * theta);
    case FirWindowType::Bartlett: {
        // m is the centre, which lies between two points for even n. For n = 5 it is 2 and the
        // values are 0, 0.5, 1, 0.5, 0.
        const double m = static_cast<double>(n - 1) * 0.5;
        return 1.0 - std::abs((i - m) * (1.0 / m));
    }
    case FirWindowType::Kaiser: {
        // x goes from -1 at the first point to 1 at the last. At the centre the Bessel value
        // cancels against kaiserNorm and gives 1; at x = -1 it is I0(0) = 1, which leaves
        // kaiserNorm itself.
        const double x = 2.0 * i * (1.0 / static_cast<double>(n - 1)) - 1.0;
        return besselI0(std::sqrt(1.0 - x * x) * beta * 0.5) * kaiserNorm;
    }
    case FirWindowType::Cosine:
        // Sampled at half steps over n, not n - 1, so the ends are not 0: for n = 5 the first
        // point is sin(0.1 pi) = 0.309.
        return std::sin(kPi * (i + 0.5) / static_cast<double>(n));
    }
    throw std::runtime_error("Unknown window type");
}

// The tap estimate truncated toward zero; what cannot be a count becomes the largest one,
// which no design accepts.
uint64_t toTapCount(double estimate)
{
    // Written as a negated range so that NaN, which fails both comparisons, is caught too.
    // Converting a value outside this range to uint64_t would be undefined.
    if (!(estimate > -1.0 && estimate < 18446744073709551616.0))
        return std::numeric_limits<uint64_t>::max();
    // Setting the lowest bit makes the count odd, which puts a tap exactly at the centre: 20.7
    // gives 21, 21.5 gives 21, 22.9 gives 23 and -0.5 gives 1.
    return static_cast<uint64_t>(estimate) | 1U;
}

std::vector<double> design(Band band, uint64_t n, FirWindowType type, double fs, double f1, double f2, double beta)
{
    // Must come before the window is allocated and before n is cast to int32_t below.
    checkTapCount(n);
    const bool symmetricWindow = band == Band::LowPass || band == Band::HighPass;
    // Returns before the window type is looked at, so even an unknown type gives an empty result
    // here. The band kinds go on to firWindow, which throws for n = 0 unless the window is
    // rectangular.
    if (n == 0 && symmetricWindow)
        return {};
    const std::vector<double> window =
        symmetricWindow ? firSymmetricWindow(type, n, beta) : firWindow(type, n, beta);
    // Needed for the rectangular window: with n = 0, m would be -1 / 2 = 0 and the loop would read
    // window[0] of an empty vector.
    if (n == 0)
        return {};
    std::vector<double> h(n, 0.0);
    // For even n the division rounds down: n = 4 gives m = 1, the loop fills taps 0 to 2, and tap
    // 3 keeps its initial 0.
    const int32_t m = (static_cast<int32_t>(n) - 1) / 2;
    // Cut-offs in radians per sample. A sample rate of 0 makes them infinite or NaN, which reaches
    // the gain and is caught there.
    const double w1 = kTwoPi * f1 / fs;
    const double w2 = kTwoPi * f2 / fs;
    for (int32_t k = -m; k <= m; ++k) {
        const double w = window[static_cast<size_t>(m + k)];
        const double x = static_cast<double>(k);
        double value = 0.0;
        switch (band) {
        case Band::LowPass:
            // The centre tap is the limit of sin(w1 x) / (pi x) at x = 0, which the formula itself
            // would compute as 0 / 0. With fs = 1000 and f1 = 100 it is 0.2 before normalising.
            value = k != 0 ? w * (std::sin(w1 * x) / (kPi * x)) : w * (w1 / kPi);
            break;
        case Band::HighPass:
            // A unit impulse minus the low-pass response; unlike in the band-stop, the impulse is
            // multiplied by the window too.
            value = k != 0 ? w * (-std::sin(w1 * x) / (kPi * x)) : w * (1.0 - w1 / kPi);
            break;
        case Band::BandPass:
            value = k != 0 ? w * ((std::sin(w2 * x) - std::sin(w1 * x)) / (kPi * x)) : w * ((w2 - w1) / kPi);
            break;
        case Band::BandStop:
            value = k != 0 ? w * ((std::sin(w1 * x) - std::sin(w2 * x)) / (kPi * x)) : 1.0 + w * ((w1 - w2) / kPi);
            break;
        }
        h[static_cast<size_t>(m + k)] = value;
    }

    // right[0] is the centre tap. For a mirrored filter the gain at omega is right[0] + 2 * sum of
    // right[k] * cos(k * omega), so one half is enough.
    const double* right = h.data() + m;
    double gain = 0.0;
    if (band == Band::LowPass) {
        gain = vecSum(h.data(), n);
    } else if (band == Band::BandStop) {
        // The reference is 0 Hz, where the cosines are all 1 and a plain sum will do.
        gain = right[0] + 2.0 * vecSum(right + 1, static_cast<size_t>(m));
    } else {
        // High-pass: at half the sample rate; band-pass: at the centre of the band.
        const double omega = band == Band::HighPass ? kPi : (w1 + w2) * 0.5;
        double sum = 0.0;
        for (int32_t k = 1; k <= m; ++k)
            sum += right[k] * std::cos(static_cast<double>(k) * omega);
        gain = right[0] + 2.0 * sum;
    }
    // Low-pass with a cut-off of 0 and band-pass with f1 == f2 have only zero taps and end here.
    if (gain == 0.0 || !std::isfinite(gain))
        return {};
    vecScale(h.data(), h.data(), n, 1.0 / gain);
    return h;
}

} // namespace

std::vector<double> firWindow(FirWindowType type, uint64_t n, double beta)
{
    // Comes before the size tests, so an unknown code is reported as such even for n = 0 or 1.
    if (code(type) > code(FirWindowType::Cosine))
        throw std::runtime_error("Unknown window type");
    checkTapCount(n);
    if (n == 0) {
        if (type == FirWindowType::Rectangular)
            return {};
        throw std::runtime_error("Window size must be a positive integer");
    }
    // Without this return the step below would divide by n - 1 = 0.
    if (n == 1)
        return {1.0};
    const double step = kTwoPi / static_cast<double>(n - 1);
    // Computed once because it is the same for the whole window; besselI0 takes half its argument,
    // so this is 1 / I0(beta).
    const double kaiserNorm = type == FirWindowType::Kaiser ? 1.0 / besselI0(beta * 0.5) : 0.0;
    std::vector<double> window(n);
    for (uint64_t i = 0; i < n; ++i)
        window[i] = windowValue(type, static_cast<double>(static_cast<int32_t>(i)), n, step, beta, kaiserNorm);
    return window;
}

std::vector<double> firSymmetricWindow(FirWindowType type, uint64_t n, double beta)
{
    if (n == 0)
        return {};
    if (n % 2 == 1)
        return firWindow(type, n, beta);
    // An odd length has a middle point that falls on the centre tap. For n = 2 the result is {1,
    // 0}.
    std::vector<double> window = firWindow(type, n - 1, beta);
    window.push_back(0.0);
    return window;
}

uint64_t firTapsForWindow(FirWindowType type, double fs, double transition, double beta)
{
    // Refuses the cosine window as well as unknown codes, which also keeps the table index below
    // in range.
    if (code(type) > code(FirWindowType::Kaiser))
        throw std::runtime_error("Unsupported window type");
    const double attenuation =
        type == FirWindowType::Kaiser ? beta / 0.1102 + 8.7 : kFirWindows[code(type)].nominalAttenuationDb;
    return firTapsForAttenuation(fs, transition, attenuation);
}

uint64_t firTapsForAttenuation(double fs, double transition, double attenuationDb)
{
    // Hann with fs = 1000 and transition = 10 gives 44 * 1000 / 220 = 200, hence 201 taps. A zero
    // transition gives infinity or NaN, which toTapCount turns into the rejected maximum.
    return toTapCount(attenuationDb * fs / (transition * 22.0));
}

std::vector<double> designFirLowPass(uint64_t n, FirWindowType type, double fs, double fc, double beta)
{
    return design(Band::LowPass, n, type, fs, fc, 0.0, beta);
}

std::vector<double> designFirHighPass(uint64_t n, FirWindowType type, double fs, double fc, double beta)
{
    return design(Band::HighPass, n, type, fs, fc, 0.0, beta);
}

std::vector<double> designFirBandPass(uint64_t n, FirWindowType type, double fs, double f1, double f2, double beta)
{
    return design(Band::BandPass, n, type, fs, f1, f2, beta);
}

std::vector<double> designFirBandStop(uint64_t n, FirWindowType type, double fs, double f1, double f2, double beta)
{
    return design(Band::BandStop, n, type, fs, f1, f2, beta);
}

// An unsupported type is thrown by the estimate, before any design starts. beta serves twice: it
// sets Kaiser's tap count and then shapes its window.
std::vector<double> designFirLowPassForWindow(FirWindowType type, double fs, double fc, double transition, double beta)
{
    return designFirLowPass(firTapsForWindow(type, fs, transition, beta), type, fs, fc, beta);
}

std::vector<double> designFirHighPassForWindow(FirWindowType type, double fs, double fc, double transition, double beta)
{
    return designFirHighPass(firTapsForWindow(type, fs, transition, beta), type, fs, fc, beta);
}

std::vector<double> designFirBandPassForWindow(FirWindowType type, double fs, double f1, double f2, double transition,
                                               double beta)
{
    return designFirBandPass(firTapsForWindow(type, fs, transition, beta), type, fs, f1, f2, beta);
}

std::vector<double> designFirBandStopForWindow(FirWindowType type, double fs, double f1, double f2, double transition,
                                               double beta)
{
    return designFirBandStop(firTapsForWindow(type, fs, transition, beta), type, fs, f1, f2, beta);
}

// The attenuation only sets the tap count; it does not choose beta. The cosine window is accepted
// here, since its missing nominal attenuation is not needed.
std::vector<double> designFirLowPassForAttenuation(FirWindowType type, double fs, double fc, double transition,
                                                   double attenuationDb, double beta)
{
    return designFirLowPass(firTapsForAttenuation(fs, transition, attenuationDb), type, fs, fc, beta);
}

std::vector<double> designFirHighPassForAttenuation(FirWindowType type, double fs, double fc, double transition,
                                                    double attenuationDb, double beta)
{
    return designFirHighPass(firTapsForAttenuation(fs, transition, attenuationDb), type, fs, fc, beta);
}

std::vector<double> designFirBandPassForAttenuation(FirWindowType type, double fs, double f1, double f2,
                                                    double transition, double attenuationDb, double beta)
{
    return designFirBandPass(firTapsForAttenuation(fs, transition, attenuationDb), type, fs, f1, f2, beta);
}

std::vector<double> designFirBandStopForAttenuation(FirWindowType type, double fs, double f1, double f2,
                                                    double transition, double attenuationDb, double beta)
{
    return designFirBandStop(firTapsForAttenuation(fs, transition, attenuationDb), type, fs, f1, f2, beta);
}

std::ostream& firWindowName(std::ostream& out, FirWindowType type)
{
    // Codes come from callers unchecked, so the index is tested before the table is read.
    if (code(type) < kFirWindows.size())
        out << kFirWindows[code(type)].name;
    return out;
}

} // namespace dsp
