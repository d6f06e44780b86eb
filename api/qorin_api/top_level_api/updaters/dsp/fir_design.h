#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

// Linear-phase FIR filters by the window method: an ideal impulse response times a window,
// scaled to unity gain at a reference frequency. Frequencies in Hz; errors are thrown
// (std::runtime_error, std::length_error for a tap count beyond 2^31 - 1).
namespace dsp {

// Window codes; codes above 8 are no window.
enum class FirWindowType : uint32_t {
    Rectangular = 0,
    Hann = 1,
    Hamming = 2,
    Blackman = 3,
    BlackmanHarris = 4, // the four-term 92 dB form
    FlatTop = 5,
    Bartlett = 6,
    Kaiser = 7, // shaped by beta
    Cosine = 8,
};

struct FirWindowInfo {
    const char* name;
    double nominalAttenuationDb; // for the tap-count estimate; Kaiser's follows beta, cosine has none
};

// By window code.
inline constexpr std::array<FirWindowInfo, 9> kFirWindows {{
    {"rectangular", 21.0},
    {"Hann", 44.0},
    {"Hamming", 53.0},
    {"Blackman", 74.0},
    {"Blackman-Harris", 92.0},
    {"flat top", 93.0},
    {"Bartlett", 27.0},
    {"Kaiser", 0.0},
    {"Cosine", 0.0},
}};

// The n points of the window, symmetric. n = 0 is refused except by the rectangular window
// (empty); n = 1 is {1.0}.
std::vector<double> firWindow(FirWindowType type, uint64_t n, double beta);
// The window of the low-pass and high-pass designs: odd n as firWindow; even n the window of
// n - 1 points and a 0; n = 0 empty.
std::vector<double> firSymmetricWindow(FirWindowType type, uint64_t n, double beta);

// Odd tap counts estimated as A * fs / (22 * transition), A the window's nominal stopband
// attenuation (Kaiser: beta / 0.1102 + 8.7 dB; the cosine window has none) or the given one.
uint64_t firTapsForWindow(FirWindowType type, double fs, double transition, double beta);
uint64_t firTapsForAttenuation(double fs, double transition, double attenuationDb);

// n taps, tap 0 first, mirror-symmetric about (n - 1) / 2 for odd n; for even n the last tap
// is 0. Low-pass and high-pass give an empty vector for n = 0. The band-stop's unit impulse is
// added unwindowed. Cut-offs are not compared with fs / 2. A reference gain that is 0 or not
// finite cannot be normalised: the design is then empty.
std::vector<double> designFirLowPass(uint64_t n, FirWindowType type, double fs, double fc, double beta);
std::vector<double> designFirHighPass(uint64_t n, FirWindowType type, double fs, double fc, double beta);
std::vector<double> designFirBandPass(uint64_t n, FirWindowType type, double fs, double f1, double f2, double beta);
std::vector<double> designFirBandStop(uint64_t n, FirWindowType type, double fs, double f1, double f2, double beta);

// The same with the tap count from firTapsForWindow.
std::vector<double> designFirLowPassForWindow(FirWindowType type, double fs, double fc, double transition, double beta);
std::vector<double> designFirHighPassForWindow(FirWindowType type, double fs, double fc, double transition,
                                               double beta);
std::vector<double> designFirBandPassForWindow(FirWindowType type, double fs, double f1, double f2, double transition,
                                               double beta);
std::vector<double> designFirBandStopForWindow(FirWindowType type, double fs, double f1, double f2, double transition,
                                               double beta);

// The same with the tap count from firTapsForAttenuation.
std::vector<double> designFirLowPassForAttenuation(FirWindowType type, double fs, double fc, double transition,
                                                   double attenuationDb, double beta);
std::vector<double> designFirHighPassForAttenuation(FirWindowType type, double fs, double fc, double transition,
                                                    double attenuationDb, double beta);
std::vector<double> designFirBandPassForAttenuation(FirWindowType type, double fs, double f1, double f2,
                                                    double transition, double attenuationDb, double beta);
std::vector<double> designFirBandStopForAttenuation(FirWindowType type, double fs, double f1, double f2,
                                                    double transition, double attenuationDb, double beta);

// Writes the window's display name ("Hann", "flat top" ...); nothing for a code above 8.
std::ostream& firWindowName(std::ostream& out, FirWindowType type);

} // namespace dsp
