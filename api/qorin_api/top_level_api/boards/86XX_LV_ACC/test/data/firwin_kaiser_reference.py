#!/usr/bin/env python3
"""Golden taps of the 86XX board's first anti-aliasing FIR stage at a 10 kHz sample rate.

The stage runs at the board's filter input rate: its converters' 2 MHz (a 10 kHz sample rate
oversampled by 200, which the three stages' decimations 5, 10 and 4 take back). The reference
is SciPy's window-method design, called as

    scipy.signal.firwin(255, 70000.0, window=("kaiser", 8.96), pass_zero=True, scale=True,
                        fs=2000000.0)

SciPy is not installed on the build machine (and its Debian package cannot be installed beside
the project's Boost), so this script computes firwin exactly as scipy.signal.firwin documents
it, in plain Python: the ideal low-pass impulse response c * sinc(c * m) with c the cut-off over
the Nyquist rate and m = n - (N - 1) / 2, times the Kaiser window
I0(beta * sqrt(1 - (2n / (N - 1) - 1)^2)) / I0(beta) (I0 by its power series), scaled to unity
gain at 0 Hz. It writes the first 128 taps (the symmetric half, centre tap last) as a C++
initialiser list. Run it once and commit its output; the tests do not need Python.
"""

import math
import sys

NUMTAPS = 255
CUTOFF_HZ = 70000.0
BETA = 8.96
FS_HZ = 2000000.0


def bessel_i0(x):
    term, total, k = 1.0, 1.0, 1
    while term > 1e-21 * total:
        term *= (x / (2.0 * k)) ** 2
        total += term
        k += 1
    return total


def sinc(x):
    return 1.0 if x == 0.0 else math.sin(math.pi * x) / (math.pi * x)


def firwin_kaiser_lowpass(numtaps, cutoff, beta, fs):
    c = cutoff / (fs / 2.0)
    alpha = 0.5 * (numtaps - 1)
    taps = []
    for n in range(numtaps):
        m = n - alpha
        ratio = 2.0 * n / (numtaps - 1) - 1.0
        window = bessel_i0(beta * math.sqrt(max(0.0, 1.0 - ratio * ratio))) / bessel_i0(beta)
        taps.append(c * sinc(c * m) * window)
    gain = sum(taps)
    return [t / gain for t in taps]


def main():
    taps = firwin_kaiser_lowpass(NUMTAPS, CUTOFF_HZ, BETA, FS_HZ)
    half = taps[: (NUMTAPS + 1) // 2]
    out = sys.stdout
    out.write("// Written by firwin_kaiser_reference.py: firwin(255, 70000, ('kaiser', 8.96), fs=2000000),\n")
    out.write("// taps 0 to 127.\n")
    for t in half:
        out.write("%.17g,\n" % t)


if __name__ == "__main__":
    main()
