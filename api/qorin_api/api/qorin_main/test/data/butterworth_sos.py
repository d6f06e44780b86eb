#!/usr/bin/env python3
"""Golden values of a digital Butterworth low-pass in second-order sections, as
scipy.signal.butter(order, cutoff, fs=rate, output='sos') designs it: the analog prototype's
poles on the circle of the pre-warped cut-off, the bilinear transform, conjugate pairs as
sections with the numerator (1 + z^-1)^2, the whole gain normalising DC to 1.

Usage: butterworth_sos.py ORDER CUTOFF_HZ RATE_HZ > golden.txt
With SciPy installed the design is taken from scipy.signal.butter and checked against the
formulas below; without it the formulas alone give the values."""

import cmath
import math
import sys


def textbook_sections(order, cutoff, rate):
    warped = 2.0 * rate * math.tan(math.pi * cutoff / rate)
    poles = [warped * cmath.exp(1j * math.pi * (2 * k + order + 1) / (2 * order)) for k in range(order)]
    digital = [(2.0 * rate + p) / (2.0 * rate - p) for p in poles]
    upper = sorted((z for z in digital if z.imag > 0), key=abs)
    sections = [(-2.0 * z.real, abs(z) ** 2) for z in upper]
    gain = 1.0
    for a1, a2 in sections:
        gain *= (1.0 + a1 + a2) / 4.0
    return sections, gain


def scipy_sections(order, cutoff, rate):
    try:
        from scipy import signal
    except ImportError:
        return None
    sos = signal.butter(order, cutoff, fs=rate, output='sos')
    sections = sorted(((row[4], row[5]) for row in sos), key=lambda s: s[1])
    gain = 1.0
    for row in sos:
        gain *= row[0]
    return sections, gain


def main():
    order, cutoff, rate = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
    sections, gain = textbook_sections(order, cutoff, rate)
    reference = scipy_sections(order, cutoff, rate)
    if reference is not None:
        for (a1, a2), (b1, b2) in zip(sorted(sections, key=lambda s: s[1]), reference[0]):
            assert abs(a1 - b1) < 1e-12 and abs(a2 - b2) < 1e-12
        assert abs(gain - reference[1]) < 1e-15
    print(f"# butter({order}, {cutoff:g}, fs={rate:g}, output='sos'): {'scipy' if reference else 'textbook'}")
    for a1, a2 in sections:
        print(f"section {a1:.17g} {a2:.17g}")
    print(f"gain {gain:.17g}")


if __name__ == '__main__':
    main()
