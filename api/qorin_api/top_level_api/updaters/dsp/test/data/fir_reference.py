#!/usr/bin/env python3
"""Golden windows and window-method FIR designs, computed with the standard library only.

Reproduces, following SciPy's documented definitions:
    scipy.signal.get_window(window, n, fftbins=False) for n in WINDOW_LENGTHS and the nine
        windows 'boxcar', 'hann', 'hamming', 'blackman', 'blackmanharris', 'flattop',
        'bartlett', ('kaiser', 8.96), 'cosine';
    scipy.signal.firwin(numtaps, cutoff, window=..., pass_zero=..., scale=True, fs=fs) for
        numtaps 101, fs 48000: low-pass and high-pass at 4000 Hz, band-pass and band-stop
        2000-6000 Hz, each with the nine windows; and numtaps 255, 'hann', low-pass 14400 Hz;
    scipy.signal.kaiser_beta(a).

Definitions used (SciPy's):
- general_cosine(M, a): sum_k a[k] cos(k * fac), fac = linspace(-pi, pi, M)
  (hann a = [0.5, 0.5], hamming [0.54, 0.46], blackman [0.42, 0.50, 0.08],
  blackmanharris [0.35875, 0.48829, 0.14128, 0.01168],
  flattop [0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368]);
- bartlett: 2n/(M-1) up to the middle, 2 - 2n/(M-1) after; boxcar: ones;
- kaiser: i0(beta * sqrt(1 - ((n - alpha)/alpha)^2)) / i0(beta), alpha = (M-1)/2,
  i0 summed as a power series in 60-digit decimals;
- cosine: sin(pi/M * (n + 0.5));
- firwin: the band edges over the Nyquist rate, bands from pass_zero, h = sum over bands of
  right*sinc(right*m) - left*sinc(left*m) with m = n - (numtaps-1)/2, times the window, then
  divided by sum(h * cos(pi * m * f0)) with f0 = 0 (first band starts at 0), 1 (it ends at
  Nyquist) or the centre of the first band;
- kaiser_beta(a) = 0.1102 (a - 8.7) above 50 dB.

Checks before writing: the 255-tap design's centre tap quantises (floor(x * 16777215)) to
10066327, and kaiser_beta(8.96 / 0.1102 + 8.7) gives back 8.96.
Designs are written as their taps 0..(numtaps-1)/2 (they are mirror-symmetric).
Run: python3 fir_reference.py > fir_golden.inc
"""

import math
from decimal import Decimal, getcontext

getcontext().prec = 60

WINDOW_LENGTHS = [16, 17]
BETA = 8.96
# (window code of the library, SciPy name)
WINDOWS = [(0, "boxcar"), (1, "hann"), (2, "hamming"), (3, "blackman"), (4, "blackmanharris"),
           (5, "flattop"), (6, "bartlett"), (7, "kaiser"), (8, "cosine")]
COSINE_TERMS = {
    "hann": [0.5, 0.5],
    "hamming": [0.54, 0.46],
    "blackman": [0.42, 0.50, 0.08],
    "blackmanharris": [0.35875, 0.48829, 0.14128, 0.01168],
    "flattop": [0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368],
}
FS = 48000.0
# (band kind of the library: 0 low, 1 high, 2 band-pass, 3 band-stop; cut-offs; pass_zero)
BANDS = [(0, [4000.0], True), (1, [4000.0], False), (2, [2000.0, 6000.0], False), (3, [2000.0, 6000.0], True)]


def linspace(start, stop, num):
    step = (stop - start) / (num - 1)
    values = [start + i * step for i in range(num)]
    values[-1] = stop
    return values


def i0(x):
    z = Decimal(x) / 2
    term = Decimal(1)
    total = Decimal(1)
    k = 1
    while term > Decimal(10) ** -55 * total:
        term = term * (z / k) ** 2
        total += term
        k += 1
    return total


def window(name, m):
    if m == 1:
        return [1.0]
    n = range(m)
    if name == "boxcar":
        return [1.0] * m
    if name in COSINE_TERMS:
        fac = linspace(-math.pi, math.pi, m)
        return [sum(a * math.cos(k * f) for k, a in enumerate(COSINE_TERMS[name])) for f in fac]
    if name == "bartlett":
        return [2.0 * i / (m - 1) if i <= (m - 1) / 2.0 else 2.0 - 2.0 * i / (m - 1) for i in n]
    if name == "kaiser":
        alpha = (m - 1) / 2.0
        norm = i0(BETA)
        return [float(i0(BETA * math.sqrt(max(0.0, 1.0 - ((i - alpha) / alpha) ** 2))) / norm) for i in n]
    if name == "cosine":
        return [math.sin(math.pi / m * (i + 0.5)) for i in n]
    raise ValueError(name)


def sinc(x):
    return 1.0 if x == 0.0 else math.sin(math.pi * x) / (math.pi * x)


def firwin(numtaps, cutoffs, name, pass_zero):
    nyquist = FS / 2
    edges = [c / nyquist for c in cutoffs]
    pass_nyquist = (len(edges) % 2 == 1) != pass_zero
    if pass_zero:
        edges = [0.0] + edges
    if pass_nyquist:
        edges = edges + [1.0]
    bands = list(zip(edges[0::2], edges[1::2]))
    alpha = 0.5 * (numtaps - 1)
    m = [i - alpha for i in range(numtaps)]
    h = [sum(right * sinc(right * x) - left * sinc(left * x) for left, right in bands) for x in m]
    w = window(name, numtaps)
    h = [a * b for a, b in zip(h, w)]
    left, right = bands[0]
    f0 = 0.0 if left == 0.0 else 1.0 if right == 1.0 else 0.5 * (left + right)
    s = sum(a * math.cos(math.pi * x * f0) for a, x in zip(h, m))
    return [a / s for a in h]


def kaiser_beta(a):
    if a > 50:
        return 0.1102 * (a - 8.7)
    if a > 21:
        return 0.5842 * (a - 21) ** 0.4 + 0.07886 * (a - 21)
    return 0.0


def check():
    auto = firwin(255, [14400.0], "hann", True)
    assert math.floor(auto[127] * 16777215.0) == 10066327, auto[127]
    assert abs(kaiser_beta(BETA / 0.1102 + 8.7) - BETA) < 1e-12


def values(xs):
    return ", ".join("%.17g" % x for x in xs)


def main():
    check()
    print("// Generated by fir_reference.py (scipy.signal.get_window(fftbins=False) and")
    print("// firwin(scale=True), reproduced without SciPy). Do not edit.")
    print("// Windows: {code, length, values}; Kaiser beta %g." % BETA)
    print("inline const GoldenFirWindow kGoldenFirWindows[] = {")
    for length in WINDOW_LENGTHS:
        for code, name in WINDOWS:
            print("    {%d, {%s}}," % (code, values(window(name, length))))
    print("};")
    print("// Designs, fs %g, 101 taps: {band kind, window code, f1, f2, taps 0..50}; f2 0 for" % FS)
    print("// low-pass and high-pass.")
    print("inline const GoldenFirDesign kGoldenFirDesigns[] = {")
    for kind, cutoffs, pass_zero in BANDS:
        for code, name in WINDOWS:
            taps = firwin(101, cutoffs, name, pass_zero)
            f2 = cutoffs[1] if len(cutoffs) > 1 else 0.0
            print("    {%d, %d, %.17g, %.17g, {%s}}," % (kind, code, cutoffs[0], f2, values(taps[:51])))
    print("};")
    print("// 255 taps, Hann, low-pass 14400 Hz: taps 0..127.")
    print("inline constexpr double kGoldenFirAutoLowPass[] = {%s};" % values(firwin(255, [14400.0], "hann", True)[:128]))


if __name__ == "__main__":
    main()
