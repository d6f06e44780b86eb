#!/usr/bin/env python3
"""DC group delays of the analog low-pass prototypes the IIR delay compensation assumes.

Writes, for the even orders 2 to 14, the delay of a Bessel filter normalised to a -3 dB
corner of 1 Hz (scipy.signal.bessel(n, 1, analog=True, norm='mag')) and of a Butterworth
filter of the same corner (scipy.signal.butter(n, 1, analog=True)), in the unit of the
firmware's delay tables: delay_ns * f_c / 1e5. The prototypes are computed here from their
closed forms, so that the numbers agree with SciPy's without needing it:
- Bessel: the reverse Bessel polynomial theta_n(s) has unit delay at DC; its -3 dB frequency w3
  (found by bisection) scales the corner to 1 rad/s, so the delay becomes w3 seconds;
- Butterworth: the DC delay of 1/B_n(s) is a1/a0 = 1/sin(pi/(2n)) at 1 rad/s.
Usage: filter_group_delays.py > filter_group_delays.txt
"""

import math


def bessel_coefficients(n):
    # theta_n(s) = sum a_k s^k, a_k = (2n-k)! / (2^(n-k) k! (n-k)!)
    return [math.factorial(2 * n - k) / (2 ** (n - k) * math.factorial(k) * math.factorial(n - k)) for k in range(n + 1)]


def magnitude_squared(coefficients, w):
    real = sum(a * (w ** k) * [1, 0, -1, 0][k % 4] for k, a in enumerate(coefficients))
    imag = sum(a * (w ** k) * [0, 1, 0, -1][k % 4] for k, a in enumerate(coefficients))
    return coefficients[0] ** 2 / (real * real + imag * imag)


def bessel_corner(n):
    a = bessel_coefficients(n)
    low, high = 0.0, 100.0
    for _ in range(200):
        mid = (low + high) / 2
        if magnitude_squared(a, mid) > 0.5:
            low = mid
        else:
            high = mid
    return (low + high) / 2


def table_unit(delay_at_1_rad):
    # seconds at 1 rad/s -> ns at 1 Hz, over 1e5
    return delay_at_1_rad / (2 * math.pi) * 1e9 / 1e5


for n in range(2, 15, 2):
    print(f"bessel {n} {table_unit(bessel_corner(n)):.3f}")
for n in range(2, 15, 2):
    print(f"butterworth {n} {table_unit(1 / math.sin(math.pi / (2 * n))):.3f}")
