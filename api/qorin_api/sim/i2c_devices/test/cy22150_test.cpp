/*
 * Checks the simulated CY22150 in layers: its constant tables, the register bank, the frequency
 * arithmetic and finally the chip on the bus. The clock tests fill a Registers object directly and
 * pass it to calculateOutput(), which returns a frequency and a set of sanity flags. The device
 * tests send the same kind of settings as I2C steps and look at the XML report. baseSetting() is
 * the common starting point of both, and vcoHertz() gives expected values that do not come from
 * the model.
 */
#include "qorin_api/sim/i2c_devices/cy22150.h"
#include "qorin_api/sim/i2c_devices/cy22150_clock.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace i2c_test::cy22150_test {

using qorin_api_sim::cy22150::calculateOutput;
using qorin_api_sim::cy22150::Device;
using qorin_api_sim::cy22150::Registers;
namespace cy = qorin_api_sim::cy22150;

// In hertz. With the worked setting it gives a whole number: 12800000 / 16 * 300 / 10 = 24000000.
constexpr uint32_t kReference = 12800000;
constexpr uint8_t kWrite = 0xD2; // 0x69
constexpr uint8_t kRead = 0xD3;

TEST(Cy22150Tables, CountsAndSampledRows)
{
    // The sizes are asserted before the indexing below. The eleven addresses are not contiguous:
    // four of them lie below 0x40, which is why index 4 holds 0x40.
    ASSERT_EQ(Registers::kAddresses.size(), 11u);
    EXPECT_EQ(Registers::kAddresses.front(), 0x09);
    EXPECT_EQ(Registers::kAddresses[4], 0x40);
    EXPECT_EQ(Registers::kAddresses.back(), 0x47);

    ASSERT_EQ(cy::kOutputs.size(), 6u);
    EXPECT_STREQ(cy::kOutputs[0].name, "LCLK1");
    EXPECT_EQ(cy::kOutputs[2].enableBit, 2);
    EXPECT_STREQ(cy::kOutputs[5].name, "CLK6");
    EXPECT_EQ(cy::kOutputs[5].sourceShift, 6);

    // Eight rows, one for each value of the 3-bit source code that an output carries in registers
    // 0x44 to 0x46.
    ASSERT_EQ(cy::kClockSources.size(), 8u);
    EXPECT_EQ(cy::kClockSources[0].input, cy::SourceInput::Reference);
    EXPECT_EQ(cy::kClockSources[3].input, cy::SourceInput::Divider1);
    EXPECT_EQ(cy::kClockSources[3].divisor, 3u);
    EXPECT_EQ(cy::kClockSources[6].divisor, 4u);
    EXPECT_EQ(cy::kClockSources[7].input, cy::SourceInput::Reserved);

    ASSERT_EQ(cy::kChargePumpRanges.size(), 5u);
    EXPECT_EQ(cy::kChargePumpRanges[0].lowest, 16u);
    EXPECT_EQ(cy::kChargePumpRanges[1].highest, 479u);
    EXPECT_EQ(cy::kChargePumpRanges[4].lowest, 800u);
    EXPECT_EQ(cy::kChargePumpRanges[4].highest, 1023u);

    // The flag numbers are bit positions in the sanity set. The tests below compare its
    // to_string(), which puts the highest bit first, so ChargePumpMismatch (8) is the leftmost
    // character and ReferencePerQBelowMinimum (0) the rightmost.
    EXPECT_EQ(cy::kSanityFlagCount, 9);
    EXPECT_EQ(cy::ReferencePerQBelowMinimum, 0);
    EXPECT_EQ(cy::ReservedSource, 7);
    EXPECT_EQ(cy::ChargePumpMismatch, 8);
}

TEST(Cy22150Registers, RefusesAddressesOutsideTheBank)
{
    Registers registers;
    registers.write(0x47, 0x12);
    EXPECT_EQ(registers.read(0x47), 0x12);
    // 0x14 and 0x48 lie just behind a group of valid addresses, 0x43 is a gap between two of them.
    for (uint8_t address : {0x00, 0x14, 0x43, 0x48}) {
        try {
            registers.write(address, 1);
            // Reached only if write() did not throw; FAIL() then leaves the test.
            FAIL() << "no exception for " << int(address);
        } catch (const std::runtime_error& error) {
            char expected[64];
            // The # flag adds the 0x prefix only to nonzero values, so the expected text ends in
            // "0x14" for 0x14 but in a plain "0" for 0x00.
            std::snprintf(expected, sizeof expected, "Attempt to access invalid address %#x", address);
            EXPECT_STREQ(error.what(), expected);
        }
        EXPECT_THROW(registers.read(address), std::runtime_error);
    }
}

// The worked setting: reference 12.8 MHz, Q 14, PB 146, PO 0, charge pump 1, divider 1 from
// the VCO by 10, LCLK1 from divider 1.
std::map<uint8_t, uint8_t> baseSetting()
{
    // 0x40 holds the charge pump from bit 2 up and the top two bits of PB, so 0x04 is pump 1. 0x41
    // is the rest of PB (0x92 = 146). 0x42 has PO in bit 7 and Q below it. Bit 7 of 0x0C is clear,
    // which feeds divider 1 from the VCO, and the other bits divide by 10. The top three bits of
    // 0x44 are LCLK1's source code, here 1, and bit 0 of 0x09 enables that output.
    return {{0x40, 0x04}, {0x41, 0x92}, {0x42, 0x0E}, {0x0C, 0x0A}, {0x44, 0x20}, {0x09, 0x01}};
}

// The chip's arithmetic, written out independently of the model.
double vcoHertz(double reference, unsigned q, unsigned pb, unsigned po)
{
    // For the worked setting Qtotal is 14 + 2 = 16 and Ptotal is 2 * 146 + 0 + 8 = 300, so the VCO
    // runs at 240 MHz.
    const unsigned qTotal = q + 2;
    const unsigned pTotal = 2 * pb + po + 8;
    // Computed in double, so the division by Qtotal keeps its fraction. With Qtotal 129 an integer
    // division would lose it before the multiplication.
    return reference / qTotal * pTotal;
}

uint64_t outputHertz(double hertz)
{
    // llround() takes halves away from zero, the rounding the model is expected to use.
    return static_cast<uint64_t>(std::llround(hertz));
}

TEST(Cy22150Clock, OutputFrequencyAndSanity)
{
    // Ties the helper to the known result first, as several expected values below are built from
    // it. The exact comparison works because no step of this calculation leaves a fraction.
    ASSERT_EQ(vcoHertz(kReference, 14, 146, 0) / 10, 24000000.0);
    // changes overrides or extends baseSetting(), output is an index into kOutputs, and sanity is
    // written with flag 8 first. reference comes last so that its default serves all but the one
    // case that sets it.
    struct Case {
        const char* name;
        std::map<uint8_t, uint8_t> changes;
        std::size_t output;
        uint64_t hertz;
        const char* sanity;
        uint32_t reference = kReference;
    };
    // 12800000 / 129 * 300 / 10 is about 2976744.19, so 2976744 is expected.
    const uint64_t q127 = outputHertz(vcoHertz(kReference, 127, 146, 0) / 10);
    // Flag example: PB 1023 with PO 1 gives Ptotal 2055 and a VCO of 1644 MHz, which raises flags
    // 8 (no pump suits), 6 (Ptotal too high) and 1 (VCO too high), hence 101000010. Checks apply
    // only to what the output uses: one fed from the reference raises no VCO or charge pump flag,
    // and a disabled one shows 0 and no flags. In the rounding case a reference of 15 Hz halved is
    // 7.5, which becomes 8.
    const Case cases[] = {
        {"worked setting", {}, 0, 24000000, "000000000"},
        {"other outputs disabled", {}, 1, 0, "000000000"},
        {"charge pump 0 does not suit Ptotal 300", {{0x40, 0x00}}, 0, 24000000, "100000000"},
        {"Qtotal 129: reference per Q below 250 kHz, VCO below 100 MHz", {{0x42, 0x7F}}, 0, q127, "000000101"},
        {"reserved source code", {{0x44, 0xE0}}, 0, 0, "010000000"},
        {"disabled output shows nothing, also with a reserved source", {{0x44, 0xE0}, {0x09, 0x00}}, 0, 0,
         "000000000"},
        {"source 0 is the reference; the VCO is not looked at", {{0x44, 0x00}, {0x40, 0x00}}, 0, kReference,
         "000000000"},
        {"source 2 halves the VCO", {{0x44, 0x40}}, 0, 120000000, "000000000"},
        {"source 3 divides the VCO by 3", {{0x44, 0x60}}, 0, 80000000, "000000000"},
        {"divider 1 from the reference skips the VCO checks", {{0x0C, 0x8A}, {0x40, 0x00}}, 0, 1280000,
         "000000000"},
        {"DIV1N below 4", {{0x0C, 0x02}}, 0, 120000000, "000001000"},
        {"DIV1N 0 gives 0", {{0x0C, 0x00}}, 0, 0, "000001000"},
        {"LCLK2 from divider 2 by DIV2N", {{0x09, 0x02}, {0x44, 0x10}, {0x47, 0x05}}, 1, 48000000, "000000000"},
        {"divider 2 by 2", {{0x09, 0x02}, {0x44, 0x14}}, 1, 120000000, "000000000"},
        {"divider 2 by 4", {{0x09, 0x02}, {0x44, 0x18}}, 1, 60000000, "000000000"},
        {"DIV2N below 4", {{0x09, 0x02}, {0x44, 0x10}, {0x47, 0x83}}, 1, 4266667, "000010000"},
        {"LCLK3 source spans 0x44 and 0x45", {{0x09, 0x04}, {0x44, 0x00}, {0x45, 0x80}}, 2, 24000000,
         "000000000"},
        {"LCLK4", {{0x09, 0x08}, {0x44, 0x00}, {0x45, 0x10}}, 3, 24000000, "000000000"},
        {"CLK5", {{0x09, 0x10}, {0x44, 0x00}, {0x45, 0x02}}, 4, 24000000, "000000000"},
        {"CLK6 source spans 0x45 and 0x46", {{0x09, 0x20}, {0x44, 0x00}, {0x46, 0x40}}, 5, 24000000, "000000000"},
        {"Ptotal below 16", {{0x40, 0x00}, {0x41, 0x03}}, 0, outputHertz(vcoHertz(kReference, 14, 3, 0) / 10),
         "100100100"},
        {"Ptotal above 1023", {{0x40, 0x03}, {0x41, 0xFF}, {0x42, 0x8E}}, 0,
         outputHertz(vcoHertz(kReference, 14, 1023, 1) / 10), "101000010"},
        {"charge pump setting above 4", {{0x40, 0x14}}, 0, 24000000, "100000000"},
        {"VCO above 400 MHz (PB 296, pump 2)", {{0x40, 0x09}, {0x41, 0x28}}, 0, 48000000, "000000010"},
        {"halves round away from zero", {{0x0C, 0x8A}, {0x44, 0x40}}, 0, 8, "000000000", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registers registers;
        // Merging in a map first means that a changed register is written once, with its final
        // value.
        std::map<uint8_t, uint8_t> setting = baseSetting();
        for (const auto& [address, value] : c.changes)
            setting[address] = value;
        for (const auto& [address, value] : setting)
            registers.write(address, value);
        const auto result = calculateOutput(registers, c.reference, c.output);
        EXPECT_EQ(result.hertz, c.hertz);
        EXPECT_EQ(result.sanity.to_string(), c.sanity);
    }
}

TEST(Cy22150Clock, ChargePumpMustSuitPTotal)
{
    // The datasheet's charge pump ranges of Ptotal, written out independently of the model.
    const unsigned lowest[] = {16, 45, 480, 640, 800};
    // Paired by index with lowest: pump 1, for example, suits Ptotal 45 to 479.
    const unsigned highest[] = {44, 479, 639, 799, 1023};
    // The pump field has three bits, so values 5 to 7 can be set although no range belongs to
    // them; they must raise the flag for every Ptotal. The Ptotal values are both ends of the five
    // ranges, where an off-by-one error would show.
    for (unsigned pump = 0; pump < 8; ++pump) {
        for (unsigned pTotal : {16u, 44u, 45u, 479u, 480u, 639u, 640u, 799u, 800u, 1023u}) {
            SCOPED_TRACE("pump " + std::to_string(pump) + ", Ptotal " + std::to_string(pTotal));
            // Solves Ptotal = 2 * PB + PO + 8 backwards. The odd remainder goes into PO: 45 gives
            // PO 1 and PB 18, 1023 gives PO 1 and PB 507.
            const unsigned po = (pTotal - 8) % 2;
            const unsigned pb = (pTotal - 8 - po) / 2;
            Registers registers;
            // Enables LCLK1 and feeds it from divider 1 on the VCO. Without that path the charge
            // pump would not be checked at all.
            registers.write(0x09, 0x01);
            registers.write(0x44, 0x20);
            registers.write(0x0C, 0x0A);
            // PB is split over two registers: 507 puts 1 into the low bits of 0x40 and 0xFB into
            // 0x41.
            registers.write(0x40, static_cast<uint8_t>(pump << 2 | pb >> 8));
            registers.write(0x41, static_cast<uint8_t>(pb & 0xFF));
            registers.write(0x42, static_cast<uint8_t>(po << 7 | 14));
            // pump < 5 must be tested first, because it keeps the two arrays from being read past
            // their end.
            const bool suits = pump < 5 && pTotal >= lowest[pump] && pTotal <= highest[pump];
            // Looks at this one flag only, since others may be set too: Ptotal 16 gives a VCO of
            // 12.8 MHz, which is below its minimum.
            EXPECT_EQ(calculateOutput(registers, kReference, 0).sanity.test(cy::ChargePumpMismatch), !suits);
        }
    }
}

// Sends one complete transfer per register, from start to stop. A single burst would not do,
// because the addresses have gaps and a burst cannot run past the end of a group.
std::vector<Step> writeRegisters(const std::map<uint8_t, uint8_t>& setting)
{
    std::vector<Step> steps;
    for (const auto& [address, value] : setting) {
        steps.push_back(startByte(kWrite));
        steps.push_back(dataByte(address));
        steps.push_back(stopByte(value));
    }
    return steps;
}

TEST(Cy22150Device, WritesTheWorkedSettingOverTheBusAndReportsIt)
{
    Device device(0x69);
    ASSERT_TRUE(device.setAddress(0x69));
    device.setReferenceFrequency(kReference);
    run(device, writeRegisters(baseSetting()));
    // Compares the whole report, so element order and number formats count as well. Only LCLK1 is
    // enabled; the other five report frequency 0 and no flags.
    EXPECT_EQ(xmlText(device),
              "<Device PartNumber=\"CY22150\" Address=\"69H\">"
              "<ReferenceFrequency Unit=\"Hz\">12800000</ReferenceFrequency><Output>"
              "<Clock Name=\"LCLK1\"><Frequency Unit=\"Hz\">24000000</Frequency><Sanity>000000000</Sanity></Clock>"
              "<Clock Name=\"LCLK2\"><Frequency Unit=\"Hz\">0</Frequency><Sanity>000000000</Sanity></Clock>"
              "<Clock Name=\"LCLK3\"><Frequency Unit=\"Hz\">0</Frequency><Sanity>000000000</Sanity></Clock>"
              "<Clock Name=\"LCLK4\"><Frequency Unit=\"Hz\">0</Frequency><Sanity>000000000</Sanity></Clock>"
              "<Clock Name=\"CLK5\"><Frequency Unit=\"Hz\">0</Frequency><Sanity>000000000</Sanity></Clock>"
              "<Clock Name=\"CLK6\"><Frequency Unit=\"Hz\">0</Frequency><Sanity>000000000</Sanity></Clock>"
              "</Output><MemoryDump>"
              "<Register Address=\"09H\">00000001</Register><Register Address=\"0CH\">00001010</Register>"
              "<Register Address=\"12H\">00000000</Register><Register Address=\"13H\">00000000</Register>"
              "<Register Address=\"40H\">00000100</Register><Register Address=\"41H\">10010010</Register>"
              "<Register Address=\"42H\">00001110</Register><Register Address=\"44H\">00100000</Register>"
              "<Register Address=\"45H\">00000000</Register><Register Address=\"46H\">00000000</Register>"
              "<Register Address=\"47H\">00000000</Register></MemoryDump></Device>");
}

TEST(Cy22150Device, TransferStates)
{
    // Trailing probes show the state reached: a read answers ApiSuccess untouched in Idle,
    // ApiFailed in Writing, and delivers in Reading.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Registers expected to be nonzero at the end; any register not listed must read 0.
        std::map<uint8_t, uint8_t> registers;
    };
    // An address outside the bank, such as 0x14, is accepted as a byte but leaves no usable
    // pointer, so the data byte after it is refused while the chip stays in Writing. A burst from
    // 0x12 fills 0x13 and then refuses the next byte instead of jumping to 0x40. A refused
    // repeated start to another chip does not end the write either: the 0x07 after it still lands
    // in 0x09.
    const Case cases[] = {
        {"write burst", {startByte(kWrite), dataByte(0x40), dataByte(0x04), dataByte(0x92), stopByte(0x0E), readByte({})},
         {{0x40, 0x04}, {0x41, 0x92}, {0x42, 0x0E}}},
        {"invalid register address keeps Writing; the next start writes afresh",
         {startByte(kWrite), dataByte(0x14), stopByte(0x00).refused(), readByte({}).refused(), startByte(kWrite),
          dataByte(0x09), stopByte(0x3F), readByte({})},
         {{0x09, 0x3F}}},
        {"a burst stops at the end of a register group",
         {startByte(kWrite), dataByte(0x12), dataByte(0x01), dataByte(0x02), stopByte(0x03).refused(),
          readByte({}).refused()},
         {{0x12, 0x01}, {0x13, 0x02}}},
        {"read from a written pointer, ending in Idle",
         {startByte(kWrite), dataByte(0x44), stopByte(0x20), startByte(kWrite), dataByte(0x44), startByte(kRead),
          readByte(0x20), readStop(0x00), readByte({})},
         {{0x44, 0x20}}},
        {"a read address from Idle is refused", {startByte(kRead).refused(), readByte({})}, {}},
        {"a read in Idle leaves the byte", {readByte({}), readStop({})}, {}},
        {"Reading without a pointer refuses reads",
         {startByte(kWrite), startByte(kRead), readByte({}).refused(), readByte({}).refused()}, {}},
        {"Reading wants a start", {startByte(kWrite), dataByte(0x09), startByte(kRead), dataByte(0x00).refused(),
                                   readByte(0x00)},
         {}},
        {"a read with start in Reading is refused",
         {startByte(kWrite), dataByte(0x09), startByte(kRead), readByte({}).withStart().refused()}, {}},
        {"a repeated start to another chip keeps Writing",
         {startByte(kWrite), dataByte(0x09), startByte(0x40).refused(), stopByte(0x07), readByte({})}, {{0x09, 0x07}}},
        {"a write address in Reading starts a new write",
         {startByte(kWrite), dataByte(0x09), startByte(kRead), startByte(kWrite), dataByte(0x0C), stopByte(0x05),
          readByte({})},
         {{0x0C, 0x05}}},
        {"another chip's transfer is ignored", {startByte(0x40), dataByte(0x09), stopByte(0x01), readByte({})}, {}},
        {"start with stop to idle is ignored", {startByte(kWrite).withStop(), readByte({})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(0x69);
        ASSERT_TRUE(device.setAddress(0x69));
        run(device, c.steps);
        pugi::xml_document document;
        // The node is a handle into document, which therefore has to stay alive for the whole
        // loop.
        const pugi::xml_node dump = device.toXml(document).child("MemoryDump");
        for (pugi::xml_node reg : dump.children("Register")) {
            // Addresses are reported like "0CH"; stoi() in base 16 stops at the H.
            const uint8_t address = static_cast<uint8_t>(std::stoi(reg.attribute("Address").value(), nullptr, 16));
            const auto expected = c.registers.find(address);
            // The register text is binary, hence base 2.
            EXPECT_EQ(std::stoi(reg.text().get(), nullptr, 2), expected == c.registers.end() ? 0 : expected->second)
                << reg.attribute("Address").value();
        }
    }
}

TEST(Cy22150Device, SetAddressReturnsToIdleAndKeepsTheRegisters)
{
    Device device(0x69);
    // Left without a stop on purpose, so that setAddress() arrives in the middle of a write burst.
    run(device, {startByte(kWrite), dataByte(0x09), dataByte(0x3F)});
    EXPECT_TRUE(device.setAddress(0x68));
    EXPECT_EQ(device.address(), 0x68);
    // Idle again: a data byte is ignored, and the old register value is still there.
    run(device, {dataByte(0x11), startByte(0xD0), dataByte(0x09), startByte(0xD1), readStop(0x3F)});
}

} // namespace i2c_test::cy22150_test
