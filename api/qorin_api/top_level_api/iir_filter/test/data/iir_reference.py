#!/usr/bin/env python3
"""Golden values of the IIR design tests, computed with the standard library only.

Reproduces, for the designs in DESIGNS:
    scipy.signal.butter(order, fc, btype, output='sos', fs=fs)
    scipy.signal.bessel(order, fc, btype, norm='mag', output='sos', fs=fs)
    abs(scipy.signal.sosfreqz(sos, worN=FREQUENCIES, fs=fs)[1])

Method, following SciPy's documented definitions:
- Analog prototype with a 3 dB cut-off of 1 rad/s: Butterworth poles exp(j*pi*(2k+N+1)/(2N));
  Bessel poles are the roots of the reverse Bessel polynomial, divided by the 3 dB frequency
  of that polynomial's filter (norm='mag').
- Pre-warping Omega = 2*fs*tan(pi*fc/fs), scaling (low-pass p*Omega, high-pass Omega/p) and
  the bilinear transform z = (2*fs + s) / (2*fs - s).
- Sections in zpk2sos's 'nearest' order, which for these all-pole-plus-(-1/+1)-zero designs is
  rising pole magnitude, the real pole of an odd order first. Section i is
  1 + a1 z^-1 + a2 z^-2; its stage gain is the unity-gain factor at z = 1 (high-pass z = -1)
  of (1 +- z^-1)^2 / D (first order: (1 +- z^-1) / D).
- Magnitude: the bilinear transform maps e^(jw) to the prototype frequency
  tan(w/2) / tan(wc/2) (high-pass: its inverse), so |H| is the prototype's magnitude there;
  independent of the sections above.

Before writing, the script checks itself against the values SciPy gave (CHECKS).
Run: python3 iir_reference.py > iir_golden.inc
"""

import cmath
import math

FREQUENCIES = [0.0, 50.0, 300.0, 1000.0, 2500.0, 4990.0]
# (name, prototype, characteristic, order, fc, fs)
DESIGNS = [
    ("butter2Low", "butter", "low", 2, 1000.0, 10000.0),
    ("butter5Low", "butter", "low", 5, 1000.0, 10000.0),
    ("bessel4Low", "bessel", "low", 4, 1000.0, 10000.0),
    ("butter2High", "butter", "high", 2, 100.0, 10000.0),
    ("bessel3High", "bessel", "high", 3, 500.0, 10000.0),
    ("bessel10Low", "bessel", "low", 10, 300.0, 10000.0),
    ("butter8Low", "butter", "low", 8, 2000.0, 10000.0),
]
# Values SciPy printed (10 digits): (name, [(a1, a2, gain), ...]).
CHECKS = [
    ("butter2Low", [(-1.1429805025, 0.4128015981, 0.0674552739)]),
    ("butter5Low", [(-0.5095254495, 0.0, 0.2452372753), (-1.0965794656, 0.3554467622, 0.0647168242),
                    (-1.3693171947, 0.6925691354, 0.0808129852)]),
    ("bessel4Low", [(-0.7445061209, 0.1545931334, None), (-0.7596972106, 0.3256696599, None)]),
    ("butter2High", [(-1.9111970674, 0.9149758348, 0.9565432256)]),
]


def reverse_bessel(order):
    """Coefficients c[k] of s^k of the reverse Bessel polynomial."""
    return [math.factorial(2 * order - k) / (2 ** (order - k) * math.factorial(k) * math.factorial(order - k))
            for k in range(order + 1)]


def poly_at(coefficients, s):
    value = 0j
    for c in reversed(coefficients):
        value = value * s + c
    return value


def polynomial_roots(coefficients):
    """Durand-Kerner iteration, then Newton polishing."""
    n = len(coefficients) - 1
    monic = [c / coefficients[-1] for c in coefficients]
    roots = [(0.4 + 0.9j) ** k for k in range(n)]
    for _ in range(2000):
        moved = 0.0
        for i in range(n):
            denominator = 1
            for j in range(n):
                if i != j:
                    denominator *= roots[i] - roots[j]
            step = poly_at(monic, roots[i]) / denominator
            roots[i] -= step
            moved = max(moved, abs(step))
        if moved < 1e-17:
            break
    derivative = [k * c for k, c in enumerate(monic)][1:]
    for _ in range(5):
        roots = [r - poly_at(monic, r) / poly_at(derivative, r) for r in roots]
    return roots


def bessel_cutoff(order):
    """The frequency at which theta(0) / theta(j w) falls to 1/sqrt(2)."""
    c = reverse_bessel(order)
    low, high = 0.0, 10.0
    for _ in range(200):
        middle = 0.5 * (low + high)
        if abs(c[0] / poly_at(c, 1j * middle)) ** 2 > 0.5:
            low = middle
        else:
            high = middle
    return 0.5 * (low + high)


def prototype_poles(prototype, order):
    if prototype == "butter":
        return [cmath.exp(1j * math.pi * (2 * k + order + 1) / (2 * order)) for k in range(order)]
    w3 = bessel_cutoff(order)
    return [p / w3 for p in polynomial_roots(reverse_bessel(order))]


def prototype_magnitude(prototype, order, omega):
    if prototype == "butter":
        return 1.0 / math.sqrt(1.0 + omega ** (2 * order))
    c = reverse_bessel(order)
    return abs(c[0] / poly_at(c, 1j * omega * bessel_cutoff(order)))


def sections(prototype, characteristic, order, fc, fs):
    warped = 2.0 * fs * math.tan(math.pi * fc / fs)
    poles = []
    for p in prototype_poles(prototype, order):
        s = p * warped if characteristic == "low" else warped / p
        poles.append((2.0 * fs + s) / (2.0 * fs - s))
    upper = sorted((p for p in poles if p.imag >= -1e-12), key=abs)
    sign = 1.0 if characteristic == "low" else -1.0
    result = []
    for z in upper:
        if abs(z.imag) < 1e-12:
            a1, a2 = -z.real, 0.0
            gain = abs(1.0 + sign * a1) / 2.0
        else:
            a1, a2 = -2.0 * z.real, abs(z) ** 2
            gain = abs(1.0 + sign * a1 + a2) / 4.0
        result.append((a1, a2, gain))
    return result


def magnitude(prototype, characteristic, order, fc, fs, f):
    if characteristic == "high" and f == 0.0:
        return 0.0
    omega = math.tan(math.pi * f / fs) / math.tan(math.pi * fc / fs)
    if characteristic == "high":
        omega = 1.0 / omega
    return prototype_magnitude(prototype, order, omega)


def check():
    designs = {d[0]: d for d in DESIGNS}
    for name, expected in CHECKS:
        got = sections(*designs[name][1:])
        assert len(got) == len(expected), name
        for (a1, a2, gain), (e1, e2, eg) in zip(got, expected):
            assert abs(a1 - e1) < 1e-10 and abs(a2 - e2) < 1e-10, (name, a1, a2)
            assert eg is None or abs(gain - eg) < 1e-10, (name, gain)
    # Butterworth magnitude closed form against the bilinear sections.
    for name, prototype, characteristic, order, fc, fs in DESIGNS:
        stages = sections(prototype, characteristic, order, fc, fs)
        for f in FREQUENCIES:
            z = cmath.exp(-2j * math.pi * f / fs)
            sign = 1.0 if characteristic == "low" else -1.0
            h = 1.0
            for a1, a2, gain in stages:
                numerator = (1 + sign * z) ** (1 if a2 == 0.0 else 2)
                h *= gain * abs(numerator / (1 + a1 * z + a2 * z * z))
            assert abs(h - magnitude(prototype, characteristic, order, fc, fs, f)) < 1e-12, (name, f)


def main():
    check()
    print("// Generated by iir_reference.py (scipy.signal.butter / bessel(norm='mag'), output='sos',")
    print("// and sosfreqz magnitudes, reproduced without SciPy). Do not edit.")
    print("// {name, type (0 Bessel, 1 Butterworth), characteristic (0 low, 1 high), order, fc, fs,")
    print("//  {{a1, a2, gain} per section}, {|H| at kGoldenIIRFrequencies}}")
    print("inline constexpr double kGoldenIIRFrequencies[] = {%s};" % ", ".join("%.17g" % f for f in FREQUENCIES))
    print("inline const GoldenIIRDesign kGoldenIIRDesigns[] = {")
    for name, prototype, characteristic, order, fc, fs in DESIGNS:
        stages = sections(prototype, characteristic, order, fc, fs)
        mags = [magnitude(prototype, characteristic, order, fc, fs, f) for f in FREQUENCIES]
        print('    {"%s", %d, %d, %d, %.17g, %.17g,' % (name, 0 if prototype == "bessel" else 1,
                                                      0 if characteristic == "low" else 1, order, fc, fs))
        print("     {%s}," % ", ".join("{%.17g, %.17g, %.17g}" % s for s in stages))
        print("     {%s}}," % ", ".join("%.17g" % m for m in mags))
    print("};")


if __name__ == "__main__":
    main()
