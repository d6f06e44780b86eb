/*
 * Computes an output's frequency from the register values, working back from the output to its
 * source. calculateOutput decodes the output's source code, sourceFrequency applies the divider,
 * and vcoFrequency is evaluated only if that divider runs from the VCO. Settings outside the
 * limits set flags along the way but do not stop the calculation, so a frequency can come with
 * flags.
 */
#include "qorin_api/sim/i2c_devices/cy22150_clock.h"

#include <cmath>

namespace qorin_api_sim::cy22150 {

namespace {

constexpr double kMinimumPhaseDetectorHertz = 250000.0;
constexpr double kMinimumVcoHertz = 1e8;
constexpr double kMaximumVcoHertz = 4e8;
constexpr uint32_t kMinimumDivider = 4;

double vcoFrequency(const Registers& registers, double reference, SanityFlags& sanity)
{
    const uint8_t poq = registers.read(Registers::PoQ);
    const uint8_t pumpPb = registers.read(Registers::ChargePumpPbHigh);
    const uint32_t qTotal = (poq & 0x7Fu) + 2;
    if (reference / qTotal < kMinimumPhaseDetectorHertz)
        sanity.set(ReferencePerQBelowMinimum);

    const uint32_t pb = ((pumpPb & 3u) << 8) | registers.read(Registers::PbLow);
    // Example with a 25 MHz reference: 0x40 = 0x04, 0x41 = 0x1A and 0x42 = 0x83 give Qtotal 3 + 2
    // = 5 and Ptotal 2 * 26 + 1 + 8 = 61, hence a VCO of 305 MHz. Charge pump setting 1 suits that
    // Ptotal.
    const uint32_t pTotal = 2 * pb + (poq >> 7) + 8;
    // Outside the whole table no charge pump setting can fit, so the mismatch is flagged as well.
    if (pTotal < kChargePumpRanges.front().lowest) {
        sanity.set(PTotalBelowMinimum).set(ChargePumpMismatch);
    } else if (pTotal > kChargePumpRanges.back().highest) {
        sanity.set(PTotalAboveMaximum).set(ChargePumpMismatch);
    } else {
        const uint32_t pump = (pumpPb >> 2) & 7u;
        // Settings 5 to 7 have no range; testing the size first keeps the lookup inside the table.
        if (pump >= kChargePumpRanges.size() || pTotal < kChargePumpRanges[pump].lowest ||
            pTotal > kChargePumpRanges[pump].highest)
            sanity.set(ChargePumpMismatch);
    }

    const double vco = reference / qTotal * pTotal;
    if (vco < kMinimumVcoHertz)
        sanity.set(VcoBelowMinimum);
    if (vco > kMaximumVcoHertz)
        sanity.set(VcoAboveMaximum);
    return vco;
}

double sourceFrequency(const Registers& registers, double reference, const ClockSource& source,
                       SanityFlags& sanity)
{
    if (source.input == SourceInput::Reference)
        return reference;
    if (source.input == SourceInput::Reserved) {
        sanity.set(ReservedSource);
        return 0.0;
    }
    const bool first = source.input == SourceInput::Divider1;
    const uint8_t divider = registers.read(first ? Registers::Divider1 : Registers::Divider2);
    uint32_t divisor = source.divisor;
    // A fixed divisor replaces the programmed value, which is then not checked against the
    // minimum; bit 7 still selects the input.
    if (divisor == 0) {
        divisor = divider & 0x7Fu;
        if (divisor < kMinimumDivider)
            sanity.set(first ? Divider1BelowMinimum : Divider2BelowMinimum);
    }
    const bool fromReference = (divider & 0x80) != 0;
    const double input = fromReference ? reference : vcoFrequency(registers, reference, sanity);
    // A programmed value of 0 yields 0 Hz instead of a division by zero, whose result could not be
    // rounded to an integer.
    return divisor == 0 ? 0.0 : input / divisor;
}

} // namespace

OutputFrequency calculateOutput(const Registers& registers, uint32_t referenceHertz, std::size_t output)
{
    OutputFrequency result;
    const OutputInfo& info = kOutputs.at(output);
    if ((registers.read(Registers::OutputEnable) >> info.enableBit & 1) == 0)
        return result;
    const uint32_t packedSources = static_cast<uint32_t>(registers.read(Registers::Sources1)) << 16 |
                                   static_cast<uint32_t>(registers.read(Registers::Sources2)) << 8 |
                                   registers.read(Registers::Sources3);
    // With 0x28 in 0x44, LCLK1 gets code 1 (programmed divider 1) and LCLK2 code 2 (divider 1
    // input halved).
    const ClockSource& source = kClockSources[(packedSources >> info.sourceShift) & 7u];
    const double hertz = sourceFrequency(registers, referenceHertz, source, result.sanity);
    result.hertz = static_cast<uint64_t>(std::llround(hertz));
    return result;
}

} // namespace qorin_api_sim::cy22150
