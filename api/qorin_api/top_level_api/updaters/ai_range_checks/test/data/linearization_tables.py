#!/usr/bin/env python3
"""Writes the catalogue's linearisation tables into data/listing/BoardListing.xml.

PTX: a 100 Ohm platinum resistance thermometer after the Callendar-Van Dusen equation of
IEC 60751. TC_K .. TC_B: the thermocouples' ITS-90 reference functions (emf in mV of a
temperature in degC, NIST Monograph 175), each evaluated every 10 degC over its type's range
and at the range's end.

    linearization_tables.py [--check] [BoardListing.xml]

Without --check the block between <LinearizationTables> and </LinearizationTables> below
GlobalUsedListing is replaced; with --check the script only reports whether it is current.
"""

import math
import pathlib
import re
import sys

# Callendar-Van Dusen coefficients of IEC 60751.
CVD_A = 3.9083e-3
CVD_B = -5.775e-7
CVD_C = -4.183e-12


def ptx_ohm(t, r0=100.0):
    if t < 0.0:
        return r0 * (1.0 + CVD_A * t + CVD_B * t * t + CVD_C * (t - 100.0) * t ** 3)
    return r0 * (1.0 + CVD_A * t + CVD_B * t * t)


# Each type: its temperature range and the pieces of its reference function, as
# (upper end of the piece, polynomial coefficients c0.., optional exponential term a0, a1, a2).
THERMOCOUPLES = {
    "K": (-270.0, 1372.0, [
        (0.0, [0.0, 0.394501280250e-01, 0.236223735980e-04, -0.328589067840e-06,
               -0.499048287770e-08, -0.675090591730e-10, -0.574103274280e-12,
               -0.310888728940e-14, -0.104516093650e-16, -0.198892668780e-19,
               -0.163226974860e-22], None),
        (1372.0, [-0.176004136860e-01, 0.389212049750e-01, 0.185587700320e-04,
                  -0.994575928740e-07, 0.318409457190e-09, -0.560728448890e-12,
                  0.560750590590e-15, -0.320207200030e-18, 0.971511471520e-22,
                  -0.121047212750e-25], (0.118597600000e+00, -0.118343200000e-03, 0.126968600000e+03)),
    ]),
    "J": (-210.0, 1200.0, [
        (760.0, [0.0, 0.503811878150e-01, 0.304758369300e-04, -0.856810657200e-07,
                 0.132281952950e-09, -0.170529583370e-12, 0.209480906970e-15,
                 -0.125383953360e-18, 0.156317256970e-22], None),
        (1200.0, [0.296456256810e+03, -0.149761277860e+01, 0.317871039240e-02,
                  -0.318476867010e-05, 0.157208190040e-08, -0.306913690560e-12], None),
    ]),
    "T": (-270.0, 400.0, [
        (0.0, [0.0, 0.387481063640e-01, 0.441944343470e-04, 0.118443231050e-06,
               0.200329735540e-07, 0.901380195590e-09, 0.226511565930e-10,
               0.360711542050e-12, 0.384939398830e-14, 0.282135219250e-16,
               0.142515947790e-18, 0.487686622860e-21, 0.107955392700e-23,
               0.139450270620e-26, 0.797951539270e-30], None),
        (400.0, [0.0, 0.387481063640e-01, 0.332922278800e-04, 0.206182434040e-06,
                 -0.218822568460e-08, 0.109968809280e-10, -0.308157587720e-13,
                 0.454791352900e-16, -0.275129016730e-19], None),
    ]),
    "E": (-270.0, 1000.0, [
        (0.0, [0.0, 0.586655087080e-01, 0.454109771240e-04, -0.779980486860e-06,
               -0.258001608430e-07, -0.594525830570e-09, -0.932140586670e-11,
               -0.102876055340e-12, -0.803701236210e-15, -0.439794973910e-17,
               -0.164147763550e-19, -0.396736195160e-22, -0.558273287210e-25,
               -0.346578420130e-28], None),
        (1000.0, [0.0, 0.586655087100e-01, 0.450322755820e-04, 0.289084072120e-07,
                  -0.330568966520e-09, 0.650244032700e-12, -0.191974955040e-15,
                  -0.125366004970e-17, 0.214892175690e-20, -0.143880417820e-23,
                  0.359608994810e-27], None),
    ]),
    "N": (-270.0, 1300.0, [
        (0.0, [0.0, 0.261591059620e-01, 0.109574842280e-04, -0.938411115540e-07,
               -0.464120397590e-10, -0.263033577160e-11, -0.226534380030e-13,
               -0.760893007910e-16, -0.934196678350e-19], None),
        (1300.0, [0.0, 0.259293946010e-01, 0.157101418800e-04, 0.438256272370e-07,
                  -0.252611697940e-09, 0.643118193390e-12, -0.100634715190e-14,
                  0.997453389920e-18, -0.608632456070e-21, 0.208492293390e-24,
                  -0.306821961510e-28], None),
    ]),
    "R": (-50.0, 1768.1, [
        (1064.18, [0.0, 0.528961729765e-02, 0.139166589782e-04, -0.238855693017e-07,
                   0.356916001063e-10, -0.462347666298e-13, 0.500777441034e-16,
                   -0.373105886191e-19, 0.157716482367e-22, -0.281038625251e-26], None),
        (1664.5, [0.295157925316e+01, -0.252061251332e-02, 0.159564501865e-04,
                  -0.764085947576e-08, 0.205305291024e-11, -0.293359668173e-15], None),
        (1768.1, [0.152232118209e+03, -0.268819888545e+00, 0.171280280471e-03,
                  -0.345895706453e-07, -0.934633971046e-14], None),
    ]),
    "S": (-50.0, 1768.1, [
        (1064.18, [0.0, 0.540313308631e-02, 0.125934289740e-04, -0.232477968689e-07,
                   0.322028823036e-10, -0.331465196389e-13, 0.255744251786e-16,
                   -0.125068871393e-19, 0.271443176145e-23], None),
        (1664.5, [0.132900444085e+01, 0.334509311344e-02, 0.654805192818e-05,
                  -0.164856259209e-08, 0.129989605174e-13], None),
        (1768.1, [0.146628232636e+03, -0.258430516752e+00, 0.163693574641e-03,
                  -0.330439046987e-07, -0.943223690612e-14], None),
    ]),
    "B": (0.0, 1820.0, [
        (630.615, [0.0, -0.246508183460e-03, 0.590404211710e-05, -0.132579316360e-08,
                   0.156682919010e-11, -0.169445292400e-14, 0.629903470940e-18], None),
        (1820.0, [-0.389381686210e+01, 0.285717474700e-01, -0.848851047850e-04,
                  0.157852801640e-06, -0.168353448640e-09, 0.111097940130e-12,
                  -0.445154310330e-16, 0.989756408210e-20, -0.937913302890e-24], None),
    ]),
}


def thermocouple_mv(kind, t):
    low, high, pieces = THERMOCOUPLES[kind]
    if not low <= t <= high:
        raise ValueError(f"{t} degC is outside type {kind}")
    for upper, coefficients, exponential in pieces:
        if t <= upper:
            emf = sum(c * t ** i for i, c in enumerate(coefficients))
            if exponential is not None:
                a0, a1, a2 = exponential
                emf += a0 * math.exp(a1 * (t - a2) ** 2)
            return emf
    raise AssertionError("the last piece ends at the range's end")


def temperatures(low, high):
    """Every multiple of 10 degC from low to high, and high itself."""
    points = list(range(math.ceil(low / 10) * 10, math.floor(high / 10) * 10 + 1, 10))
    if points[-1] != high:
        points.append(high)
    return points


def number(value):
    text = f"{value:g}" if float(value).is_integer() else f"{value}"
    return text


def entries(pairs, indent, per_line=4):
    lines = []
    for start in range(0, len(pairs), per_line):
        row = "".join(f'<Entry PhyVal="{number(t)}" Val="{v:.4f}"/>' for t, v in pairs[start:start + per_line])
        lines.append(indent + row)
    return lines


def table(name, attributes, pairs, indent):
    values = [round(v, 4) for _, v in pairs]
    if len(set(values)) != len(values):
        raise AssertionError(f"{name}: an electrical value repeats, the table could not be resampled")
    head = " ".join(f'{key}="{text}"' for key, text in attributes)
    return [f"{indent}<{name} {head}>", *entries(pairs, indent + "    "), f"{indent}</{name}>"]


def block():
    indent = "      "
    lines = [
        "    <!-- The linearisation tables that boards with RTD or thermocouple modes import into",
        "         \"Variable/LinearizationTables\", written by",
        "         api/qorin_api/top_level_api/ai_range_checks/test/data/linearization_tables.py.",
        "         PTX: a 100 Ohm platinum sensor after IEC 60751 (A 3.9083e-3, B -5.775e-7,",
        "         C -4.183e-12), every 10 degrees. TC_K .. TC_B: the ITS-90 reference functions of",
        "         the thermocouple types, every 10 degrees over each type's range and at its end. -->",
        "    <LinearizationTables>",
    ]
    lines += table("PTX", [("PhyValUnit", "degC"), ("ValUnit", "Ohm"), ("Res0", "100 Ohm")],
                   [(t, ptx_ohm(t)) for t in range(-200, 851, 10)], indent)
    for kind, (low, high, _) in THERMOCOUPLES.items():
        lines += table(f"TC_{kind}", [("PhyValUnit", "degC"), ("ValUnit", "mV")],
                       [(t, thermocouple_mv(kind, t)) for t in temperatures(low, high)], indent)
    lines.append("    </LinearizationTables>")
    return "\n".join(lines)


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    listing = pathlib.Path(paths[0]) if paths else (
        pathlib.Path(__file__).resolve().parents[6] / "data" / "listing" / "BoardListing.xml")
    text = listing.read_text()
    pattern = re.compile(r"    <!-- The linearisation tables .*?</LinearizationTables>", re.S)
    if len(pattern.findall(text)) != 1:
        sys.exit(f"{listing}: no single linearisation block")
    updated = pattern.sub(lambda _: block(), text)
    if check:
        if updated != text:
            sys.exit(f"{listing}: the linearisation tables are not current")
        return
    listing.write_text(updated)


if __name__ == "__main__":
    main(sys.argv[1:])
